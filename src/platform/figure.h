#pragma once
// Figures: the stand-in for skeletal animation. A figure model is what an animation runtime loads
// from its data files: a name, skins, and named clips, each a run of frames played at a rate. Its
// pictures are sprites painted in code, one per skin, clip, frame and facing, registered with the
// sprite registry when the model is registered. A Figure component plays one clip at a time on
// its only track, looping or holding the last frame, at a playback speed; it can change skin,
// go back to the set-up pose and turn round (face left or right). Every figure of an engine is
// advanced once per frame by one clock of the engine (after the behaviours and tasks), so a
// building full of cooks costs the frame loop a single hook.
//
//     platform::FigureModel cook{"cook", {"default"}, {{"Run_01", 4, 8}, {"Idle_01", 2, 2}}, "Idle_01"};
//     platform::RegisterFigureModel(cook, DrawCook);       // once, at start
//     auto* f = object->AddComponent<platform::Figure>();
//     f->SetModel("cook");
//     f->Play("Run_01");
//     f->timeScale = 1.5f;                                  // 50% faster
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_object.h"
#include "platform/sprite_canvas.h"

namespace platform {

class Image;
struct FigureClock;

struct FigureClip {
    std::string name;
    int frames = 1;
    float fps = 8; // frames per second at playback speed 1
};

struct FigureModel {
    std::string name;
    std::vector<std::string> skins; // the first is the skin a new figure wears
    std::vector<FigureClip> clips;
    std::string setupClip; // its first frame is the set-up pose
    const FigureClip* FindClip(std::string_view clip) const;
    bool HasSkin(std::string_view skin) const;
};

// Paints one picture of a model: the skin, the clip, the frame (0-based) and the facing.
using FigureDraw = std::function<void(SpriteCanvas& canvas, std::string_view skin, const FigureClip& clip,
                                      int frame, bool facingLeft)>;

// The sprite name of one picture: "<model>/<skin>/<clip>/<frame>/<r|l>".
std::string FigureSpriteName(std::string_view model, std::string_view skin, std::string_view clip, int frame,
                             bool facingLeft);

// Makes the model known to Figure::SetModel and registers every one of its pictures as a sprite
// in the default registry. Registering a model again replaces it.
void RegisterFigureModel(FigureModel model, FigureDraw draw);
std::shared_ptr<const FigureModel> FindFigureModel(std::string_view name);

class Figure final : public Component {
public:
    // Playback speed: 1 is the clip's own rate, 2 twice as fast, 0 stands still.
    float timeScale = 1.0f;

    // Takes a registered model, wears its first skin and shows the set-up pose. The picture is
    // drawn by a child "Body" (made here) that fills the figure's rectangle. False, with a
    // warning, for an unknown model.
    bool SetModel(std::string_view model);
    // Plays a clip from its start on the only track; looping, or holding its last frame. An
    // unknown clip is logged and changes nothing. Playing the clip that already plays restarts it.
    bool Play(std::string_view clip, bool loop = true);
    // Changes the skin, keeping clip and time. An unknown skin is logged and changes nothing.
    bool SetSkin(std::string_view skin);
    // Back to the set-up pose: the first frame of the model's set-up clip is shown; the clip
    // that plays goes on from its start at the next frame.
    void SetToSetupPose();
    // A half turn about the vertical axis.
    void TurnAround() { SetFacingLeft(!facingLeft); }
    void SetFacingLeft(bool left);

    const FigureModel* Model() const { return model.get(); }
    const std::string& Skin() const { return skin; }
    const std::string& CurrentClip() const { return clip ? clip->name : empty; }
    bool Looping() const { return loop; }
    bool FacingLeft() const { return facingLeft; }
    int Frame() const { return frame; }
    Image* Body() const { return body; }

    // Moves playback on by dt seconds. The engine's figure clock calls it every frame, but once
    // a painter looks at the scene (see Engine::SceneLooks) only for the figures in view.
    void Advance(float dt);
    // The painter saw the figure in this look: the time it missed out of view is played at
    // once, so it shows the picture it would have had all along.
    void MarkSeen(std::uint64_t look);

    ~Figure() override;

private:
    void Rebuild(); // sprite names of the current skin
    void Show(const FigureClip& c, int clipIndex, int f);
    int ClipIndex(const FigureClip* c) const;
    void Step(float scaledDt);
    bool InView() const; // as far as the painter's latest look knows
    void Reshow();
    void WriteSprite();

    std::shared_ptr<const FigureModel> model;
    std::string skin;
    const FigureClip* clip = nullptr;
    int clipIndex = -1;
    bool loop = true;
    bool facingLeft = false;
    float time = 0;
    FigureClock* clock = nullptr; // of its engine, from SetModel on
    double lastAdvanced = 0;      // the clock's time when playback last moved on
    int frame = 0;
    int shownClip = -1, shownFrame = 0; // the picture Show last chose
    bool spriteStale = false;           // chosen out of view, not yet on the body
    std::uint64_t seenIn = 0;           // the painter's look that last saw it
    Image* body = nullptr;
    // names[clip][frame * 2 + facingLeft]
    std::vector<std::vector<std::string>> names;
    static inline const std::string empty;
};

} // namespace platform
