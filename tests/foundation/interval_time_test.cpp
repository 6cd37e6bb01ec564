// Timers that pace periodic work on the game clock.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/interval_time.h"
#include "foundation/random_center.h"
#include "virtual_clock_fixture.h"

namespace {

class IntervalTest : public VirtualClockTest {
protected:
    // The game times (in steps of dt) at which check answered true, for frames up to `until`.
    template <class Check> std::vector<double> TickTimes(double dt, double until, Check check) {
        std::vector<double> times;
        while (clock.GameTime() < until) {
            clock.Advance(dt);
            if (check())
                times.push_back(clock.GameTime());
        }
        return times;
    }
};

TEST_F(IntervalTest, TicksOnceTheIntervalHasPassedStrictlyAndLateTicksDrift) {
    IntervalTime timer(1.0);
    // A frame landing exactly on the due time does not tick; the next one does, and the
    // schedule restarts from there.
    const std::vector<double> ticks = TickTimes(0.25, 6.0, [&] { return timer.IsNextTime(); });
    EXPECT_EQ(ticks, (std::vector<double>{1.25, 2.5, 3.75, 5.0}));
}

TEST_F(IntervalTest, AskedEveryFrameItTicksAboutOnceASecond) {
    IntervalTime timer(1.0);
    const std::vector<double> ticks = TickTimes(1.0 / 60.0, 60.0, [&] { return timer.IsNextTime(); });
    EXPECT_GE(ticks.size(), 58u);
    EXPECT_LE(ticks.size(), 60u);
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_GE(ticks[i] - ticks[i - 1], 1.0 - 1e-9);
        EXPECT_LE(ticks[i] - ticks[i - 1], 1.0 + 1.0 / 60.0 + 1e-9);
    }
}

TEST_F(IntervalTest, StartIntervalDelaysOnlyTheFirstTickAndForceMakesOneAtOnce) {
    RunFrames(4, 0.5); // game time 2
    IntervalTime timer(0.5, 2.0);
    EXPECT_EQ(TickTimes(0.25, 7.5, [&] { return timer.IsNextTime(); }),
              (std::vector<double>{2.75, 5.0, 7.25}));
    EXPECT_FALSE(timer.IsNextTime());
    timer.ForceNextTime();
    EXPECT_TRUE(timer.IsNextTime());
    EXPECT_FALSE(timer.IsNextTime());
}

TEST_F(IntervalTest, StandsStillWhileTheGameIsPaused) {
    IntervalTime timer(1.0);
    clock.paused = true;
    RunFrames(600, 1.0 / 60.0);
    EXPECT_FALSE(timer.IsNextTime());
    clock.paused = false;
    RunFrames(61, 1.0 / 60.0);
    EXPECT_TRUE(timer.IsNextTime());
}

TEST_F(IntervalTest, HighIntervalFirstAskedLateCatchesUpOnEveryCheck) {
    clock.Advance(10.3);
    HighIntervalTime timer(1.0);
    int catchUp = 0;
    while (timer.IsNextTime())
        ++catchUp;
    EXPECT_EQ(catchUp, 11); // due at 0, 1, ... 10
    EXPECT_DOUBLE_EQ(timer.nextTime, 11.0);
}

TEST_F(IntervalTest, HighIntervalKeepsToWholeMultiplesWhateverTheFrames) {
    clock.Advance(10.25);
    HighIntervalTime timer(1.0);
    while (timer.IsNextTime()) {
    }
    std::vector<double> ticks;
    const double dts[] = {0.25, 0.5, 0.75, 0.5, 1.0, 0.5, 0.25};
    for (double dt : dts) {
        clock.Advance(dt);
        if (timer.IsNextTime())
            ticks.push_back(clock.GameTime());
    }
    EXPECT_EQ(ticks, (std::vector<double>{11.0, 12.25, 13.25, 14.0}));
    EXPECT_DOUBLE_EQ(timer.nextTime, 15.0);

    // Three intervals behind: three ticks in a row, then none until the next multiple.
    clock.Advance(3.0);
    EXPECT_TRUE(timer.IsNextTime());
    EXPECT_TRUE(timer.IsNextTime());
    EXPECT_TRUE(timer.IsNextTime());
    EXPECT_FALSE(timer.IsNextTime());
    EXPECT_DOUBLE_EQ(timer.nextTime, 18.0);
}

TEST_F(IntervalTest, HighIntervalAnswersTrueAtExactlyTheDueTime) {
    HighIntervalTime timer(0.5);
    EXPECT_TRUE(timer.IsNextTime()); // due at 0
    EXPECT_FALSE(timer.IsNextTime());
    RunFrames(2, 0.25);
    EXPECT_TRUE(timer.IsNextTime()); // at 0.5 exactly
}

TEST_F(IntervalTest, RandomIntervalsStayWithinTheirBounds) {
    RandomCenter::Instance().InitState(1234);
    IntervalRandomTime timer(0.5f, 1.5f);
    EXPECT_FALSE(timer.IsNextTime()); // due at 0, and 0 has not passed yet
    clock.Advance(0.01);
    EXPECT_TRUE(timer.IsNextTime());
    EXPECT_TRUE(timer.IsNextTime()); // not re-armed by the plain check

    for (int i = 0; i < 200; ++i) {
        const double now = clock.GameTime();
        timer.RandomNextTime();
        EXPECT_GE(timer.nextTime, now + 0.5);
        EXPECT_LE(timer.nextTime, now + 1.5);
        clock.Advance(0.2);
    }

    // Auto re-arming: gaps between ticks fall between the bounds (plus one frame of lateness).
    const std::vector<double> ticks =
        TickTimes(0.01, clock.GameTime() + 100.0, [&] { return timer.IsAutoNextTime(); });
    ASSERT_GT(ticks.size(), 50u);
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_GE(ticks[i] - ticks[i - 1], 0.5 - 1e-9);
        EXPECT_LE(ticks[i] - ticks[i - 1], 1.5 + 0.01 + 1e-9);
    }
}

} // namespace
