#pragma once
// Walks the scene tree and draws each active object with an SDL renderer: the one drawing code
// behind both the window and the PNG renderer.
#include <SDL.h>

#include <optional>
#include <string>

#include "platform/math.h"
#include "platform/renderer.h"
#include "platform/sdl/sprite_textures.h"
#include "platform/sdl/text_painter.h"
#include "platform/ui.h"

namespace platform {

class Engine;
class GameObject;

class ScenePainter {
public:
    ScenePainter(SDL_Renderer* renderer, const SpriteRegistry& sprites);
    bool Init(std::string* error);
    // Clears to clearColor and draws the scene (no present).
    void Paint(const Engine& engine, Color clearColor);
    // Looks over what Paint would draw, without drawing: a digest of every object it would visit
    // and every value it would read, so two equal digests mean the same picture. Counts the look
    // on the engine and marks the figures in view as seen (see Engine::SceneLooks).
    std::uint64_t Look(const Engine& engine, Color clearColor);
    // How Paint would lay out a label (Renderer::MeasureLabel).
    LabelExtent MeasureLabel(const Engine& engine, const GameObject& object, const Text& label);

    // Inside a scroll view, an object whose rectangle lies farther than this outside the view
    // is skipped with everything below it (parts of a floor may stick out of its rectangle).
    static constexpr float kCullMargin = 200;

private:
    // Where an object is on screen, worked out from its parent's placement with the sums of
    // GameObject::WorldPosition and WorldRect (so the same numbers), instead of walking up the
    // tree again for every object a look passes.
    struct Placement {
        Vec3 position;
        Vec3 scale;
        static Placement Of(const GameObject& o);
        Placement Child(const GameObject& c) const;
        Rect RectOf(const GameObject& o) const;
    };
    void Visit(GameObject* o, std::optional<Rect> clip);
    void LookAt(GameObject* o, std::optional<Rect> clip, const Placement& parent);
    void DrawImage(const GameObject& o, const Image& image, const Button* button);
    void DrawPicture(SdlTexture* tex, SDL_Rect dst, Color tint, const Image* fill, const GameObject& o);
    void DrawSolid(SDL_Rect dst, Color tint, const Image* fill);
    void DrawRadial(SdlTexture* tex, SDL_Rect dst, Color tint, float amount);
    void DrawText(const GameObject& o, const Text& text);
    // The label's runs at the size they are drawn at.
    std::vector<TextRun> LabelRuns(const GameObject& o, const Text& label);
    void DrawInputField(const GameObject& o, const InputField& field, bool hasOwnBox);
    void SetClip(const std::optional<Rect>& clip);

    SDL_Renderer* renderer;
    SpriteTextures sprites;
    TextPainter text;
    std::optional<Rect> currentClip;
    double now = 0;         // real seconds, for the caret's blink
    float textScale = 1.0f; // the engine's, for the frame being drawn
    std::uint64_t digest = 0;
    std::uint64_t look = 0;
};

} // namespace platform
