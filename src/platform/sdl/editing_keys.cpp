/*
 * Translates SDL key presses into the matching PointerInput calls and hands it clipboard text;
 * keys not in the switch do nothing.
 */
#include "platform/sdl/editing_keys.h"

#include "platform/input.h"

namespace platform {

void PasteDesktopClipboard(PointerInput& input) {
    if (!SDL_HasClipboardText())
        return;
    if (char* text = SDL_GetClipboardText()) {
        input.Paste(text);
        // SDL gives the caller ownership of the string, so it is released with SDL_free once Paste
        // has returned.
        SDL_free(text);
    }
}

void HandleEditingKey(PointerInput& input, const SDL_Keysym& key) {
    // Each mask covers the left and right key, so one of the four modifier bits is enough.
    const bool ctrl = (key.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    switch (key.sym) {
    case SDLK_BACKSPACE:
        input.Backspace();
        break;
    case SDLK_DELETE:
        input.Delete();
        break;
    case SDLK_LEFT:
        input.CaretLeft();
        break;
    case SDLK_RIGHT:
        input.CaretRight();
        break;
    case SDLK_HOME:
        input.CaretHome();
        break;
    case SDLK_END:
        input.CaretEnd();
        break;
    case SDLK_TAB:
        input.Tab((key.mod & KMOD_SHIFT) != 0);
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        input.Enter();
        break;
    case SDLK_v:
        if (ctrl && input.Focused())
            PasteDesktopClipboard(input);
        break;
    default:
        break;
    }
}

} // namespace platform
