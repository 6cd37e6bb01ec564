/*
 * Paints scenes into a memory surface through SDL's software renderer and keeps that frame from
 * one call to the next. Software checks the sizes, builds the surface, the renderer and the
 * painter, and returns an object that owns all three. Render repaints everything, while
 * RenderChanged has the painter find what differs and repaints only that. Both record the region
 * in drawn and flush what they painted, so ReadPixels and SavePng can read the surface directly.
 */
#include "platform/sdl/sdl_renderer.h"

#include <SDL_image.h>

#include <cmath>

#include "platform/sprites.h"

namespace platform {

SdlRenderer::SdlRenderer(SDL_Renderer* r, SDL_Surface* s, int w, int h, int d, const SpriteRegistry& sprites)
    : renderer(r), surface(s), width(w), height(h), density(d),
      painter(std::make_unique<ScenePainter>(r, sprites, w, h, d)), drawn(SDL_Rect{0, 0, w, h}),
      drawnPixels(SDL_Rect{0, 0, w * d, h * d}) {}

SdlRenderer::~SdlRenderer() {
    painter.reset(); // its textures belong to the renderer
    // The software renderer draws into the surface, so it goes first and the surface after it.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

std::unique_ptr<SdlRenderer> SdlRenderer::Software(int width, int height, const SpriteRegistry& sprites,
                                                   std::string* error, int density) {
    auto fail = [&](std::string why) {
        if (error)
            *error = std::move(why);
        return nullptr;
    };
    if (density < 1 || density > 4)
        return fail("renderer density out of range: " + std::to_string(density));
    // The limit holds for the surface's pixels, not the picture's units: at density 2 a side may
    // be at most 4096 units.
    if (width <= 0 || height <= 0 || width * density > 8192 || height * density > 8192)
        return fail("renderer size out of range: " + std::to_string(width) + "x" + std::to_string(height) +
                    (density > 1 ? " at density " + std::to_string(density) : ""));
    // XRGB keeps every pixel opaque, so PNGs come out the same byte for byte.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, width * density, height * density, 32, SDL_PIXELFORMAT_XRGB8888);
    if (!s)
        return fail(std::string("cannot make a drawing surface: ") + SDL_GetError());
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        SDL_FreeSurface(s);
        return fail(std::string("cannot make the software renderer: ") + SDL_GetError());
    }
    // From here the object owns r and s, so a failed Init below releases both through the
    // destructor.
    std::unique_ptr<SdlRenderer> out(new SdlRenderer(r, s, width, height, density, sprites));
    if (!out->painter->Init(error))
        return nullptr;
    return out;
}

void SdlRenderer::Render(const Engine& engine) {
    painter->Paint(engine, clearColor);
    // SDL may queue draw commands; until they are flushed the surface can lack the newest drawing.
    SDL_RenderFlush(renderer);
    drawn.Clear();
    drawn.AddAll();
    NoteDrawn();
    pixelsDrawn += static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
}

bool SdlRenderer::RenderChanged(const Engine& engine, bool force) {
    DirtyRegion changed(drawn.Frame());
    painter->Look(engine, clearColor, changed);
    if (force)
        changed.AddAll();
    // With nothing to repaint the kept frame stands as it is: drawn is emptied, so Drawn() doesn't
    // repeat the last region, and the painter gets Rest in place of PaintRegion.
    if (changed.IsEmpty()) {
        drawn.Clear();
        NoteDrawn();
        painter->Rest();
        return false;
    }
    const double whole = static_cast<double>(width) * static_cast<double>(height);
    // An 800 by 600 picture has 480000 units, so a change of more than 288000 is widened to the
    // whole frame.
    if (static_cast<double>(changed.Area()) > kWholeFrameShare * whole) {
        changed.Clear();
        changed.AddAll();
    }
    painter->PaintRegion(engine, clearColor, changed);
    SDL_RenderFlush(renderer);
    drawn = changed;
    NoteDrawn();
    // Counted in the picture's units, as in Render, so the density doesn't change the total.
    pixelsDrawn += static_cast<std::uint64_t>(changed.Area());
    return true;
}

void SdlRenderer::NoteDrawn() {
    // At density 1 Drawn() returns drawn itself, so the scaled copy isn't needed.
    if (density == 1)
        return;
    drawnPixels = drawn.Scaled(density);
}

bool SdlRenderer::ReadPixels(PixelBuffer& out) {
    out.width = surface->w;
    out.height = surface->h;
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    SDL_LockSurface(surface);
    for (int y = 0; y < out.height; ++y) {
        // Rows are stepped by pitch, in bytes, because a surface row may be longer than its
        // visible pixels.
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < out.width; ++x) {
            std::uint32_t p = row[x];
            std::uint8_t* o = &out.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                                         static_cast<std::size_t>(x)) *
                                        4];
            // A pixel of 0x00336699 gives red 0x33, green 0x66 and blue 0x99; the top byte carries
            // no alpha, hence the fixed 255.
            o[0] = static_cast<std::uint8_t>(p >> 16);
            o[1] = static_cast<std::uint8_t>(p >> 8);
            o[2] = static_cast<std::uint8_t>(p);
            o[3] = 255;
        }
    }
    SDL_UnlockSurface(surface);
    return true;
}

bool SdlRenderer::SavePng(const std::string& path) {
    if (IMG_SavePNG(surface, path.c_str()) == 0)
        return true;
    lastError = "cannot write " + path + ": " + IMG_GetError();
    return false;
}

std::unique_ptr<Renderer> MakeSoftwareRenderer(int width, int height, std::string* error,
                                               const SpriteRegistry* sprites) {
    return SdlRenderer::Software(width, height, sprites ? *sprites : SpriteRegistry::Default(), error);
}

} // namespace platform
