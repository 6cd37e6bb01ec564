#pragma once
// Places the parts of the building inside the scrolling content, top to bottom: the restaurant,
// the kitchen floors by their number, whatever else sits in the content (the barrier) in child
// order, and the ground last. The elevator's tap area runs down the shaft past every floor. The
// content grows with the building so the view scrolls to its end.
#include <cstddef>
#include <vector>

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
    // Arranges again when something it depends on changed since (a floor came, the barrier
    // showed or went, the view changed height): the layout visits every floor, and most frames
    // nothing of it changes.
    void Update(float dt) override;
    // Scrolls the building's view the least that shows the band of the content from `top` (pixels
    // from the content's top) `height` pixels down.
    void ScrollIntoView(float top, float height);

private:
    // What the last Arrange depended on, beyond the floors' numbers (which never change).
    struct Placed {
        std::size_t index;              // among the content's children
        const platform::GameObject* at; // compared with the child there before it is read
        bool active;
        float height;
    };
    bool Unchanged() const;
    bool arranged = false;
    std::size_t floorsArranged = 0, childrenArranged = 0;
    float viewHeight = 0;
    std::vector<Placed> placed;
};
