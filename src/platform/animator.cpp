/*
 * Plays keyframe clips on a game object by writing its scale, position, rotation and opacity. Play
 * and SetTrigger pick a state and hand it to Enter, which resets one layer and samples it at once;
 * Update then advances the layers, samples them and runs a clip's end callback. Layers refer to
 * states by index, so adding a state does not disturb what plays. Requests that arrive while the
 * object is hidden wait in the pending fields until OnEnable replays them.
 */
#include "platform/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace platform {

namespace {

float LerpValue(float a, float b, float t) {
    return a + (b - a) * t;
}
Vec3 LerpValue(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

// The track's value at time t: held before the first key and after the last.
template <class T> T SampleTrack(const std::vector<Keyframe<T>>& keys, float t) {
    // The track must not be empty, which Sample checks before each call, and its keys must be in
    // rising time order.
    if (t <= keys.front().time)
        return keys.front().value;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const Keyframe<T>& a = keys[i];
        const Keyframe<T>& b = keys[i + 1];
        if (t < b.time) {
            // With linear keys 0.6 at 0 s and 1 at 0.25 s, t = 0.125 gives u = 0.5 and the value
            // 0.8.
            const float span = b.time - a.time;
            const float u = span > 0 ? (t - a.time) / span : 1.0f;
            return LerpValue(a.value, b.value, EaseValue(a.ease, u));
        }
    }
    return keys.back().value;
}

} // namespace

void Animator::AddState(AnimationClip clip, int layer) {
    // A negative layer becomes 0, because the layer is later used as a vector index.
    states.push_back(State{std::move(clip), std::max(0, layer)});
}

void Animator::AddTransition(std::string trigger, std::string state) {
    transitions.emplace_back(std::move(trigger), std::move(state));
}

int Animator::FindState(std::string_view name) const {
    // When two states share a name, the one added first is found.
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].clip.name == name)
            return static_cast<int>(i);
    return -1;
}

bool Animator::HasState(std::string_view state) const {
    return FindState(state) >= 0;
}

int Animator::LayerOf(std::string_view state) const {
    int i = FindState(state);
    return i < 0 ? -1 : states[static_cast<std::size_t>(i)].layer;
}

std::vector<const AnimationClip*> Animator::Clips() const {
    std::vector<const AnimationClip*> out;
    out.reserve(states.size());
    // The pointers lead into the states vector, so a later AddState may invalidate them; the same
    // holds for FindClip and CurrentClip.
    for (const State& s : states)
        out.push_back(&s.clip);
    return out;
}

const AnimationClip* Animator::FindClip(std::string_view name) const {
    int i = FindState(name);
    return i < 0 ? nullptr : &states[static_cast<std::size_t>(i)].clip;
}

Animator::Layer& Animator::LayerAt(int index) {
    // Layers are created on first use, with state -1 for "plays nothing". Growing the vector
    // invalidates references to other layers.
    if (static_cast<std::size_t>(index) >= layers.size())
        layers.resize(static_cast<std::size_t>(index) + 1);
    return layers[static_cast<std::size_t>(index)];
}

const AnimationClip* Animator::CurrentClip(int layer) const {
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers.size())
        return nullptr;
    int s = layers[static_cast<std::size_t>(layer)].state;
    return s < 0 ? nullptr : &states[static_cast<std::size_t>(s)].clip;
}

std::string Animator::CurrentStateName(int layer) const {
    const AnimationClip* c = CurrentClip(layer);
    return c ? c->name : std::string();
}

float Animator::NormalizedTime(int layer) const {
    const AnimationClip* c = CurrentClip(layer);
    if (!c)
        return 0;
    const Layer& l = layers[static_cast<std::size_t>(layer)];
    // A clip without length counts as at its end, which also avoids dividing by zero.
    return c->length > 0 ? l.time / c->length : 1.0f;
}

bool Animator::IsPlaying(int layer) const {
    const AnimationClip* c = CurrentClip(layer);
    return c && !layers[static_cast<std::size_t>(layer)].ended;
}

bool Animator::Live() const {
    return IsActiveAndEnabled();
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    int s = FindState(state);
    if (s < 0) {
        LogLine(LogLevel::Warning,
                "Animator.Play: no state \"" + std::string(state) + "\" on \"" + gameObject().Path() + "\"");
        return;
    }
    // Only one request is kept, so a later Play on a hidden object replaces an earlier one.
    if (!gameObject().ActiveInHierarchy()) {
        pendingPlay.assign(state);
        pendingPlayLayer = layer;
        pendingPlayTime = normalizedTime;
        return;
    }
    Enter(s, layer < 0 ? states[static_cast<std::size_t>(s)].layer : layer, normalizedTime);
}

