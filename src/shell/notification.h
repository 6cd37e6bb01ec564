#pragma once
// The two message boxes every screen uses: a passing warning and a yes/no confirmation.
//
// Warning(text) shows the warning box with the text; showing it again, even while it is up,
// starts its appearance over. The box goes by itself after a couple of seconds (its animation
// ends by hiding it), or at once with its close button.
//
// Confirm(done, text) asks a question; yes (Apply) runs done and closes, no (Cancel) only closes.
// Only one question waits at a time: a new Confirm replaces the waiting action, so the old one
// never runs.
//
// Banner(text) shows a strip low on the screen that stays until Banner("") takes it away:
// for a trouble that lasts (the game cannot be saved), which a passing warning would let the
// player miss.
#include <functional>
#include <string>

#include "platform/behaviour.h"

namespace platform {
class GameObject;
class Text;
} // namespace platform

class Notification : public platform::Behaviour {
public:
    // The first Notification made; a later one removes itself.
    static inline Notification* instance = nullptr;

    platform::Text* confirm = nullptr; // text of the confirmation box
    platform::Text* warning = nullptr; // text of the warning box
    platform::GameObject* warningPopup = nullptr;
    platform::GameObject* confirmPopup = nullptr;
    platform::GameObject* bannerPopup = nullptr;
    platform::Text* banner = nullptr;
    std::function<void()> done; // the action waiting for a yes

    void Warning(const std::string& text);
    void Confirm(std::function<void()> action, const std::string& text);
    void Apply();
    void Cancel();
    // The warning box's close button.
    void CloseWarning();
    // Shows the lasting banner with text; an empty text hides it.
    void Banner(const std::string& text);

    void Awake() override;
    void OnDestroy() override;
};

// Builds the boxes under the canvas, hidden, with a Notification on "Notification":
//   Notification/Warning                 the warning box (goes by itself after ~2.3 s)
//   Notification/Warning/Text            its text
//   Notification/Warning/Close           closes it at once
//   Notification/Confirm                 the confirmation box with its dimmed backdrop
//   Notification/Confirm/Panel/Text      the question
//   Notification/Confirm/Panel/Yes       Apply
//   Notification/Confirm/Panel/No        Cancel
//   Notification/Banner                  the lasting banner, low on the screen (hidden while empty)
//   Notification/Banner/Text             its text
// The root also carries a SaveNotice, which shows what the save has to tell the player.
platform::GameObject* BuildNotificationUI(platform::GameObject& canvas);

// How long the warning box stays, from its appearance to its fading out.
inline constexpr float kWarningSeconds = 2.3f;
