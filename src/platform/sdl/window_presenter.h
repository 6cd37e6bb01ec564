#pragma once
// Shows the kept frame (SdlRenderer::Frame) in the window, letterboxed and scaled to fit it.
// By default through the window's own surface (on X11 a shared-memory image), copying and
// sending to the display only the parts of the frame that were drawn; no GL library is loaded.
// A renderer chosen by hand (SDL_RENDER_DRIVER=opengl, say) shows the frame as a streaming
// texture instead, uploading only the parts drawn.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/sdl/dirty_region.h"

namespace platform {

class WindowPresenter {
public:
    // width by height: the frame's size. Null, with the reason in error, when SDL cannot show
    // pixels in the window.
    static std::unique_ptr<WindowPresenter> Make(SDL_Window* window, int width, int height,
                                                 std::string* error);
    virtual ~WindowPresenter() = default;

    // Shows the parts of frame (all: the whole of it, and the bars beside it, as after the
    // window was uncovered or resized). False, with the reason in error, when SDL fails.
    virtual bool Present(SDL_Surface* frame, const DirtyRegion& parts, bool all, std::string* error) = 0;
    // A point in the window's pixels as a point in the frame's.
    virtual Vec2 ToPicture(float x, float y) const = 0;
    // The point of a mouse button or motion event in the frame's pixels (SDL's renderers turn
    // those into their logical pixels themselves).
    virtual Vec2 EventPoint(float x, float y) const { return ToPicture(x, y); }
    // What the presenter is (for the log line at the start).
    virtual std::string Describe() const = 0;
    // Frame pixels sent to the window so far.
    std::uint64_t PixelsPresented() const { return presented; }

protected:
    std::uint64_t presented = 0;
};

} // namespace platform
