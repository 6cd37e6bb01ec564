#pragma once
// Installs a virtual clock for the length of a test, so no test reads the machine's clock.
#include <gtest/gtest.h>

#include "platform/clock.h"

class VirtualClockTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetActiveClock(&clock); }
    void TearDown() override { platform::SetActiveClock(nullptr); }
    // Runs frames of dt seconds until the game clock has moved by seconds.
    void RunFrames(int frames, double dt) {
        for (int i = 0; i < frames; ++i)
            clock.Advance(dt);
    }
    platform::VirtualClock clock;
};
