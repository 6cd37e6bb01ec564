#pragma once
// The Renderer on SDL: the software renderer drawing into a frame kept in memory. PNGs are
// written from it, and the window shows it (see WindowPresenter), so a frame only repaints the
// parts of it that changed.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/renderer.h"
#include "platform/sdl/dirty_region.h"
#include "platform/sdl/scene_painter.h"

namespace platform {

class SdlRenderer final : public Renderer {
public:
    // Draws a width by height picture into a memory surface of density by density pixels for
    // each of the picture's (2 for a phone's sharp screen; 1 to 4).
    static std::unique_ptr<SdlRenderer> Software(int width, int height, const SpriteRegistry& sprites,
                                                 std::string* error, int density = 1);
    ~SdlRenderer() override;

    // Draws the whole frame.
    void Render(const Engine& engine) override;
    // For the window: looks over the scene and repaints the parts of the frame that would look
    // different from the last frame drawn (all of it when most of it changed, or when forced).
    // True when it drew anything. Figures out of view hold their animation from the first look on.
    bool RenderChanged(const Engine& engine, bool force);
    // The parts of the frame the last Render or RenderChanged drew, in the frame's pixels.
    const DirtyRegion& Drawn() const { return density == 1 ? drawn : drawnPixels; }
    // Pixels of the picture drawn by every Render and RenderChanged so far.
    std::uint64_t PixelsDrawn() const { return pixelsDrawn; }
    int Density() const { return density; }
    // The kept frame (XRGB8888), Width() * Density() by Height() * Density().
    SDL_Surface* Frame() const { return surface; }
    // More than this share of the frame changed: it is drawn whole (one pass instead of many).
    static constexpr double kWholeFrameShare = 0.6;

    bool SavePng(const std::string& path) override;
    bool ReadPixels(PixelBuffer& out) override;
    int Width() const override { return width; }
    int Height() const override { return height; }
    const std::string& LastError() const override { return lastError; }
    LabelExtent MeasureLabel(const Engine& engine, const GameObject& object, const Text& label) override {
        return painter->MeasureLabel(engine, object, label);
    }

private:
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, int width, int height, int density,
                const SpriteRegistry& sprites);
    void NoteDrawn();

    SDL_Renderer* renderer;
    SDL_Surface* surface;
    int width, height, density;
    std::unique_ptr<ScenePainter> painter;
    std::string lastError;
    DirtyRegion drawn;       // in the picture's units
    DirtyRegion drawnPixels; // the same in the frame's pixels, when they differ
    std::uint64_t pixelsDrawn = 0;
};

} // namespace platform