void Animator::SetTrigger(std::string_view trigger) {
    if (!Live()) {
        if (!IsTriggerSet(trigger))
            pendingTriggers.emplace_back(trigger);
        return;
    }
    // The first transition with this trigger decides, and later ones with the same name are not
    // tried. Entering the state uses the trigger up.
    for (const auto& [name, state] : transitions) {
        if (name == trigger) {
            int s = FindState(state);
            if (s >= 0) {
                std::erase(pendingTriggers, std::string(trigger));
                Enter(s, states[static_cast<std::size_t>(s)].layer, 0);
            }
            return;
        }
    }
    // No transition uses it: it stays set, as an unused trigger does.
    if (!IsTriggerSet(trigger))
        pendingTriggers.emplace_back(trigger);
}

void Animator::ResetTrigger(std::string_view trigger) {
    std::erase(pendingTriggers, std::string(trigger));
}

bool Animator::IsTriggerSet(std::string_view trigger) const {
    return std::find(pendingTriggers.begin(), pendingTriggers.end(), trigger) != pendingTriggers.end();
}

void Animator::Enter(int stateIndex, int layerIndex, float normalizedTime) {
    const AnimationClip& clip = states[static_cast<std::size_t>(stateIndex)].clip;
    // Where an earlier clip of this layer moved the object is where the new one starts from.
    Vec3 base = gameObject().localPosition;
    Layer& l = LayerAt(layerIndex);
    l.state = stateIndex;
    // Normalized time becomes seconds: 0.5 of a 0.25 s clip starts at 0.125 s.
    l.time = std::clamp(normalizedTime, 0.0f, 1.0f) * clip.length;
    l.ended = false;
    l.base = base;
    // The base opacities must be known before Sample multiplies them. Sampling right away shows
    // the first pose without waiting for the next Update.
    if (!clip.alpha.empty())
        CollectFaded();
    Sample(l);
}

void Animator::ShiftBase(Vec3 delta) {
    // Base and current position move together. With base x 10 and offset 3 the object is at 13; a
    // delta of 5 gives base 15 and position 18, which the next Sample computes again. Moving the
    // position alone would be undone by that Sample.
    for (Layer& l : layers) {
        l.base.x += delta.x;
        l.base.y += delta.y;
        l.base.z += delta.z;
    }
    GameObject& o = gameObject();
    o.localPosition.x += delta.x;
    o.localPosition.y += delta.y;
    o.localPosition.z += delta.z;
}

void Animator::CollectFaded() {
    // Keep the opacity each picture and label had before any fade touched it.
    std::vector<Faded> now;
    std::vector<Image*> images;
    std::vector<Text*> texts;
    gameObject().GetComponentsInChildren<Image>(images, true);
    gameObject().GetComponentsInChildren<Text>(texts, true);
    for (Image* img : images) {
        float base = img->color.a;
        // A picture may be half faded now, so its current alpha is not its own opacity. One of 0.8
        // faded by 0.5 shows 0.4, and the earlier entry keeps the base at 0.8; otherwise each new
        // fade would start darker.
        for (const Faded& f : faded)
            if (f.image.get() == img)
                base = f.baseAlpha;
        now.push_back(Faded{Ref<Image>(img), Ref<Text>(), base});
    }
    for (Text* txt : texts) {
        float base = txt->color.a;
        for (const Faded& f : faded)
            if (f.text.get() == txt)
                base = f.baseAlpha;
        now.push_back(Faded{Ref<Image>(), Ref<Text>(txt), base});
    }
    faded = std::move(now);
}

void Animator::Sample(const Layer& l) {
    if (l.state < 0)
        return;
    const AnimationClip& clip = states[static_cast<std::size_t>(l.state)].clip;
    GameObject& o = gameObject();
    const float t = l.time;
    // Scale and rotation replace the object's values, while offset is added to the layer's base. A
    // property without a track is left alone, so layers can animate different properties side by
    // side.
    if (!clip.scale.empty())
        o.localScale = SampleTrack(clip.scale, t);
    if (!clip.offset.empty())
        o.localPosition = l.base + SampleTrack(clip.offset, t);
    if (!clip.rotation.empty())
        o.rotation = SampleTrack(clip.rotation, t);
    if (!clip.alpha.empty()) {
        const float a = std::clamp(SampleTrack(clip.alpha, t), 0.0f, 1.0f);
        for (const Faded& f : faded) {
            if (Image* img = f.image.get())
                img->color.a = f.baseAlpha * a;
            if (Text* txt = f.text.get())
                txt->color.a = f.baseAlpha * a;
        }
    }
}

