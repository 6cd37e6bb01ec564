#pragma once
// The system clipboard, for texts only: what the settings screen's "Copy save" puts there and
// "Paste save" reads back.
//
// Implementations: SDL's (src/platform/sdl, MakeSdlClipboard), the desktop's clipboard while the
// game window is open; and one held in memory (src/platform/headless, MemoryClipboard), for tests
// and headless runs, which have no desktop to share a clipboard with.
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
