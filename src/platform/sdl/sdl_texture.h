/*
 * Turns CPU pixels or an SDL surface into a texture that destroys itself; pixels pass through a
 * temporary surface, so both routes share one upload step and one sign of failure, an empty
 * texture.
 */
#pragma once
// An owned SDL texture with its size, and the ways we make one.
#include <SDL.h>

#include <memory>

#include "platform/sprite_canvas.h"

namespace platform {

struct SdlTexture {
    struct Free {
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };
    std::unique_ptr<SDL_Texture, Free> tex;
    int w = 0;
    int h = 0;
    SDL_Texture* get() const { return tex.get(); }
    // Counts four bytes a pixel, so 100 by 50 gives 20000; an empty texture gives 0.
    std::size_t Bytes() const { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4; }
};

// A blended texture of the surface; empty when SDL refuses.
inline SdlTexture TextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    SdlTexture t;
    if (!surface)
        return t;
    t.tex.reset(SDL_CreateTextureFromSurface(renderer, surface));
    if (t.tex) {
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
        t.w = surface->w;
        t.h = surface->h;
    }
    return t;
}

inline SdlTexture TextureFromPixels(SDL_Renderer* renderer, const PixelBuffer& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0)
        return {};
    // The surface borrows pixels.rgba without copying it, so it must be freed before pixels goes;
    // the texture holds its own copy.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.rgba.data()), pixels.width,
                                           pixels.height, 32, pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
    SdlTexture t = TextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    return t;
}

} // namespace platform
