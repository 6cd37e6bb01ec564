#pragma once
// The Renderer on SDL: either into a memory surface through the software renderer (PNGs, no
// display needed) or with a window's renderer.
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/renderer.h"
#include "platform/sdl/scene_painter.h"

namespace platform {

class SdlRenderer final : public Renderer {
public:
    // Draws into a width by height memory surface.
    static std::unique_ptr<SdlRenderer> Software(int width, int height, const SpriteRegistry& sprites,
                                                 std::string* error);
    // Draws with a window's renderer (not owned; it must outlive this), whose logical size is
    // width by height. Render does not present.
    static std::unique_ptr<SdlRenderer> ForWindow(SDL_Renderer* renderer, int width, int height,
                                                  const SpriteRegistry& sprites, std::string* error);
    ~SdlRenderer() override;

    void Render(const Engine& engine) override;
    // For the window: looks over the scene and draws it only when it would look different from
    // the last frame drawn, or when forced (the window was uncovered or resized). True when it
    // drew. Figures out of view hold their animation from the first look on.
    bool RenderChanged(const Engine& engine, bool force);
    bool SavePng(const std::string& path) override;
    bool ReadPixels(PixelBuffer& out) override;
    int Width() const override { return width; }
    int Height() const override { return height; }
    const std::string& LastError() const override { return lastError; }
    LabelExtent MeasureLabel(const Engine& engine, const GameObject& object, const Text& label) override {
        return painter->MeasureLabel(engine, object, label);
    }

private:
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, int width, int height,
                const SpriteRegistry& sprites);

    SDL_Renderer* renderer;
    SDL_Surface* surface; // the software target; null for a window
    int width, height;
    std::unique_ptr<ScenePainter> painter;
    std::string lastError;
    std::uint64_t drawnDigest = 0;
    bool drawnOnce = false;
};

} // namespace platform
