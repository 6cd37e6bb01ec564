/*
 * Stacks the building with a running height that starts below the lowest floor and grows with each
 * visible part. Arrange takes the floors from the game manager and the other parts from the
 * content's children, then records what it saw. Update compares that record with the scene and
 * arranges again only on a difference, so a new input to the layout must be added to both sides.
 * ScrollIntoView works apart from this, on the scroll view that is the content's parent.
 */
#include "economy/building_layout.h"

#include <algorithm>

#include "economy/game_manager.h"
#include "economy/kitchen_controller.h"
#include "platform/game_object.h"
#include "state/database.h"

namespace {

// Puts an object's rectangle top-left at (x, y) of the content, keeping its size and pivot.
void PlaceAt(platform::GameObject& o, float x, float y) {
    o.Place(x, y, o.size.x, o.size.y);
}

} // namespace

void BuildingLayout::Arrange() {
    if (!content)
        return;
    GameManager* gm = GameManager::Existing();
    int floors = 0;
    if (gm) {
        for (KitchenController* k : gm->kitchenController) {
            // A floor without data goes just below the lowest floor met so far.
            const int number = k->kitchenData ? k->kitchenData->floor : floors;
            PlaceAt(k->gameObject(), 0, FloorTop(number));
            // One past the highest number, not a count: floors 0 and 2 give 3, and the gap keeps
            // its space.
            floors = std::max(floors, number + 1);
        }
    }
    if (restaurant)
        PlaceAt(*restaurant, 0, 0);
    float y = FloorTop(floors);
    const float floorsEnd = y;
    placed.clear();
    for (std::size_t i = 0; i < content->ChildCount(); ++i) {
        platform::GameObject* child = content->Child(i);
        // Floors were placed by number above; they are also left out of the record.
        if (child->name.rfind("Kitchen_", 0) == 0)
            continue;
        // Recorded before the skip below, so a hidden part that becomes active is noticed.
        placed.push_back({i, child, child->ActiveSelf(), child->size.y});
        if (child == restaurant || child == elevator || child == ground || !child->ActiveSelf())
            continue;
        PlaceAt(*child, 0, y);
        y += child->size.y;
    }
    if (ground) {
        // The ground reaches at least to the bottom of the view, so a young building does not
        // float in the sky.
        const platform::GameObject* view = content->Parent();
        // With two floors y is 730: a view of 1000 stretches the ground to 270, while a view of
        // 700 gives -30 and the least height of 160 holds.
        const float below = view ? view->size.y - y : 0;
        ground->size.y = std::max(groundHeight, below);
        PlaceAt(*ground, 0, y);
        y += ground->size.y;
    }
    if (elevator) {
        // Covers the restaurant and the floors, but not the parts below them.
        elevator->size.y = floorsEnd;
        PlaceAt(*elevator, 0, 0);
    }
    if (elevatorTap)
        elevatorTap->Place(0, elevatorTapTop, elevatorTap->size.x,
                           std::max(0.0f, floorsEnd - elevatorTapTop));
    content->size.y = y + bottomPadding;
    arranged = true;
    floorsArranged = gm ? gm->kitchenController.size() : 0;
    childrenArranged = content->ChildCount();
    const platform::GameObject* view = content->Parent();
    viewHeight = view ? view->size.y : 0;
}

void BuildingLayout::Update(float) {
    if (!Unchanged())
        Arrange();
}

bool BuildingLayout::Unchanged() const {
    if (!arranged || !content)
        return false;
    const GameManager* gm = GameManager::Existing();
    const platform::GameObject* view = content->Parent();
    if ((gm ? gm->kitchenController.size() : 0) != floorsArranged ||
        content->ChildCount() != childrenArranged || (view ? view->size.y : 0) != viewHeight)
        return false;
    for (const Placed& p : placed) {
        // The recorded pointer may belong to a destroyed object, so it is only compared; the
        // values are read through the current child.
        if (p.index >= content->ChildCount() || content->Child(p.index) != p.at)
            return false;
        const platform::GameObject* child = content->Child(p.index);
        if (child->ActiveSelf() != p.active || child->size.y != p.height)
            return false;
    }
    return true;
}

// A band already in view moves nothing. With offset 0 and a view of 700, a band at 730 of height
// 200 scrolls by 230, bringing its bottom to the view's edge.
void BuildingLayout::ScrollIntoView(float top, float height) {
    platform::GameObject* view = content ? content->Parent() : nullptr;
    auto* scroll = view ? view->GetComponent<platform::ScrollRect>() : nullptr;
    if (!scroll)
        return;
    float target = scroll->offset;
    if (top < target)
        target = top;
    else if (top + height > target + view->size.y)
        target = top + height - view->size.y;
    if (target != scroll->offset)
        scroll->ScrollBy(target - scroll->offset);
}
