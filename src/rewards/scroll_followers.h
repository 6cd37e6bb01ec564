#pragma once
// Rows that scroll with a scroll view without being children of its content. The shop's sections
// and the inventory's slots keep the screen's panel (or list) as their parent, so their scene paths
// stay short and stable, while an empty content object gives the scroll view its extent. Each
// frame (and whenever asked) the rows are placed at their own position less the scroll offset.
// The scroll view clips every child of its object, so rows inside its rectangle are cut at its
// edges as a scrolled list should be.
#include <vector>

#include "platform/behaviour.h"
#include "platform/game_object.h"

namespace platform {
class ScrollRect;
}

class ScrollFollowers : public platform::Behaviour {
public:
    platform::ScrollRect* scroll = nullptr;

    // Adds row at y, its top within the scrolled area when nothing is scrolled (the row's
    // localPosition.y at offset 0).
    void Follow(platform::GameObject* row, float y);
    void Forget(platform::GameObject* row);
    // Where row sits at offset 0; NaN when it does not follow.
    float BaseOf(const platform::GameObject* row) const;
    void MoveBase(platform::GameObject* row, float y);
    // The height the content spans (sets the content's size, so the scroll's range).
    void SetExtent(float height);

    // Places every row for the current offset (kept within range).
    void Sync();
    void Update(float dt) override;

private:
    struct Row {
        platform::ObjectRef object;
        const platform::GameObject* key = nullptr;
        float y = 0;
    };
    std::vector<Row> rows;
};
