#pragma once
// One waiter. A round: walk to the elevator, take what its pile holds (up to a tray), carry it to
// the counter and deliver it, walk back to rest. Only a waiter at rest can be started.
#include <string_view>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace platform {
class Figure;
class Text;
} // namespace platform

class ElevatorController;
class RestaurantController;

class WaiterController : public platform::Behaviour {
public:
    // Local positions (in the waiter's parent): counter, elevator pile and the resting spot.
    platform::Vec3 gatheringPoint;
    platform::Vec3 exploitedPoint;
    platform::Vec3 restingPosition;
    ElevatorController* elevatorController = nullptr;
    RestaurantController* restaurantController = nullptr;
    float loadingTime = 0;
    float walkingSpeed = 0;
    double totalCashTransfer = 0;  // cash carried
    double cashAfterTransfer = 0;  // the elevator's pile when loading ended
    double cashBeforeTransfer = 0; // the elevator's pile on arrival
    bool isIdle = true;
    platform::Text* cashText = nullptr; // above the waiter, showing what it carries
    float movement = 1.0f;
    platform::Figure* figure = nullptr;

    void Initialize(ElevatorController* elevator, RestaurantController* restaurant);
    void StartTransport();
    void ApplyAnimationSpeed(std::string_view clip, float speed);

private:
    platform::Task Transporting();
};
