#pragma once
// Shows the kept frame on the page's canvas through the canvas's own 2D context, putting only the
// parts that were drawn. SDL's window surface on the page copies the whole frame through
// JavaScript and puts all of it on every update: at a sharp screen's size that is 8 MB a frame,
// more than the drawing itself.
#include <memory>
#include <string>

#include "platform/sdl/window_presenter.h"

namespace platform {

// width by height: the frame's size, which the canvas is given (SDL_CreateWindow has sized it).
// Null, with the reason in error, when the page has no canvas with a 2D context to give.
std::unique_ptr<WindowPresenter> MakeCanvasPresenter(int width, int height, std::string* error);

// The frame the canvas was last given (null before the first), for the page's probes.
const SDL_Surface* CanvasFrame();

} // namespace platform
