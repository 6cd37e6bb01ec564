/*
 * Derives elapsed time from the steady clock and wall time from the system clock plus an offset,
 * and holds the process-wide active clock.
 */
#include "platform/clock.h"

#include <chrono>

namespace platform {

static double MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

RealClock::RealClock() : startMonotonic(MonotonicSeconds()) {}

double RealClock::RealtimeSinceStartup() const {
    return MonotonicSeconds() - startMonotonic;
}

double RealClock::UnixTime() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count() + wallOffset;
}

void RealClock::SetUnixTime(double t) {
    // UnixTime already includes the old offset: with offset 5, reading 105 and t 200, it becomes
    // 100.
    wallOffset += t - UnixTime();
}

static Clock* g_active = nullptr;

Clock& ActiveClock() {
    static RealClock fallback;
    return g_active ? *g_active : fallback;
}

void SetActiveClock(Clock* clock) {
    g_active = clock;
}

} // namespace platform
