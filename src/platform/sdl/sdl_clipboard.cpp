// The desktop's clipboard through SDL2.
#include <SDL.h>

#include "platform/clipboard.h"

namespace platform {

namespace {

class SdlClipboard final : public Clipboard {
public:
    bool SetText(const std::string& text, std::string* error) override {
        if (!Reachable(error))
            return false;
        if (SDL_SetClipboardText(text.c_str()) != 0) {
            if (error)
                *error = std::string("the clipboard refused the text (") + SDL_GetError() + ")";
            return false;
        }
        return true;
    }

    std::optional<std::string> GetText(std::string* error) override {
        if (!Reachable(error))
            return std::nullopt;
        // SDL hands back an empty text, never a null one, when the clipboard holds none.
        char* held = SDL_GetClipboardText();
        std::string text = held ? held : "";
        SDL_free(held);
        if (text.empty()) {
            if (error)
                *error = "the clipboard holds no text";
            return std::nullopt;
        }
        return text;
    }

private:
    // Without SDL's video there is no window to own the desktop's clipboard.
    static bool Reachable(std::string* error) {
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
            return true;
        if (error)
            *error = "the clipboard cannot be reached without the game window";
        return false;
    }
};

} // namespace

std::unique_ptr<Clipboard> MakeSdlClipboard() {
    return std::make_unique<SdlClipboard>();
}

} // namespace platform
