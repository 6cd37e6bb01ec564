/*
 * Answers, by comparing the game clock with a stored due time, whether periodic work should run
 * now. The timers differ in how they re-arm: from the moment of the tick, from the previous due
 * time, or after a random wait drawn from RandomCenter.
 */
#include "foundation/interval_time.h"

#include "foundation/random_center.h"
#include "platform/clock.h"

namespace {
double Now() {
    return platform::ActiveClock().GameTime();
}
} // namespace

IntervalTime::IntervalTime(double interval) : interval(interval), nextTime(Now() + interval) {}

IntervalTime::IntervalTime(double start_interval, double interval)
    : interval(interval), nextTime(Now() + start_interval) {}

bool IntervalTime::IsNextTime() {
    const double now = Now();
    if (nextTime < now) {
        nextTime = now + interval;
        return true;
    }
    return false;
}

bool HighIntervalTime::IsNextTime() {
    const double now = Now();
    // With interval 2 and nextTime 0, checks at time 5 tick three times, moving nextTime to 2, 4
    // and 6.
    if (now - nextTime >= 0) {
        // now + interval - (now - nextTime), written so no rounding moves the anchor.
        nextTime += interval;
        return true;
    }
    return false;
}

void IntervalRandomTime::RandomNextTime() {
    nextTime = Now() + RandomCenter::Instance().GetFloatRange(time.x, time.y);
}

bool IntervalRandomTime::IsAutoNextTime() {
    if (nextTime < Now()) {
        RandomNextTime();
        return true;
    }
    return false;
}

bool IntervalRandomTime::IsNextTime() const {
    return nextTime < Now();
}
