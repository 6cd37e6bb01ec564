#include "rewards/scroll_followers.h"

#include <algorithm>
#include <limits>

#include "platform/ui.h"

void ScrollFollowers::Follow(platform::GameObject* row, float y) {
    if (!row)
        return;
    Forget(row);
    rows.push_back({platform::ObjectRef(row), row, y});
    Sync();
}

void ScrollFollowers::Forget(platform::GameObject* row) {
    std::erase_if(rows, [row](const Row& r) { return r.key == row; });
}

float ScrollFollowers::BaseOf(const platform::GameObject* row) const {
    for (const Row& r : rows)
        if (r.key == row)
            return r.y;
    return std::numeric_limits<float>::quiet_NaN();
}

void ScrollFollowers::MoveBase(platform::GameObject* row, float y) {
    for (Row& r : rows)
        if (r.key == row)
            r.y = y;
    Sync();
}

void ScrollFollowers::SetExtent(float height) {
    if (scroll && scroll->content)
        scroll->content->size.y = height;
    Sync();
}

void ScrollFollowers::Sync() {
    float offset = 0;
    if (scroll) {
        scroll->Apply(); // keeps the offset within the content
        offset = scroll->offset;
    }
    bool gone = false;
    for (const Row& r : rows) {
        platform::GameObject* o = r.object.get();
        if (!o) {
            gone = true;
            continue;
        }
        o->localPosition.y = r.y - offset;
    }
    if (gone)
        std::erase_if(rows, [](const Row& r) { return !r.object; });
}

void ScrollFollowers::Update(float) {
    // Runs only while the list is on screen; a drag or the wheel may have moved it.
    Sync();
}
