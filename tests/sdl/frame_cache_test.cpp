// The drawing caches forget what goes unused and keep to their budget, without dropping what
// the frame being drawn still uses.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/frame_cache.h"

using platform::FrameCache;

namespace {

TEST(FrameCache, ALabelThatChangesEveryFrameDoesNotPileUp) {
    FrameCache<int> cache(1 << 20, 60);
    for (int frame = 0; frame < 1000; ++frame) {
        if (!cache.Find("title"))
            cache.Insert("title", 1, 100); // drawn every frame
        cache.Insert("cash " + std::to_string(frame), frame, 100);
        cache.EndFrame();
        ASSERT_LE(cache.Count(), 100u) << "frame " << frame;
    }
    EXPECT_NE(cache.Find("title"), nullptr);
    EXPECT_NE(cache.Find("cash 999"), nullptr);
    EXPECT_EQ(cache.Find("cash 10"), nullptr);
}

TEST(FrameCache, OverBudgetTheLeastRecentlyUsedGoFirst) {
    FrameCache<int> cache(1000, 1000000);
    for (int i = 0; i < 5; ++i) {
        cache.Insert("old" + std::to_string(i), i, 200);
        cache.EndFrame();
    }
    EXPECT_EQ(cache.Bytes(), 1000u);
    ASSERT_NE(cache.Find("old0"), nullptr); // used again: now the newest
    cache.Insert("new", 9, 400);
    cache.EndFrame();
    EXPECT_LE(cache.Bytes(), 1000u);
    EXPECT_NE(cache.Find("old0"), nullptr);
    EXPECT_NE(cache.Find("new"), nullptr);
    EXPECT_EQ(cache.Find("old1"), nullptr);
    EXPECT_EQ(cache.Find("old2"), nullptr);
    EXPECT_NE(cache.Find("old4"), nullptr);

    // What the last frame drew stays even when it alone is over the budget.
    cache.Insert("huge", 1, 5000);
    cache.EndFrame();
    EXPECT_NE(cache.Find("huge"), nullptr);
}

} // namespace
