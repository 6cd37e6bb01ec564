/*
 * Plays short customer visits in the restaurant hall with a fixed set of figures that are built
 * once, hidden, and reused. Starting a visit shows the first free figure, whose animation clip
 * moves it from the door to its place and back. The per-frame update only follows the clip's
 * progress to switch poses, and frees the figure once the clip's end has hidden it. A phase of -1
 * marks a free figure.
 */
#include "economy/hall_life.h"

#include <string>

#include "platform/animator.h"
#include "platform/figure.h"
#include "platform/game_object.h"
#include "shell/reduced_motion_setting.h"

using namespace platform;

namespace {

// Where the customers stand, feet on the hall's floor: at the table's two chairs, by the window
// and near the counter (pixels of the restaurant's rectangle).
constexpr float kSeatX[] = {250, 330, 205, 392};
constexpr float kFloorY = 302;
// The street door, past the counter's end.
constexpr float kDoorX = 580;
// Shares of the visit: walking in, seated, walking out.
constexpr float kInEnd = 0.25f, kOutStart = 0.75f;

} // namespace

// Starts at most one visit per call; when everyone is already in the hall, the call does nothing.
// Reduced motion stops new visits only, not those under way.
void HallLife::Welcome() {
    if (ReducedMotionSetting::Active())
        return;
    for (Customer& c : customers) {
        if (c.phase >= 0 || !c.object)
            continue;
        c.object->localPosition = c.seat; // a visit counts its way from the seat
        c.object->SetActive(true);
        c.phase = 0;
        c.figure->SetFacingLeft(true);
        c.figure->Play("Run_01");
        c.animator->Play("Visit", -1, 0);
        return;
    }
}

// A visit that has ended still counts until the next Update resets its phase.
int HallLife::Present() const {
    int n = 0;
    for (const Customer& c : customers)
        n += c.phase >= 0 ? 1 : 0;
    return n;
}

void HallLife::Update(float) {
    for (Customer& c : customers) {
        if (c.phase < 0)
            continue;
        if (!c.object->ActiveSelf()) { // the visit ended
            c.phase = -1;
            continue;
        }
        const float t = c.animator->NormalizedTime();
        // A progress of exactly 0.25 already counts as seated, and exactly 0.75 as leaving.
        const int phase = t < kInEnd ? 0 : t < kOutStart ? 1 : 2;
        // The pose is started only when the phase changes, not anew on each frame.
        if (phase == c.phase)
            continue;
        c.phase = phase;
        if (phase == 1) {
            c.figure->Play("Idle_01");
        } else if (phase == 2) {
            c.figure->SetFacingLeft(false);
            c.figure->Play("Run_01");
        }
    }
}

HallLife* BuildHallCustomers(GameObject& parent) {
    GameObject* group = parent.CreateChild("Customers");
    group->Place(0, 0, parent.size.x, parent.size.y);
    auto* life = group->AddComponent<HallLife>();
    // Indexed by seat, so it needs at least as many entries as kSeatX.
    static const char* const kSkins[] = {"Customer01", "Customer02", "Customer03", "Customer02"};
    for (std::size_t i = 0; i < std::size(kSeatX); ++i) {
        GameObject* o = group->CreateChild("Customer_" + std::to_string(i));
        o->pivot = {0.5f, 1.0f};
        o->Place(kSeatX[i] - 26, kFloorY - 80, 52, 80);
        auto* figure = o->AddComponent<Figure>();
        figure->SetModel("customer");
        figure->SetSkin(kSkins[i]);
        auto* animator = o->AddComponent<Animator>();
        AnimationClip visit;
        visit.name = "Visit";
        visit.length = HallLife::kVisitSeconds;
        // The clip's offsets are relative to the seat: for the first one, 580 - 250 starts the
        // figure 330 pixels to its right.
        const float away = kDoorX - kSeatX[i];
        const float in = kInEnd * HallLife::kVisitSeconds, out = kOutStart * HallLife::kVisitSeconds;
        visit.offset = {{0, {away, 0, 0}, Ease::Linear},
                        {in, {0, 0, 0}, Ease::Linear},
                        {out, {0, 0, 0}, Ease::Linear},
                        {HallLife::kVisitSeconds, {away, 0, 0}, Ease::Linear}};
        visit.onEnd = [](GameObject& g) { g.SetActive(false); };
        animator->AddState(std::move(visit));
        animator->MakeDecorative();
        o->SetActive(false);
        life->customers.push_back({o, figure, animator, o->localPosition, -1});
    }
    return life;
}
