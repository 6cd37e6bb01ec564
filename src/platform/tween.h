#pragma once
// Tweens: an object's scale or position moved towards a target over some seconds of game time,
// shaped by an easing curve, with a callback when it arrives.
//
//     platform::Tween::Scale(panel, {1, 1, 1}, 0.25f, platform::Ease::OutBack);
//     platform::Tween::Move(coin, target, 0.6f, platform::Ease::InQuad, [&] { Pay(); });
//
// The engine's late-update hook advances every tween once per frame, after the behaviours and
// tasks. The start value is taken when the tween is made. A tween whose object is destroyed ends
// quietly (its callback never runs); Kill ends the tweens of an object on purpose. A new tween of
// the same kind on the same object replaces the old one, so two tweens never fight over a value.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/game_object.h"
#include "platform/math.h"

namespace platform {

enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InBack,
    OutBack,
    InOutSine,
};

// The curve at t (0 to 1, clamped): 0 at the start, 1 at the end; the Back curves overshoot.
float EaseValue(Ease ease, float t);

class Tween {
public:
    using Id = std::uint64_t;
    using Callback = std::function<void()>;

    // Moves the object's world position (Move) or its local position (MoveLocal) to `to`.
    static Id Move(GameObject* object, Vec3 to, float seconds, Ease ease = Ease::OutQuad,
                   Callback onComplete = {});
    static Id MoveLocal(GameObject* object, Vec3 to, float seconds, Ease ease = Ease::OutQuad,
                        Callback onComplete = {});
    // Scales the object (its local scale) to `to`.
    static Id Scale(GameObject* object, Vec3 to, float seconds, Ease ease = Ease::OutQuad,
                    Callback onComplete = {});
    // Turns the object to `degrees` (clockwise, as GameObject::rotation).
    static Id Rotate(GameObject* object, float degrees, float seconds, Ease ease = Ease::OutQuad,
                     Callback onComplete = {});
    // Calls back after `seconds`, unless the object has gone by then.
    static Id Delay(GameObject* object, float seconds, Callback onComplete);

    // Ends every tween of the object. With complete, each jumps to its end value and calls back
    // first. Returns how many ended.
    static int Kill(GameObject* object, bool complete = false);
    // Ends one tween; false when it had already ended.
    static bool Kill(Id id, bool complete = false);
    static bool IsTweening(const GameObject* object);
    static bool IsActive(Id id);
    // Tweens still running in the current engine.
    static std::size_t ActiveCount();
};

} // namespace platform
