/*
 * Turns each registered model into one named sprite per picture and plays figures by choosing
 * which of those names their body image carries. Time reaches a figure in two ways, as a tick from
 * its engine's clock or as a lump when a painter sees it again; both end in Step, which calls Show
 * only if the frame changes. SetModel has to succeed first, since it joins the clock, makes the
 * body and fills the name table that later calls index. The destructor leaves the clock.
 */
#include "platform/figure.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/sprites.h"
#include "platform/ui.h"

namespace platform {

namespace {

// Built on first use, so a model may be registered during static initialisation. The transparent
// comparison lets FindFigureModel search by string_view without building a string.
std::map<std::string, std::shared_ptr<const FigureModel>, std::less<>>& Models() {
    static std::map<std::string, std::shared_ptr<const FigureModel>, std::less<>> models;
    return models;
}

void Warn(std::string text) {
    LogLine(LogLevel::Warning, "Figure: " + text);
}

// Holds the clocks by unique_ptr so their addresses survive a rehash: figures and the late-update
// hook keep raw pointers to them.
std::unordered_map<Engine*, std::unique_ptr<FigureClock>>& Clocks() {
    static std::unordered_map<Engine*, std::unique_ptr<FigureClock>> clocks;
    return clocks;
}

} // namespace

// The figures of each engine, advanced by one late-update hook of that engine. The hook is
// added with the first figure of an engine and goes with the last one. Once a painter looks at
// the scene, only the figures it saw in its latest look are advanced; the others are not even
// visited, and play the time they missed when next seen.
struct FigureClock {
    Engine* engine = nullptr;
    std::vector<Figure*> figures;
    std::vector<Figure*> inView; // seen in look number `look`
    std::uint64_t look = 0;
    double elapsed = 0; // seconds the clock has run

    void Tick(float dt) {
        // Moves on before the figures do, because Advance stamps each one with this value.
        elapsed += dt;
        const std::uint64_t looks = engine->SceneLooks();
        // MarkSeen sets look when it lists the first figure of a new look, so a mismatch here
        // means inView is left over from an earlier look.
        if (looks != look)
            inView.clear(); // the latest look saw no figure at all
        std::vector<Figure*>& list = looks == 0 ? figures : inView;
        // Index loop: a figure made by another's frame change joins at the end.
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i]->Advance(dt);
    }
};

namespace {

void Enrol(Figure* figure) {
    Engine* engine = &figure->engine();
    auto& slot = Clocks()[engine];
    // The first figure of an engine finds an empty slot. The clock's own address serves as hook
    // owner, which is how Leave finds the hook to remove.
    if (!slot) {
        slot = std::make_unique<FigureClock>();
        slot->engine = engine;
        FigureClock* clock = slot.get();
        engine->AddLateUpdate(clock, [clock](float dt) { clock->Tick(dt); });
    }
    slot->figures.push_back(figure);
}

void Leave(Figure* figure, Engine* engine) {
    auto it = Clocks().find(engine);
    if (it == Clocks().end())
        return;
    std::vector<Figure*>& list = it->second->figures;
    list.erase(std::remove(list.begin(), list.end(), figure), list.end());
    // A figure may be in both lists; one left behind in inView would be a dangling pointer at the
    // next tick.
    std::vector<Figure*>& seen = it->second->inView;
    seen.erase(std::remove(seen.begin(), seen.end(), figure), seen.end());
    if (list.empty()) {
        // The hook captured the clock's raw pointer, so it has to go before the erase frees the
        // clock.
        engine->RemoveHooks(it->second.get());
        Clocks().erase(it);
    }
}

} // namespace

// The pointer leads into this model's own clips and lasts only as long as the model. The first of
// two clips with the same name wins.
const FigureClip* FigureModel::FindClip(std::string_view name) const {
    for (const FigureClip& c : clips)
        if (c.name == name)
            return &c;
    return nullptr;
}

bool FigureModel::HasSkin(std::string_view s) const {
    for (const std::string& k : skins)
        if (k == s)
            return true;
    return false;
}

std::string FigureSpriteName(std::string_view model, std::string_view skin, std::string_view clip, int frame,
                             bool facingLeft) {
    std::string name;
    // The 10 covers three slashes, the two-character facing suffix and a frame number of up to
    // five digits.
    name.reserve(model.size() + skin.size() + clip.size() + 10);
    name.append(model).append("/").append(skin).append("/").append(clip).append("/");
    name.append(std::to_string(frame)).append(facingLeft ? "/l" : "/r");
    return name;
}

