/*
 * Puts a finished software frame into an SDL window and turns window points back into picture
 * points. Make picks one of two ways: a renderer with a streaming texture when a render driver
 * hint is set, otherwise the window's own surface. Both take the frame with its changed
 * rectangles, or the whole of it when all is set, and add the frame pixels they pass on to
 * presented. The surface way works out the picture's place on each Present, and ToPicture relies
 * on the latest one; the texture way leaves placing to SDL's logical size.
 */
#include "platform/sdl/window_presenter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// Where a width by height frame lies in a window of ww by wh pixels, kept in shape and centred.
SDL_Rect Fit(int width, int height, int ww, int wh) {
    // Skips the rounding, so an equal size is certain to be copied one to one.
    if (ww == width && wh == height)
        return {0, 0, width, height};
    // The tighter side decides: 540 by 960 in a 270 by 600 window gives min(0.5, 0.625) = 0.5, so
    // 270 by 480 at (0, 60).
    const double s = std::min(static_cast<double>(ww) / width, static_cast<double>(wh) / height);
    // At least one pixel each way, since ToPicture divides by these sizes.
    const int w = std::max(1, static_cast<int>(std::lround(width * s)));
    const int h = std::max(1, static_cast<int>(std::lround(height * s)));
    return {(ww - w) / 2, (wh - h) / 2, w, h};
}

// Through the window's own surface: a frame the window's size is copied part by part; in a
// window of another size the whole frame is scaled into it.
class SurfacePresenter final : public WindowPresenter {
public:
    SurfacePresenter(SDL_Window* window, int width, int height)
        : window(window), width(width), height(height) {}

    bool Present(SDL_Surface* frame, const DirtyRegion& parts, bool all, std::string* error) override {
        SDL_Surface* screen = SDL_GetWindowSurface(window);
        if (!screen) {
            if (error)
                *error = std::string("cannot reach the window's pixels: ") + SDL_GetError();
            return false;
        }
        if (screen != lastScreen || screen->w != lastW || screen->h != lastH)
            all = true; // a new surface (the window was resized) holds nothing yet
        lastScreen = screen, lastW = screen->w, lastH = screen->h;
        place = Fit(width, height, screen->w, screen->h);
        const bool oneToOne = place.w == width && place.h == height;
        if (all || !oneToOne) {
            // The bars need clearing only here: place moves only when the surface's size does, and
            // that has already set all.
            if (all)
                SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
            // A copy, because SDL_BlitSurface writes the clipped rectangle back and place must
            // stay intact for ToPicture.
            SDL_Rect dst = place;
            int failed = 0;
            if (oneToOne)
                failed = SDL_BlitSurface(frame, nullptr, screen, &dst);
            else if (frame->format->format == screen->format->format)
                failed = SDL_SoftStretchLinear(frame, nullptr, screen, &dst);
            else
                failed = SDL_BlitScaled(frame, nullptr, screen, &dst);
            // Counts the frame's pixels, not the window's, so scaling does not change the figure.
            presented += static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
            if (failed == 0 && SDL_UpdateWindowSurface(window) == 0)
                return true;
        } else {
            shown.clear();
            for (SDL_Rect r : parts.Rects()) {
                SDL_Rect dst{r.x + place.x, r.y + place.y, r.w, r.h};
                if (SDL_BlitSurface(frame, &r, screen, &dst) != 0)
                    return Fail(error);
                shown.push_back({r.x + place.x, r.y + place.y, r.w, r.h});
                presented += static_cast<std::uint64_t>(r.w) * static_cast<std::uint64_t>(r.h);
            }
            // With no changed parts there is nothing to update, and that counts as success.
            if (shown.empty() ||
                SDL_UpdateWindowSurfaceRects(window, shown.data(), static_cast<int>(shown.size())) == 0)
                return true;
        }
        return Fail(error);
    }

    // Undoes Fit: with the picture at (0, 60) sized 270 by 480, window point (135, 300) becomes
    // (270, 480). Points on the bars fall outside the picture. Before the first Present place is
    // empty and points pass unchanged.
    Vec2 ToPicture(float x, float y) const override {
        if (place.w <= 0 || place.h <= 0)
            return {x, y};
        return {(x - static_cast<float>(place.x)) * static_cast<float>(width) / static_cast<float>(place.w),
                (y - static_cast<float>(place.y)) * static_cast<float>(height) / static_cast<float>(place.h)};
    }

