#pragma once
// The editing keys of a focused field, from an SDL key press (the window and the browser build's
// canvas both take them so); letters come as text input instead. Ctrl+V (or the command key)
// pastes SDL's clipboard text into the focused field.
#include <SDL.h>

namespace platform {

class PointerInput;

void HandleEditingKey(PointerInput& input, const SDL_Keysym& key);
// The desktop's clipboard text, to whatever has the keyboard.
void PasteDesktopClipboard(PointerInput& input);

} // namespace platform
