// Tweens on a real engine: where values are along the way and at the end, when callbacks run,
// and that a tween never touches an object that has gone.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/tween.h"

using namespace platform;

namespace {

// Each test gets a fixture of its own, so it starts with a new engine at time zero. The Tween
// calls are static and take no engine, which is why several tests end by checking that the shared
// count of active tweens is back at zero.
class TweenTest : public ::testing::Test {
protected:
    // Runs n frames of dt seconds each. At the default of 0.01 a frame count reads as hundredths
    // of a second, so Frames(25) is 0.25 s of unscaled time.
    void Frames(int n, double dt = 0.01) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(dt);
    }
    // Must stay declared before the engine, which is built from it. Members are destroyed in
    // reverse order, so the clock also outlives the engine.
    VirtualClock clock;
    Engine engine{clock};
};

struct EaseCase {
    Ease ease;
    float at;        // the curve at t = 0.5
    bool overshoots; // goes past 1 somewhere
};

TEST(EaseTest, CurvesStartAtZeroEndAtOneAndHaveTheirShape) {
    const EaseCase cases[] = {
        {Ease::Linear, 0.5f, false},    {Ease::InQuad, 0.25f, false},   {Ease::OutQuad, 0.75f, false},
        {Ease::InOutQuad, 0.5f, false}, {Ease::InCubic, 0.125f, false}, {Ease::OutCubic, 0.875f, false},
        {Ease::InOutSine, 0.5f, false}, {Ease::OutBack, 1.0877f, true}, {Ease::InBack, -0.0877f, false},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, 0), 0, 1e-6);
        EXPECT_NEAR(EaseValue(c.ease, 1), 1, 1e-6);
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.at, 1e-3);
        float most = 0;
        // Samples 101 points, because an overshoot lies somewhere inside the range and not at a
        // known spot. The 1e-4 margin below keeps rounding near 1 from counting as one. Only
        // values above 1 count: InBack dips below 0 and is still listed as not overshooting.
        for (int i = 0; i <= 100; ++i)
            most = std::max(most, EaseValue(c.ease, static_cast<float>(i) / 100));
        EXPECT_EQ(most > 1.0f + 1e-4f, c.overshoots);
        // Outside 0..1 the curve holds its ends.
        EXPECT_NEAR(EaseValue(c.ease, -3), 0, 1e-6);
        EXPECT_NEAR(EaseValue(c.ease, 7), 1, 1e-6);
    }
}

TEST_F(TweenTest, ScaleArrivesExactlyAndCallsBackOnceOnTheLastFrame) {
    GameObject* o = engine.CreateObject("Panel");
    o->localScale = {0.6f, 0.6f, 1};
    int calls = 0;
    Vec3 seenAtCallback;
    Tween::Scale(o, {1, 1, 1}, 0.25f, Ease::Linear, [&] {
        ++calls;
        seenAtCallback = o->localScale;
    });
    Frames(10); // 0.1 s of 0.25
    EXPECT_NEAR(o->localScale.x, 0.6f + 0.4f * 0.4f, 1e-4);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Tween::IsTweening(o));
    // Makes 25 frames in all, so the callback is due on exactly this frame, although 25 additions
    // of 0.01 need not sum to exactly 0.25.
    Frames(15);
    EXPECT_EQ(calls, 1);
    // Compared exactly, not with a tolerance: the callback must already see the target itself.
    EXPECT_EQ(seenAtCallback, (Vec3{1, 1, 1}));
    Frames(10);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Tween::IsTweening(o));
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