    std::string Describe() const override { return "the window's surface, in the parts that changed"; }

private:
    static bool Fail(std::string* error) {
        if (error)
            *error = std::string("cannot show the frame in the window: ") + SDL_GetError();
        return false;
    }
    SDL_Window* window;
    int width, height;
    // Only compared with the current surface, never read through; the surface belongs to the
    // window.
    SDL_Surface* lastScreen = nullptr;
    int lastW = 0, lastH = 0;
    SDL_Rect place{0, 0, 0, 0};
    std::vector<SDL_Rect> shown;
};

// Through a renderer of the user's choice: the frame is a streaming texture drawn over the
// window, its changed parts uploaded each time.
class TexturePresenter final : public WindowPresenter {
public:
    TexturePresenter(SDL_Renderer* renderer, SDL_Texture* texture) : renderer(renderer), texture(texture) {}
    // Owns both handles. The texture goes first, because destroying a renderer also frees its
    // textures.
    ~TexturePresenter() override {
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
    }

    bool Present(SDL_Surface* frame, const DirtyRegion& parts, bool all, std::string* error) override {
        auto upload = [&](const SDL_Rect& r) {
            // Four bytes a pixel, matching the XRGB8888 texture: with a pitch of 2160, a part at
            // (10, 2) starts at byte 4360.
            const auto* pixels = static_cast<const std::uint8_t*>(frame->pixels) +
                                 static_cast<std::ptrdiff_t>(r.y) * frame->pitch + r.x * 4;
            presented += static_cast<std::uint64_t>(r.w) * static_cast<std::uint64_t>(r.h);
            return SDL_UpdateTexture(texture, &r, pixels, frame->pitch) == 0;
        };
        bool ok = true;
        if (all)
            ok = upload({0, 0, frame->w, frame->h});
        else
            for (const SDL_Rect& r : parts.Rects())
                ok = ok && upload(r);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        // The whole texture is drawn even for a small change, since a renderer's back buffer
        // cannot be relied on after presenting; only the upload is partial.
        ok = ok && SDL_RenderClear(renderer) == 0 && SDL_RenderCopy(renderer, texture, nullptr, nullptr) == 0;
        SDL_RenderPresent(renderer);
        if (!ok && error)
            *error = std::string("cannot show the frame in the window: ") + SDL_GetError();
        return ok;
    }

    Vec2 ToPicture(float x, float y) const override {
        float px = 0, py = 0;
        SDL_RenderWindowToLogical(renderer, static_cast<int>(x), static_cast<int>(y), &px, &py);
        return {px, py};
    }
    // SDL already converts mouse events to logical coordinates for a renderer with a logical size;
    // converting again would shift them.
    Vec2 EventPoint(float x, float y) const override { return {x, y}; }

    std::string Describe() const override {
        SDL_RendererInfo info;
        std::string name = SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "?";
        return "SDL's " + name + " renderer (chosen by SDL_RENDER_DRIVER)";
    }

private:
    SDL_Renderer* renderer;
    SDL_Texture* texture;
};

} // namespace

std::unique_ptr<WindowPresenter> WindowPresenter::Make(SDL_Window* window, int width, int height,
                                                       std::string* error) {
    auto fail = [&](std::string why) {
        if (error)
            *error = why + SDL_GetError();
        return nullptr;
    };
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        // Tries for vsync first, then accepts a renderer without it.
        SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!r)
            r = SDL_CreateRenderer(window, -1, 0);
        if (!r)
            return fail("cannot draw in the window: ");
        SDL_RenderSetLogicalSize(r, width, height);
        SDL_Texture* t =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!t) {
            SDL_DestroyRenderer(r);
            return fail("cannot make the window's frame texture: ");
        }
        return std::make_unique<TexturePresenter>(r, t);
    }
    // SDL would otherwise try a GL context to decide how to show the surface (and keep the
    // library loaded); the display's own image is what a software frame needs.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Fails here rather than at the first Present. The pointer is not kept, as a resize
    // invalidates it.
    if (!SDL_GetWindowSurface(window))
        return fail("cannot reach the window's pixels: ");
    return std::make_unique<SurfacePresenter>(window, width, height);
}

} // namespace platform
