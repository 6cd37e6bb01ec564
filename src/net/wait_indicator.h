#pragma once
// What a request dispatcher shows while a request is out, without knowing the screen that does
// it: the game's waiting overlay registers itself here; with none registered nothing is shown.
// Both server clients keep to this, so the transports never reach up into a screen.
#include <string>

namespace platform {
class GameObject;
}

namespace NetWork {

class WaitIndicator {
public:
    virtual ~WaitIndicator() = default;
    // Shows the indicator keyed by name on parent (the indicator's own place when null), with
    // desc as its caption (none when empty).
    virtual void ShowWait(const std::string& name, platform::GameObject* parent, const std::string& desc) = 0;
    // Hides the one keyed by name; a name never shown does nothing.
    virtual void HideWait(const std::string& name) = 0;

    // The one in use, or null.
    static WaitIndicator* Current() { return current; }
    static void Use(WaitIndicator* indicator) { current = indicator; }
    // Forgets indicator if it is the one in use (when it goes away).
    static void Forget(const WaitIndicator* indicator) {
        if (current == indicator)
            current = nullptr;
    }

private:
    static inline WaitIndicator* current = nullptr;
};

} // namespace NetWork
