#pragma once
// Rows that scroll with a scroll view without being children of its content. The shop's sections
// and the inventory's slots keep the screen's panel (or list) as their parent, so their scene paths
// stay short and stable, while an empty content object gives the scroll view its extent. Whenever
// the scroll view's offset moves (a drag, the wheel, a script's scroll, a jump) the rows are placed
// at their own position less the offset, before anything is drawn or hit. The scroll view clips
// every child of its object, so rows inside its rectangle are cut at its edges as a scrolled list
// should be.
#include <vector>

#include "platform/behaviour.h"
#include "platform/game_object.h"

namespace platform {
class ScrollRect;
}

class ScrollFollowers : public platform::Behaviour {
public:
    // Follows scroll from now on (once).
    void Bind(platform::ScrollRect* scroll);
    platform::ScrollRect* Scroll() const { return scroll; }

    // Adds row at y, the row's localPosition.y when nothing is scrolled.
    void Follow(platform::GameObject* row, float y);
    void Forget(platform::GameObject* row);
    // Where row sits when nothing is scrolled; NaN when it does not follow.
    float BaseOf(const platform::GameObject* row) const;
    // The height the content spans (sets the content's size, so the scroll's range).
    void SetExtent(float height);

    // Brings the offset within range and places every row for it.
    void Sync();

    void OnDestroy() override;

private:
    void Place(float offset);
    struct Row {
        platform::ObjectRef object;
        const platform::GameObject* key = nullptr;
        float y = 0;
    };
    std::vector<Row> rows;
    platform::ScrollRect* scroll = nullptr;
    platform::Ref<platform::ScrollRect> scrollRef;
};