void RegisterFigureModel(FigureModel model, FigureDraw draw) {
    auto shared = std::make_shared<const FigureModel>(std::move(model));
    // Shared by all the sprite closures, which also hold the model, so painting still works after
    // the model is replaced in the registry. One skin with clips of 4 and 2 frames gives (4 + 2) *
    // 2 = 12 sprites.
    auto paint = std::make_shared<FigureDraw>(std::move(draw));
    for (const std::string& skin : shared->skins) {
        for (std::size_t c = 0; c < shared->clips.size(); ++c) {
            const FigureClip& clip = shared->clips[c];
            for (int f = 0; f < clip.frames; ++f) {
                for (bool left : {false, true}) {
                    RegisterSprite(FigureSpriteName(shared->name, skin, clip.name, f, left),
                                   [paint, shared, skin, c, f, left](SpriteCanvas& canvas) {
                                       (*paint)(canvas, skin, shared->clips[c], f, left);
                                   });
                }
            }
        }
    }
    // Figures already wearing an earlier model of this name keep it through their shared_ptr until
    // their next SetModel.
    Models()[shared->name] = shared;
}

std::shared_ptr<const FigureModel> FindFigureModel(std::string_view name) {
    auto it = Models().find(name);
    return it == Models().end() ? nullptr : it->second;
}

bool Figure::SetModel(std::string_view name) {
    std::shared_ptr<const FigureModel> m = FindFigureModel(name);
    // The front() calls below need at least one skin and one clip.
    if (!m || m->skins.empty() || m->clips.empty()) {
        Warn("no figure model \"" + std::string(name) + "\"");
        return false;
    }
    // Only the first model enrols the figure; a later change of model keeps the same clock and
    // body.
    if (!model) {
        Enrol(this);
        clock = Clocks()[&engine()].get();
    }
    model = std::move(m);
    skin = model->skins.front();
    if (!body) {
        GameObject* child = gameObject().CreateChild("Body");
        // Set before Place, which reads the pivot. With a zero pivot, a 100 by 200 figure pivoted
        // at its centre puts the body at local (-50, -100), its own corner. The size is copied
        // once, here.
        child->pivot = {0, 0};
        child->Place(0, 0, gameObject().size.x, gameObject().size.y);
        body = child->AddComponent<Image>();
        body->raycastTarget = false;
    }
    Rebuild();
    // Must be looked up again: the old clip pointer led into the previous model, which may have
    // just been freed.
    clip = model->FindClip(model->setupClip);
    if (!clip)
        clip = &model->clips.front();
    clipIndex = ClipIndex(clip);
    loop = true;
    time = 0;
    lastAdvanced = clock->elapsed;
    Show(*clip, clipIndex, 0);
    return true;
}

// Each frame adds its right-facing name, then its left-facing one, and WriteSprite relies on that
// order: frame 3 facing left is entry 3 * 2 + 1 = 7.
void Figure::Rebuild() {
    names.assign(model->clips.size(), {});
    for (std::size_t c = 0; c < model->clips.size(); ++c) {
        const FigureClip& fc = model->clips[c];
        for (int f = 0; f < fc.frames; ++f)
            for (bool left : {false, true})
                names[c].push_back(FigureSpriteName(model->name, skin, fc.name, f, left));
    }
}

// Pointer subtraction, valid only for a clip that lies in the current model's own vector.
int Figure::ClipIndex(const FigureClip* c) const {
    return static_cast<int>(c - model->clips.data());
}

bool Figure::InView() const {
    if (!clock)
        return true;
    const std::uint64_t looks = clock->engine->SceneLooks();
    return looks == 0 || seenIn == looks;
}

void Figure::Show(const FigureClip&, int ci, int f) {
    frame = f;
    // Kept apart from clip and frame because the set-up pose may belong to another clip than the
    // one playing; a change of skin or facing then redraws the pose.
    shownClip = ci;
    shownFrame = f;
    // Out of view nobody reads the picture: its name is copied when the painter next sees it.
    Reshow();
}

// The picture shown, in the new skin or facing; after the set-up pose that is still the pose.
void Figure::Reshow() {
    if (InView())
        WriteSprite();
    else
        spriteStale = true;
}

void Figure::WriteSprite() {
    spriteStale = false;
    if (body && shownClip >= 0)
        body->sprite = names[static_cast<std::size_t>(shownClip)]
                            [static_cast<std::size_t>(shownFrame * 2 + (facingLeft ? 1 : 0))];
}

