#pragma once
// One cook of a kitchen floor. A round: walk to the stove, cook a load, carry it to the drop-off
// and pile it, walk back to rest. Only a cook at rest can be started, so taps during a round
// change nothing.
#include <string_view>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace platform {
class Figure;
}

class KitchenController;

class TransporterController : public platform::Behaviour {
public:
    // Local positions (in the cook's parent): drop-off, stove and the cook's own resting spot.
    platform::Vec3 gatheringPoint;
    platform::Vec3 exploitedPoint;
    platform::Vec3 restingPosition;
    KitchenController* kitchenController = nullptr;
    float cookingTime = 0;  // seconds of the current cooking
    float walkingSpeed = 0; // scene units per second of the current walk
    float movement = 1.0f;  // the template's own pace
    bool isIdle = true;
    platform::Figure* figure = nullptr;

    void Initialize(KitchenController* kitchen);
    void StartWorking();
    // Plays a clip at a speed; walks and cooking take their speed from it.
    void ApplyAnimationSpeed(std::string_view clip, float speed);

private:
    platform::Task Working();
};