// The parent maps a local x to 100 + 2 * x, so the coin starts at world x 100 and needs local x
// 100 to stand at world x 300. Move takes a world target, while the value it has to write is
// local.
TEST_F(TweenTest, WorldMoveLandsOnTheTargetUnderAScaledParent) {
    GameObject* parent = engine.CreateObject("Parent");
    parent->localPosition = {100, 50, 0};
    parent->localScale = {2, 2, 1};
    GameObject* coin = parent->CreateChild("Coin");
    bool arrived = false;
    Tween::Move(coin, {300, 400, 0}, 0.5f, Ease::InQuad, [&] { arrived = true; });
    Frames(25);
    // In-quad: a quarter of the way at half time.
    EXPECT_NEAR(coin->WorldPosition().x, 100 + 200 * 0.25f, 0.5f);
    Frames(25);
    EXPECT_TRUE(arrived);
    EXPECT_NEAR(coin->WorldPosition().x, 300, 1e-3);
    EXPECT_NEAR(coin->WorldPosition().y, 400, 1e-3);
    EXPECT_NEAR(coin->localPosition.x, 100, 1e-3); // (300 - 100) / 2
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensWithoutCallingBack) {
    GameObject* a = engine.CreateObject("A");
    GameObject* b = engine.CreateObject("B");
    int aCalls = 0, bCalls = 0;
    Tween::MoveLocal(a, {50, 0, 0}, 0.2f, Ease::Linear, [&] { ++aCalls; });
    Tween::Scale(a, {2, 2, 2}, 0.2f, Ease::Linear, [&] { ++aCalls; });
    Tween::MoveLocal(b, {50, 0, 0}, 0.2f, Ease::Linear, [&] { ++bCalls; });
    Frames(5);
    engine.Destroy(a);
    // Until the end of this frame the object still exists but is marked as destroyed. The 30
    // frames after it run well past the 0.2 s at which the tweens of a would have finished, and b
    // shows that other tweens go on.
    Frames(1); // a is freed at the end of this frame; its tweens must not reach it afterwards
    Frames(30);
    EXPECT_EQ(aCalls, 0);
    EXPECT_EQ(bCalls, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbackThatDestroysItsOwnObjectIsSafe) {
    GameObject* a = engine.CreateObject("A");
    int calls = 0;
    // The scale ends after about 5 frames and destroys its target from inside the tween update,
    // while a second tween of the same object is still active. That one would finish after 100
    // frames, so 200 frames are enough to show that it never calls back.
    Tween::Scale(a, {2, 2, 2}, 0.05f, Ease::Linear, [&] {
        ++calls;
        engine.Destroy(a);
    });
    Tween::MoveLocal(a, {9, 9, 9}, 1.0f, Ease::Linear, [&] { ++calls; });
    Frames(200);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEndWithComplete) {
    GameObject* a = engine.CreateObject("A");
    GameObject* b = engine.CreateObject("B");
    int aCalls = 0, bCalls = 0;
    Tween::MoveLocal(a, {100, 0, 0}, 1.0f, Ease::Linear, [&] { ++aCalls; });
    Tween::MoveLocal(b, {100, 0, 0}, 1.0f, Ease::Linear, [&] { ++bCalls; });
    Frames(50);
    EXPECT_EQ(Tween::Kill(a), 1);
    // With true, Kill puts the value on its target and runs the callback before it returns; the
    // checks below see both without another frame. The result is the number of tweens ended, so a
    // second Kill of a gives 0.
    EXPECT_EQ(Tween::Kill(b, true), 1);
    EXPECT_NEAR(a->localPosition.x, 50, 1e-3);
    EXPECT_EQ(b->localPosition.x, 100);
    EXPECT_EQ(bCalls, 1);
    Frames(100);
    EXPECT_NEAR(a->localPosition.x, 50, 1e-3);
    EXPECT_EQ(aCalls, 0);
    EXPECT_EQ(bCalls, 1);
    EXPECT_EQ(Tween::Kill(a), 0);
}

TEST_F(TweenTest, NewTweenOfTheSameKindTakesOverFromWhereTheValueIs) {
    GameObject* a = engine.CreateObject("A");
    int firstCalls = 0;
    Tween::MoveLocal(a, {100, 0, 0}, 1.0f, Ease::Linear, [&] { ++firstCalls; });
    Tween::Scale(a, {3, 3, 3}, 1.0f, Ease::Linear);
    Frames(50);
    // A world move replaces a local move, as both drive the position. It starts from x = 50, where
    // the first one had got to, so half of its 0.5 s later x is 25. The replaced tween's callback
    // is not run.
    Tween::Move(a, {0, 0, 0}, 0.5f, Ease::Linear);
    EXPECT_EQ(Tween::ActiveCount(), 2u); // the scale goes on; the first move was replaced
    Frames(25);
    EXPECT_NEAR(a->localPosition.x, 25, 1e-3);
    Frames(100);
    EXPECT_EQ(a->localPosition.x, 0);
    EXPECT_EQ(a->localScale.x, 3);
    EXPECT_EQ(firstCalls, 0);
}

TEST_F(TweenTest, TweensMadeInACallbackStartOnTheNextFrame) {
    GameObject* a = engine.CreateObject("A");
    std::vector<float> chain;
    Tween::MoveLocal(a, {10, 0, 0}, 0.1f, Ease::Linear, [&] {
        chain.push_back(a->localPosition.x);
        // Started while the first tween is finishing. If it were stepped in the same frame, x
        // would already be past 10 at the check after the first ten frames.
        Tween::MoveLocal(a, {20, 0, 0}, 0.1f, Ease::Linear, [&] { chain.push_back(a->localPosition.x); });
    });
    Frames(10);
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(a->localPosition.x, 10); // the second has not moved it yet
    Frames(10);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[1], 20);
}

TEST_F(TweenTest, TweensFollowGameTimeAndStandStillWhilePaused) {
    GameObject* a = engine.CreateObject("A");
    Tween::MoveLocal(a, {100, 0, 0}, 1.0f, Ease::Linear);
    Frames(20);
    clock.paused = true;
    Frames(500);
    EXPECT_NEAR(a->localPosition.x, 20, 1e-3);
    clock.paused = false;
    clock.timeScale = 2;
    // At double speed these 20 frames are 0.4 s of game time, which takes x from 20 to 60. The 500
    // paused frames add nothing.
    Frames(20);
    EXPECT_NEAR(a->localPosition.x, 60, 1e-3);
}

TEST(TweenEngineTest, AnEngineGoingAwayTakesItsTweensAlong) {
    int calls = 0;
    {
        VirtualClock clock;
        Engine engine{clock};
        GameObject* a = engine.CreateObject("A");
        Tween::MoveLocal(a, {1, 0, 0}, 1.0f, Ease::Linear, [&] { ++calls; });
        engine.RunFrame(0.1);
    }
    VirtualClock clock;
    Engine engine{clock};
    // The tween left at 0.1 s of 1.0 must have gone with its engine, since its target no longer
    // exists.
    EXPECT_EQ(Tween::ActiveCount(), 0u);
    GameObject* b = engine.CreateObject("B");
    Tween::MoveLocal(b, {1, 0, 0}, 0.1f, Ease::Linear, [&] { ++calls; });
    for (int i = 0; i < 20; ++i)
        engine.RunFrame(0.01);
    EXPECT_EQ(calls, 1);
}

} // namespace
