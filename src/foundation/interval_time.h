#pragma once
// Small timers that pace periodic work on the game clock (they stand still while it is paused).
// Each check is a comparison and, on a tick, one addition.
#include "platform/math.h"

// Ticks once an interval has passed since the last tick; the schedule restarts from the moment
// of the tick, so late ticks drift.
class IntervalTime {
public:
    explicit IntervalTime(double interval);
    // The first tick after start_interval, then every interval.
    IntervalTime(double start_interval, double interval);
    // True when the due time has passed (strictly); then due again one interval from now.
    bool IsNextTime();
    // Makes the next IsNextTime answer true.
    void ForceNextTime() { nextTime = 0; }

    double interval;
    double nextTime;
};

// Ticks on whole multiples of the interval from its first due time: a caller that falls behind
// gets a tick on each check until it has caught up, so the cadence does not drift.
class HighIntervalTime {
public:
    explicit HighIntervalTime(double interval) : interval(interval) {}
    bool IsNextTime();

    double interval;
    double nextTime = 0;
};

// Ticks after a random interval between time.x and time.y (both included).
class IntervalRandomTime {
public:
    IntervalRandomTime(float x, float y) : time{x, y} {}
    // Due again a new random interval from now.
    void RandomNextTime();
    // True when due; then re-armed with a new random interval.
    bool IsAutoNextTime();
    // True when due; stays due until RandomNextTime.
    bool IsNextTime() const;

    platform::Vec2 time;
    double nextTime = 0;
};
