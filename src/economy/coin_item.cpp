/*
 * Flies a coin through its nodes and pays its cash on arrival. Init arms it, Update passes at most
 * one node per frame, and the movement flag stops an idle or already paid coin from paying again.
 * OnDisable clears the state so a pooled coin starts clean.
 */
#include "economy/coin_item.h"

#include <algorithm>
#include <cmath>

#include "economy/game_manager.h"
#include "economy/scene_units.h"
#include "foundation/object_pool.h"
#include "platform/game_object.h"
#include "shell/sound_manager.h"

using platform::Vec3;

namespace {

float Length(Vec3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A coin this close to a node (a tenth of a scene unit) has reached it.
constexpr float kReach = 0.1f * SceneUnits::pixelsPerUnit;

} // namespace

Vec3 Slerp(Vec3 from, Vec3 to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float la = Length(from), lb = Length(to);
    // A vector of almost no length has no direction to turn, so the path is straight.
    if (la < 1e-6f || lb < 1e-6f)
        return from + (to - from) * t;
    const Vec3 a = from * (1.0f / la), b = to * (1.0f / lb);
    const float dot = std::clamp(a.x * b.x + a.y * b.y + a.z * b.z, -1.0f, 1.0f);
    const float angle = std::acos(dot);
    const float length = la + (lb - la) * t;
    // Avoids dividing by a sine near zero.
    if (angle < 1e-4f)
        return from + (to - from) * t;
    const float s = std::sin(angle);
    const float wa = std::sin((1 - t) * angle) / s, wb = std::sin(t * angle) / s;
    const Vec3 dir = a * wa + b * wb;
    return dir * length;
}

void CoinItem::Init(std::vector<Vec3> nodes, double coinCash) {
    path = std::move(nodes);
    cash = coinCash;
    nodeIndex = 0;
    movement = true;
}

void CoinItem::Update(float dt) {
    if (!movement)
        return;
    platform::GameObject& self = gameObject();
    if (nodeIndex < static_cast<int>(path.size())) {
        const Vec3 node = path[static_cast<std::size_t>(nodeIndex)];
        // At 60 frames a second t is 0.1, a tenth of the way left; the steps keep shrinking, hence
        // kReach.
        Vec3 now = Slerp(self.WorldPosition(), node, dt * movementSpeed);
        self.SetWorldPosition(now);
        if (Length(node - now) < kReach)
            ++nodeIndex;
    }
    // Not an else: the last node pays in the same frame, and an empty path pays at once.
    if (nodeIndex >= static_cast<int>(path.size())) {
        movement = false;
        GameManager::Instance()->SetCash(cash);
        if (SoundManager* sound = SoundManager::Instance())
            sound->Play("Cash");
        // Comes after the payout because OnDisable zeroes cash.
        ObjectPool::Despawn(&self);
    }
}

void CoinItem::OnDisable() {
    cash = 0;
    nodeIndex = 0;
    movement = false;
}
