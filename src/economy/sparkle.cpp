/*
 * Builds a small hidden burst out of two pictures and replays its single clip on demand. Make
 * keeps the burst's starting place in a Home component beside the animator, and Play reads it back
 * from there, so a caller only has to hold on to the object Make returned. The clip's end hides
 * the burst again.
 */
#include "economy/sparkle.h"

#include "platform/animator.h"
#include "platform/game_object.h"
#include "platform/ui.h"
#include "shell/reduced_motion_setting.h"

using namespace platform;

namespace {

constexpr float kLength = 0.7f;

Image* Piece(GameObject& parent, const char* name, const char* sprite, float x, float y, float size) {
    GameObject* o = parent.CreateChild(name);
    o->Place(x - size / 2, y - size / 2, size, size);
    auto* image = o->AddComponent<Image>();
    image->sprite = sprite;
    image->raycastTarget = false;
    return image;
}

// Where the burst rises from: each play starts there again.
struct Home final : Behaviour {
    Vec3 at;
};

} // namespace

GameObject* Sparkle::Make(GameObject& parent, const char* name, float x, float y) {
    GameObject* burst = parent.CreateChild(name);
    burst->Place(x - 20, y - 20, 40, 40);
    Piece(*burst, "Star", "star", 28, 10, 22);
    Piece(*burst, "Coin", "coin", 14, 24, 24);
    auto* animator = burst->AddComponent<Animator>();
    AnimationClip pop;
    pop.name = "Pop";
    pop.length = kLength;
    pop.scale = {{0, {0.4f, 0.4f, 1}, Ease::OutQuad},
                 {0.2f, {1.15f, 1.15f, 1}, Ease::InOutQuad},
                 {kLength, {0.9f, 0.9f, 1}, Ease::Linear}};
    pop.offset = {{0, {0, 0, 0}, Ease::OutQuad}, {kLength, {0, -22, 0}, Ease::Linear}};
    // Full strength until 0.45 s, then down to 0 over the last 0.25 s, so nothing is visible any
    // more when onEnd switches the object off.
    pop.alpha = {{0, 1, Ease::Linear}, {0.45f, 1, Ease::InQuad}, {kLength, 0, Ease::Linear}};
    pop.onEnd = [](GameObject& o) { o.SetActive(false); };
    animator->AddState(std::move(pop));
    animator->MakeDecorative();
    burst->AddComponent<Home>()->at = burst->localPosition;
    burst->SetActive(false);
    return burst;
}

void Sparkle::Play(GameObject* burst) {
    if (!burst || ReducedMotionSetting::Active())
        return;
    auto* animator = burst->GetComponent<Animator>();
    if (!animator)
        return;
    // Whatever a pop that was cut short left in localPosition must not carry over into the next
    // one.
    if (const Home* home = burst->GetComponent<Home>())
        burst->localPosition = home->at;
    burst->SetActive(true);
    animator->Play("Pop", -1, 0);
}
