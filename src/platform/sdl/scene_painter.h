#pragma once
// Walks the scene tree and draws each active object with an SDL renderer: the one drawing code
// behind both the window and the PNG renderer.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/renderer.h"
#include "platform/sdl/dirty_region.h"
#include "platform/sdl/draw_target.h"
#include "platform/sdl/page_textures.h"
#include "platform/sdl/sprite_textures.h"
#include "platform/sdl/text_painter.h"
#include "platform/ui.h"

namespace platform {

class Engine;
class GameObject;
class WebPage;

class ScenePainter {
public:
    // Draws with renderer a picture width by height, into a target of density by density pixels
    // for each of the picture's (see DrawTarget).
    ScenePainter(SDL_Renderer* renderer, const SpriteRegistry& sprites, int width, int height,
                 int density = 1);
    bool Init(std::string* error);
    // Clears to clearColor and draws the scene (no present).
    void Paint(const Engine& engine, Color clearColor);
    // Clears the rectangles of region to clearColor and draws again what shows in them. The
    // pixels come out as a whole Paint would make them; the last Look must be of the same scene.
    void PaintRegion(const Engine& engine, Color clearColor, const DirtyRegion& region);
    // Looks over what Paint would draw, without drawing, and adds to changed the parts of the
    // frame whose pixels may differ from those of the scene at the last look: where each object
    // that moved, changed, came, went or changed places with another in the drawing order was
    // and is now drawn. The first look, and one after the clear colour, the text scale or the
    // sprites changed, adds the whole frame. Counts the look on the engine and marks the figures
    // in view as seen (see Engine::SceneLooks).
    void Look(const Engine& engine, Color clearColor, DirtyRegion& changed);
    // A turn that drew nothing: what the caches hold ages all the same, so the pictures of
    // screens long closed go even while the window is still.
    void Rest();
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
    // What a look saw of one object, in the order the looks and Paint visit objects: a digest
    // of everything its pixels depend on, and the box of the pixels it draws. The pointer is
    // only compared, never followed (the object may have gone since).
    struct Seen {
        const GameObject* object = nullptr;
        std::uint64_t digest = 0;
        SDL_Rect drawn{0, 0, 0, 0};
        bool stretched = false; // repainted only whole (DrawTarget::Recorded)
        // The box of everything it and what it holds draw, and where the records of what it
        // holds end: a repaint passes over all of it at once where that box does not show.
        SDL_Rect held{0, 0, 0, 0};
        std::size_t end = 0;
    };
    void Visit(GameObject* o, std::optional<Rect> clip);
    void LookAt(GameObject* o, std::optional<Rect> clip, const Placement& parent, DirtyRegion& changed);
    // The object's own pixels (its children apart).
    void DrawObject(const GameObject& o);
    // What the last look saw of an object, or null when it did not see it.
    const Seen* SeenBefore(const GameObject* o);
    void DrawImage(const GameObject& o, const Image& image, const Button* button);
    void DrawPicture(SdlTexture* tex, SDL_Rect dst, Color tint, const Image* fill, const GameObject& o);
    void DrawSolid(SDL_Rect dst, Color tint, const Image* fill);
    void DrawRadial(SdlTexture* tex, SDL_Rect dst, Color tint, float amount);
    void DrawText(const GameObject& o, const Text& text);
    // The label's runs at the size they are drawn at.
    std::vector<TextRun> LabelRuns(const GameObject& o, const Text& label);
    void DrawInputField(const GameObject& o, const InputField& field, bool hasOwnBox);
    void DrawPage(const GameObject& o, const WebPage& page);
    void SetClip(const std::optional<Rect>& clip);
    // Which objects a pass over the tree draws: all of them, only those under the cover (for
    // its still picture), or only the cover and what comes after it.
    enum class Part : std::uint8_t { All, Under, Above };
    void PaintPass(const Engine& engine, Color clearColor, const SDL_Rect* region, Part part);
    // The still picture of what lies under the cover, taken anew.
    void PaintUnder(const Engine& engine, Color clearColor);
    // Before the cover in the drawing order, o is under it. Objects that hold the cover are
    // passed through (their own pixels are under it); anything else under it is skipped with
    // everything it holds. True when o is to be skipped.
    bool SkippedUnderCover(const GameObject* o, bool& under);
    bool HoldsCover(const GameObject* o) const;

    SDL_Renderer* renderer;
    DrawTarget target;
    SpriteTextures sprites;
    TextPainter text;
    PageTextures pages;
    std::optional<Rect> currentClip;
    double now = 0;         // real seconds, for the caret's blink
    float textScale = 1.0f; // the engine's, for the frame being drawn
    std::uint64_t look = 0;

    // The looks' records: the last look's, and the one being made.
    std::vector<Seen> seen, seeing;
    std::vector<std::size_t> stretched;                       // the entries of seen drawn stretched
    std::vector<char> seenAgain;                              // per entry of seen: met in this look
    std::unordered_map<const GameObject*, std::size_t> index; // into seen, made when the order changed
    std::size_t cursor = 0;                                   // where in seen the next object should be
    const GameObject* previous = nullptr;                     // the object looked at before
    std::uint64_t frameDigest = 0;                            // what every object's pixels depend on
    bool lookedOnce = false;
    // While PaintRegion runs: the record of the object Visit is at, and the part repainted.
    std::size_t paintCursor = 0;
    const SDL_Rect* paintRegion = nullptr;

    // The screen covering the game at the last look (null: none), the objects from the root down
    // to it, and the still picture of what lies under it.
    const GameObject* cover = nullptr;
    std::vector<const GameObject*> coverPath;
    struct FreeTexture {
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };
    std::unique_ptr<SDL_Texture, FreeTexture> under;
    bool underStale = true;
    // While a pass or a look runs: the cover is still ahead.
    bool beforeCover = false;
    Part part = Part::All;
};

} // namespace platform