bool Figure::Play(std::string_view name, bool looping) {
    if (!model) {
        Warn("play \"" + std::string(name) + "\" before a model was set");
        return false;
    }
    const FigureClip* c = model->FindClip(name);
    if (!c) {
        Warn("model \"" + model->name + "\" has no clip \"" + std::string(name) + "\"");
        return false;
    }
    clip = c;
    clipIndex = ClipIndex(c);
    loop = looping;
    time = 0;
    // Time owed counts from the restart, so a figure started out of view does not catch up on time
    // before it.
    lastAdvanced = clock ? clock->elapsed : 0;
    Show(*clip, clipIndex, 0);
    return true;
}

bool Figure::SetSkin(std::string_view s) {
    if (!model || !model->HasSkin(s)) {
        Warn("no skin \"" + std::string(s) + "\"" +
             (model ? " on model \"" + model->name + "\"" : std::string{}));
        return false;
    }
    if (skin == s)
        return true;
    skin = std::string(s);
    // The names must be rebuilt before Reshow reads them. Clip and frame indices stay valid, as
    // the model is the same.
    Rebuild();
    Reshow();
    return true;
}

void Figure::SetToSetupPose() {
    if (!model)
        return;
    const FigureClip* setup = model->FindClip(model->setupClip);
    if (!setup)
        setup = &model->clips.front();
    time = 0;
    lastAdvanced = clock ? clock->elapsed : 0;
    Show(*setup, ClipIndex(setup), 0);
    // Step never yields -1, so its comparison with frame must find a change, even for a
    // single-frame clip whose time stands still.
    frame = -1; // the playing clip shows its own first frame again at the next update
}

void Figure::SetFacingLeft(bool left) {
    if (facingLeft == left)
        return;
    facingLeft = left;
    Reshow();
}

Figure::~Figure() {
    // A figure has a model exactly when it has enrolled.
    if (model)
        Leave(this, &engine());
}

void Figure::Advance(float dt) {
    if (!clip)
        return;
    // Single-frame clips still go through Step, with no time, so that they can replace a set-up
    // pose.
    Step(clip->frames > 1 ? dt * timeScale : 0.0f);
    lastAdvanced = clock ? clock->elapsed : 0;
}

// The look number must be the engine's current SceneLooks count, since InView and Tick compare
// against it. The first figure marked in a new look empties the list of the previous one.
void Figure::MarkSeen(std::uint64_t look) {
    if (!clock)
        return;
    if (clock->look != look) {
        clock->inView.clear();
        clock->look = look;
    }
    clock->inView.push_back(this);
    seenIn = look;
    if (spriteStale)
        WriteSprite();
    if (!clip)
        return;
    // With the clock at 12.5 and playback last moved at 10, 2.5 seconds are owed; at timeScale 2
    // that plays 5 seconds of the clip. The present timeScale applies to the whole gap.
    const double owed = clock->elapsed - lastAdvanced;
    lastAdvanced = clock->elapsed;
    // A frame of -1 goes on to Step even with nothing owed, to end the set-up pose.
    if (owed <= 0 && frame >= 0)
        return;
    Step(clip->frames > 1 && owed > 0 ? static_cast<float>(owed) * timeScale : 0.0f);
}

void Figure::Step(float scaledDt) {
    if (clip->frames > 1)
        time += scaledDt;
    // Floor rather than truncation, so that playing backwards past zero gives -1 and wraps to the
    // last frame.
    int f = static_cast<int>(std::floor(time * clip->fps));
    if (clip->frames <= 1) {
        f = 0;
    } else if (loop) {
        f %= clip->frames;
        if (f < 0)
            f += clip->frames;
        // Keep the clock small so a figure that plays for hours stays exact.
        const float period = static_cast<float>(clip->frames) / clip->fps;
        // With 4 frames at 8 a second the period is 0.5: time 0.6 gives frame 4 % 4 = 0 and
        // becomes 0.1; time -0.1 gives frame 3 and becomes 0.4.
        if (time >= period || time < 0)
            time = std::fmod(time, period) + (time < 0 ? period : 0);
    } else {
        f = f < 0 ? 0 : (f >= clip->frames ? clip->frames - 1 : f);
    }
    // Most ticks stay within a frame, and this spares them the copy of a sprite name.
    if (f != frame)
        Show(*clip, clipIndex, f);
}

} // namespace platform
