/*
 * Connects a ScenePainter to an SDL renderer that either draws into a memory surface or belongs to
 * a window. surface tells the two apart: when set, this class owns it and the renderer and reads
 * pixels straight from memory; when null, the renderer is borrowed and pixels come back through
 * SDL. The factories initialise the painter before handing the object out. RenderChanged builds on
 * Render, comparing the scene's digest with that of the frame it last drew.
 */
#include "platform/sdl/sdl_renderer.h"

#include <SDL_image.h>

#include <cmath>

#include "platform/sprites.h"

namespace platform {

SdlRenderer::SdlRenderer(SDL_Renderer* r, SDL_Surface* s, int w, int h, const SpriteRegistry& sprites)
    : renderer(r), surface(s), width(w), height(h), painter(std::make_unique<ScenePainter>(r, sprites)) {}

SdlRenderer::~SdlRenderer() {
    painter.reset(); // its textures belong to the renderer
    if (surface) {
        // The software renderer draws into the surface, so it goes first. A window's renderer is
        // left to its owner.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
}

std::unique_ptr<SdlRenderer> SdlRenderer::Software(int width, int height, const SpriteRegistry& sprites,
                                                   std::string* error) {
    // Stores the reason if the caller asked for one, and gives the null that the factory returns.
    auto fail = [&](std::string why) {
        if (error)
            *error = std::move(why);
        return nullptr;
    };
    // At the upper limit the pixels take 8192 x 8192 x 4 bytes, 268435456, which still fits an
    // int.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return fail("renderer size out of range: " + std::to_string(width) + "x" + std::to_string(height));
    // XRGB keeps every pixel opaque, so PNGs come out the same byte for byte.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
    if (!s)
        return fail(std::string("cannot make a drawing surface: ") + SDL_GetError());
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        // Nothing owns the surface yet, so it is freed by hand here.
        SDL_FreeSurface(s);
        return fail(std::string("cannot make the software renderer: ") + SDL_GetError());
    }
    // From here on the destructor frees both, also when Init fails below.
    std::unique_ptr<SdlRenderer> out(new SdlRenderer(r, s, width, height, sprites));
    if (!out->painter->Init(error))
        return nullptr;
    return out;
}

std::unique_ptr<SdlRenderer> SdlRenderer::ForWindow(SDL_Renderer* renderer, int width, int height,
                                                    const SpriteRegistry& sprites, std::string* error) {
    std::unique_ptr<SdlRenderer> out(new SdlRenderer(renderer, nullptr, width, height, sprites));
    if (!out->painter->Init(error))
        return nullptr;
    return out;
}

void SdlRenderer::Render(const Engine& engine) {
    painter->Paint(engine, clearColor);
    // SDL may hold drawing commands back; without the flush, the surface could be read before they
    // have run.
    SDL_RenderFlush(renderer);
}

bool SdlRenderer::RenderChanged(const Engine& engine, bool force) {
    // Looks even when forced, because the look also counts on the engine and marks the figures in
    // view.
    const std::uint64_t digest = painter->Look(engine, clearColor);
    // drawnOnce makes the first call draw whatever the digest is, as drawnDigest holds no real
    // frame until then.
    if (drawnOnce && !force && digest == drawnDigest)
        return false;
    Render(engine);
    drawnDigest = digest;
    drawnOnce = true;
    return true;
}

bool SdlRenderer::ReadPixels(PixelBuffer& out) {
    if (surface) {
        out.width = surface->w;
        out.height = surface->h;
        out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
        SDL_LockSurface(surface);
        for (int y = 0; y < out.height; ++y) {
            // Rows are found by pitch, which may be larger than width times 4.
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                       static_cast<std::ptrdiff_t>(y) * surface->pitch);
            for (int x = 0; x < out.width; ++x) {
                std::uint32_t p = row[x];
                std::uint8_t* o =
                    &out.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                               static_cast<std::size_t>(x)) *
                              4];
                // Shifting the whole 32-bit value works in either byte order: 0x00336699 gives
                // 0x33, 0x66 and 0x99. The top byte carries no alpha, hence the fixed 255.
                o[0] = static_cast<std::uint8_t>(p >> 16);
                o[1] = static_cast<std::uint8_t>(p >> 8);
                o[2] = static_cast<std::uint8_t>(p);
                o[3] = 255;
            }
        }
        SDL_UnlockSurface(surface);
        return true;
    }
    // A window: what was drawn, at the window's own resolution.
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer, &sx, &sy);
    // The viewport is in logical units, so the scale turns it into real pixels: 800 at 1.5 gives
    // 1200.
    out.width = static_cast<int>(std::floor(static_cast<float>(viewport.w) * sx));
    out.height = static_cast<int>(std::floor(static_cast<float>(viewport.h) * sy));
    if (out.width <= 0 || out.height <= 0) {
        lastError = "the window has no pixels to read";
        return false;
    }
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4) !=
        0) {
        lastError = std::string("cannot read the window's pixels: ") + SDL_GetError();
        return false;
    }
    // Sets each fourth byte, the alpha, to opaque, matching the surface path.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;
    return true;
}

bool SdlRenderer::SavePng(const std::string& path) {
    bool ok = false;
    if (surface) {
        ok = IMG_SavePNG(surface, path.c_str()) == 0;
    } else {
        PixelBuffer pixels;
        // ReadPixels has already set lastError.
        if (!ReadPixels(pixels))
            return false;
        // The surface borrows the buffer without copying it, so pixels must outlive it; it is
        // freed before pixels leaves scope.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.rgba.data(), pixels.width, pixels.height,
                                                            32, pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
        ok = s && IMG_SavePNG(s, path.c_str()) == 0;
        SDL_FreeSurface(s);
    }
    if (!ok)
        lastError = "cannot write " + path + ": " + IMG_GetError();
    return ok;
}

std::unique_ptr<Renderer> MakeSoftwareRenderer(int width, int height, std::string* error,
                                               const SpriteRegistry* sprites) {
    return SdlRenderer::Software(width, height, sprites ? *sprites : SpriteRegistry::Default(), error);
}

} // namespace platform
