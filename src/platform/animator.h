#pragma once
// An animation-state player for screen effects. An Animator holds named states, each playing one
// clip on a layer; a clip is a length in seconds and keyframe tracks for the object's scale,
// position, rotation and opacity. Triggers move a layer into a state ("Popup", "ClosePopup").
//
// A clip that does not loop holds its last pose when it ends and stays the layer's current clip
// (as a finished effect still counts as what the layer plays) until another state is entered.
// When the object is shown again the animator enters its default state, if it has one, so an
// effect such as a message box's appearance starts over each time the box is shown. Triggers set
// and states played while the object is hidden take effect when it is shown.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/tween.h"

namespace platform {

class Image;
class Text;

// A value at a time; `ease` shapes the way from this key to the next.
template <class T> struct Keyframe {
    float time = 0;
    T value{};
    Ease ease = Ease::Linear;
};

struct AnimationClip {
    std::string name;
    float length = 0; // seconds
    bool loop = false;
    std::vector<Keyframe<Vec3>> scale;     // local scale
    std::vector<Keyframe<Vec3>> offset;    // added to the local position held when the clip starts
    std::vector<Keyframe<float>> rotation; // degrees, clockwise
    std::vector<Keyframe<float>> alpha;    // times the opacity of every Image and Text below
    // Runs once when a clip that does not loop reaches its end.
    std::function<void(GameObject&)> onEnd;
};

class Animator final : public Behaviour {
public:
    // How many poses a second a decoration needs: a bobbing arrow, a pulsing glow or the
    // pointing hand reads as smooth at this rate, at a third of the drawing a 60 fps one costs.
    static constexpr float kDecorativeRate = 20;
    // Poses a second; 0 (the default, for screen effects such as "Popup") samples every frame.
    // With a rate the animator is a decoration: it samples at most that often (the time between
    // is not lost, only the poses), and once the window's painter looks at the scene it holds
    // still while the painter does not see it (scrolled out of view, under a covering screen:
    // see Cover), going on where it stopped when seen again.
    float updateRate = 0;
    void MakeDecorative(float rate = kDecorativeRate) { updateRate = rate; }
    // The painter saw the animator's object in this look (see Engine::SceneLooks).
    void MarkSeen(std::uint64_t look) { seenLook = look; }

    // Adds a state named after the clip, on a layer (0 unless told otherwise).
    void AddState(AnimationClip clip, int layer = 0);
    // Setting `trigger` moves the layer of `state` into that state from whatever it plays.
    void AddTransition(std::string trigger, std::string state);

    // Entered on layer 0 whenever the object is shown; empty leaves the pose as it is.
    std::string defaultState;
    float speed = 1.0f;

    // Enters `state` on its own layer (or on `layer` when it is not -1), from normalizedTime
    // (0 the start, 1 the end). An unknown state is logged and changes nothing.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    void SetTrigger(std::string_view trigger);
    void ResetTrigger(std::string_view trigger);
    bool IsTriggerSet(std::string_view trigger) const;

    bool HasState(std::string_view state) const;
    // The layer that holds a state, or -1.
    int LayerOf(std::string_view state) const;
    // Every clip of the player, in the order the states were added.
    std::vector<const AnimationClip*> Clips() const;
    // The first clip with exactly this name, or null.
    const AnimationClip* FindClip(std::string_view name) const;
    // The clip a layer plays (finished ones included), or null when it plays none.
    const AnimationClip* CurrentClip(int layer = 0) const;
    std::string CurrentStateName(int layer = 0) const;
    float NormalizedTime(int layer = 0) const;
    // True while the layer's clip runs; false once a clip that does not loop has ended.
    bool IsPlaying(int layer = 0) const;
    // Moves the object by delta while its clips go on: the positions they move it from move too.
    void ShiftBase(Vec3 delta);

    void OnEnable() override;
    void Update(float dt) override;

private:
    struct State {
        AnimationClip clip;
        int layer = 0;
    };
    struct Layer {
        int state = -1;
        float time = 0;
        bool ended = false;
        Vec3 base; // local position when the clip started (for offset tracks)
    };
    struct Faded {
        Ref<Image> image;
        Ref<Text> text;
        float baseAlpha = 1;
    };
    int FindState(std::string_view name) const;
    Layer& LayerAt(int index);
    void Enter(int stateIndex, int layer, float normalizedTime);
    void Sample(const Layer& layer);
    void CollectFaded();
    bool Live() const;

    std::vector<State> states;
    std::vector<std::pair<std::string, std::string>> transitions; // trigger, state
    std::vector<std::string> pendingTriggers;
    std::string pendingPlay;
    int pendingPlayLayer = -1;
    float pendingPlayTime = 0;
    std::vector<Layer> layers;
    std::vector<Faded> faded;
    float unsampled = 0; // time played since the last pose, at a rate
    std::uint64_t seenLook = 0;
};

// The popup effect: "Popup" grows the panel from 0.6 to full size with a little overshoot in a
// quarter of a second; "ClosePopup" shrinks it back and then hides `hideOnClose` (the panel
// itself when null) and restores its size. Triggers of the same names enter them.
Animator* AddPopupAnimator(GameObject& panel, GameObject* hideOnClose = nullptr);

} // namespace platform
