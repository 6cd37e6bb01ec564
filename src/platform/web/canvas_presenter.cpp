#include "platform/web/canvas_presenter.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

namespace {

const SDL_Surface* g_shown = nullptr;

// The canvas's 2D context, opaque (the frame has no see-through pixels), kept on the Module.
// clang-format off
EM_JS(int, kt_canvas_open, (), {
    const canvas = Module.canvas;
    const context = canvas && canvas.getContext('2d', {alpha : false});
    if (!context)
        return 0;
    Module.ktCanvasContext = context;
    return 1;
});
// Puts the part x, y, w, h of the width by height RGBA picture at pixels on the canvas. The
// picture is seen through an ImageData over the module's memory, so nothing is copied but the
// part itself; a memory that grew is a new buffer, and the view is made again.
EM_JS(void, kt_canvas_put, (const void* pixels, int width, int height, int x, int y, int w, int h), {
    let view = Module.ktCanvasView;
    if (!view || view.pixels !== pixels || view.image.data.buffer !== HEAPU8.buffer ||
        view.image.width !== width || view.image.height !== height) {
        const data = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
        view = Module.ktCanvasView = {pixels : pixels, image : new ImageData(data, width, height)};
    }
    Module.ktCanvasContext.putImageData(view.image, 0, 0, x, y, w, h);
});
// clang-format on

class CanvasPresenter final : public WindowPresenter {
public:
    CanvasPresenter(int width, int height)
        : width(width), height(height), picture(static_cast<std::size_t>(width) * height) {}

    bool Present(SDL_Surface* frame, const DirtyRegion& parts, bool all, std::string* error) override {
        if (frame->w != width || frame->h != height || frame->format->format != SDL_PIXELFORMAT_XRGB8888) {
            if (error)
                *error = "cannot show the frame on the canvas: it is not the canvas's size or not XRGB8888";
            return false;
        }
        g_shown = frame;
        if (all) {
            Put(frame, {0, 0, width, height});
        } else {
            for (const SDL_Rect& r : parts.Rects())
                Put(frame, r);
        }
        return true;
    }

    // The canvas holds the frame pixel for pixel: SDL gives events in the canvas's pixels.
    Vec2 ToPicture(float x, float y) const override { return {x, y}; }

    std::string Describe() const override { return "the canvas's 2D context, in the parts that changed"; }

private:
    // The frame's XRGB8888 words (0xXXRRGGBB) become the canvas's bytes R, G, B, A with A opaque.
    void Put(SDL_Surface* frame, SDL_Rect r) {
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min(r.x + r.w, width), y1 = std::min(r.y + r.h, height);
        if (x0 >= x1 || y0 >= y1)
            return;
        for (int y = y0; y < y1; ++y) {
            const auto* from =
                reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(frame->pixels) +
                                                       static_cast<std::ptrdiff_t>(y) * frame->pitch);
            std::uint32_t* to = picture.data() + static_cast<std::ptrdiff_t>(y) * width;
            int x = x0;
            // Two pixels a step in one 64-bit word: half the work of one at a time.
            for (; x + 1 < x1; x += 2) {
                std::uint64_t p;
                std::memcpy(&p, from + x, sizeof p);
                p = 0xff000000ff000000u | (p & 0x0000ff000000ff00u) | ((p & 0x000000ff000000ffu) << 16) |
                    ((p >> 16) & 0x000000ff000000ffu);
                std::memcpy(to + x, &p, sizeof p);
            }
            if (x < x1) {
                const std::uint32_t p = from[x];
                to[x] =
                    0xff000000u | (p & 0x0000ff00u) | ((p & 0x000000ffu) << 16) | ((p >> 16) & 0x000000ffu);
            }
        }
        kt_canvas_put(picture.data(), width, height, x0, y0, x1 - x0, y1 - y0);
        presented += static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0);
    }

    int width, height;
    std::vector<std::uint32_t> picture; // what the canvas shows, in its byte order
};

} // namespace

const SDL_Surface* CanvasFrame() {
    return g_shown;
}

std::unique_ptr<WindowPresenter> MakeCanvasPresenter(int width, int height, std::string* error) {
    if (!kt_canvas_open()) {
        if (error)
            *error = "cannot draw on the page: its canvas gives no 2D context";
        return nullptr;
    }
    return std::make_unique<CanvasPresenter>(width, height);
}

} // namespace platform
