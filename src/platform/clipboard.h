#pragma once
// The system clipboard, for texts only: what the settings screen's "Copy save" puts there and
// "Paste save" reads back.
//
// Implementations: SDL's (src/platform/sdl, MakeSdlClipboard), the desktop's clipboard while the
// game window is open; and one held in memory (src/platform/headless, MemoryClipboard), for tests
// and headless runs, which have no desktop to share a clipboard with.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Puts text on the clipboard in place of what it held. False, with the reason in *error
    // (when given), when the clipboard cannot be reached.
    virtual bool SetText(const std::string& text, std::string* error = nullptr) = 0;
    // The text on the clipboard; empty optional, with the reason in *error, when it holds no text
    // or cannot be reached.
    virtual std::optional<std::string> GetText(std::string* error = nullptr) = 0;

    // The text on the clipboard as the player's tap asks for it, where reading may need the
    // player's leave and take its time (a browser asks, and answers later). done runs once: here
    // with GetText's answer, or, where the read waits, from Poll on the game thread. An empty text
    // comes with error saying why (the browser refused: and what the player can do instead).
    using TextDone = std::function<void(const std::optional<std::string>& text, const std::string& error)>;
    virtual void ReadText(TextDone done) {
        std::string why;
        std::optional<std::string> text = GetText(&why);
        done(text, why);
    }
    // Delivers the reads that completed since the last call.
    virtual void Poll() {}
};

// The desktop's clipboard through SDL (kt_platform_sdl). It works while SDL's video is running,
// that is while the game window is open; before that it says it cannot be reached.
std::unique_ptr<Clipboard> MakeSdlClipboard();

// A clipboard of this process only (kt_platform_headless).
class MemoryClipboard final : public Clipboard {
public:
    bool SetText(const std::string& text, std::string* error = nullptr) override;
    std::optional<std::string> GetText(std::string* error = nullptr) override;

    // What it holds; empty optional before anything was put there.
    const std::optional<std::string>& Held() const { return text; }

private:
    std::optional<std::string> text;
};

} // namespace platform
