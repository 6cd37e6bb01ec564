#pragma once
// Places the parts of the building inside the scrolling content, top to bottom: the restaurant,
// the kitchen floors by their number, whatever else sits in the content (the barrier) in child
// order, and the ground last. The elevator's tap area runs down the shaft past every floor. The
// content grows with the building so the view scrolls to its end.
#include "platform/behaviour.h"

namespace platform {
class GameObject;
}

class BuildingLayout : public platform::Behaviour {
public:
    static constexpr float restaurantHeight = 330.0f;
    static constexpr float floorHeight = 200.0f; // GameManager::floorDistance scene units

    platform::GameObject* content = nullptr;
    platform::GameObject* restaurant = nullptr;
    platform::GameObject* elevator = nullptr;
    platform::GameObject* ground = nullptr;      // always last
    platform::GameObject* elevatorTap = nullptr; // stretched down to the last floor
    float elevatorTapTop = 0;                    // its top in the elevator's rectangle
    float bottomPadding = 0.0f;
    float groundHeight = 160.0f; // the least height of the ground

    // Top of floor number `floor` in the content.
    static float FloorTop(int floor) { return restaurantHeight + floorHeight * static_cast<float>(floor); }

    void Arrange();
    // Scrolls the building's view the least that shows the band of the content from `top` (pixels
    // from the content's top) `height` pixels down.
    void ScrollIntoView(float top, float height);
    void Update(float dt) override;
};
