/*
 * Keeps each row's unscrolled y and sets its position to that less the scroll offset. Bind ties
 * Place to the scroll's change event, while Follow and SetExtent go through Sync, which settles
 * the offset before placing.
 */
#include "rewards/scroll_followers.h"

#include <algorithm>
#include <limits>

#include "platform/ui.h"

void ScrollFollowers::Bind(platform::ScrollRect* target) {
    // Only the first non-null target is taken; later calls do nothing.
    if (scroll || !target)
        return;
    scroll = target;
    scrollRef = target;
    platform::Ref<ScrollFollowers> self(this);
    target->onValueChanged.Subscribe(this, [self](float offset) {
        if (ScrollFollowers* f = self.get())
            f->Place(offset);
    });
}

void ScrollFollowers::OnDestroy() {
    if (platform::ScrollRect* s = scrollRef.get())
        s->onValueChanged.UnsubscribeAll(this);
}

void ScrollFollowers::Follow(platform::GameObject* row, float y) {
    if (!row)
        return;
    // Dropping the old entry first lets a repeated call move a row without listing it twice.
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

void ScrollFollowers::SetExtent(float height) {
    if (scroll && scroll->content)
        scroll->content->size.y = height;
    Sync();
}

void ScrollFollowers::Sync() {
    platform::ScrollRect* s = scrollRef.get();
    if (!s) {
        Place(0);
        return;
    }
    // Apply keeps the offset within the content; when that moves it, the rows follow through
    // the change event, and are placed here in any case.
    s->Apply();
    Place(s->offset);
}

void ScrollFollowers::Place(float offset) {
    bool gone = false;
    // A row at 300 with offset 120 lands at 180.
    for (const Row& r : rows) {
        if (platform::GameObject* o = r.object.get())
            o->localPosition.y = r.y - offset;
        else
            gone = true;
    }
    // Destroyed rows are erased after the loop, since erasing inside it would invalidate its
    // iterators.
    if (gone)
        std::erase_if(rows, [](const Row& r) { return !r.object; });
}