void Animator::OnEnable() {
    // The order matters: the default state comes first, so that a waiting Play or trigger on the
    // same layer overrides it.
    if (!defaultState.empty()) {
        int s = FindState(defaultState);
        if (s >= 0)
            Enter(s, states[static_cast<std::size_t>(s)].layer, 0);
    }
    if (!pendingPlay.empty()) {
        // Emptied before the call, so the request is played once and not again at the next
        // showing.
        std::string state = std::exchange(pendingPlay, {});
        Play(state, pendingPlayLayer, pendingPlayTime);
    }
    // A copy is walked because SetTrigger erases from pendingTriggers. Triggers without a
    // transition are passed over and stay set.
    std::vector<std::string> triggers = pendingTriggers;
    for (const std::string& t : triggers)
        if (std::any_of(transitions.begin(), transitions.end(),
                        [&](const auto& tr) { return tr.first == t; }))
            SetTrigger(t);
}

void Animator::Update(float dt) {
    if (updateRate > 0) {
        const Engine& e = engine();
        // Until the first look everything plays. Returning before the time is added means that
        // hidden time is not caught up later.
        if (e.SceneLooks() > 0 && seenLook != e.SceneLooks())
            return; // out of sight: holds
        unsampled += dt;
        // At rate 20 a pose is due every 0.05 s, so three frames of 1/60 s make one. The small
        // tolerance keeps rounding from delaying it to a fourth frame.
        if (unsampled < 1.0f / updateRate - 1e-5f)
            return;
        dt = unsampled;
        unsampled = 0;
    }
    // Walked by index, because an end callback may enter a state on a new layer and so reallocate
    // the vector. For the same reason l is not touched after the callback.
    for (std::size_t i = 0; i < layers.size(); ++i) {
        Layer& l = layers[i];
        if (l.state < 0 || l.ended)
            continue;
        const AnimationClip& clip = states[static_cast<std::size_t>(l.state)].clip;
        l.time += dt * speed;
        bool finished = false;
        if (clip.loop) {
            // The overshoot is carried into the next round: 0.6 s in a 0.5 s clip continues at 0.1
            // s. A zero length is left out, as fmod by zero gives NaN.
            if (clip.length > 0)
                l.time = std::fmod(l.time, clip.length);
        } else if (l.time >= clip.length - 1e-5f) { // frame times never add up exactly
            // Set to the exact length so the final pose is sampled there. The ended flag is set
            // before the callback, so a state entered from it can clear the flag and play on.
            l.time = clip.length;
            l.ended = true;
            finished = true;
        }
        Sample(l);
        if (finished && clip.onEnd) {
            auto onEnd = clip.onEnd; // the callback may enter another state or add one
            onEnd(gameObject());
        }
    }
}

Animator* AddPopupAnimator(GameObject& panel, GameObject* hideOnClose) {
    auto* animator = panel.AddComponent<Animator>();
    AnimationClip open;
    open.name = "Popup";
    open.length = 0.25f;
    open.scale = {{0.0f, {0.6f, 0.6f, 1}, Ease::OutBack}, {0.25f, {1, 1, 1}}};
    animator->AddState(std::move(open));

    AnimationClip close;
    close.name = "ClosePopup";
    close.length = 0.2f;
    close.scale = {{0.0f, {1, 1, 1}, Ease::InBack}, {0.2f, {0.6f, 0.6f, 1}}};
    // A reference rather than a raw pointer, checked when the clip ends, since the object may be
    // gone by then.
    ObjectRef hide(hideOnClose ? hideOnClose : &panel);
    close.onEnd = [hide](GameObject& self) {
        if (GameObject* h = hide.get())
            h->SetActive(false);
        // The last Sample left the panel at 0.6. The layer has ended and no longer writes the
        // scale, so this reset holds for the next showing.
        self.localScale = {1, 1, 1};
    };
    animator->AddState(std::move(close));

    // Both states are on layer 0, so closing takes over from an opening that still runs.
    animator->AddTransition("Popup", "Popup");
    animator->AddTransition("ClosePopup", "ClosePopup");
    return animator;
}

} // namespace platform
