#pragma once
// Server time in seconds since 1970-01-01 UTC: a base set once at start and advanced by the
// monotonic real-time clock, so request stamps and order windows do not jump when the player
// changes the device clock during a run.
#include "platform/datetime.h"

struct ServerTimeTool {
    // Takes seconds as the new base, read against the real-time clock now. Zero, negative and
    // unchanged values are ignored.
    static void Set(double seconds);
    static double ServerTimeSpanSeconds();
    // Rounded to the nearest second, halves to even; std::overflow_error outside the int range.
    static int ServerTimeSpanSecondsInt32();
    // Real time passed since the base was set.
    static double realDeltaTimeSinceStartup();

    // The same for the login time, taken whatever the value.
    static void SetLogin(double seconds);
    static double ServerLoginTimeSpanSeconds();
    static double realDeltaLoginTimeSinceStartup();

    // The local date and time of a count of seconds since 1970 UTC.
    static platform::LocalDateTime TimeSpanToDateTime(long long seconds);
    // The calendar fields of server time in UTC (not converted to local time).
    static platform::LocalDateTime ServerTimeToLocalDateTime();

private:
    static inline double serverTimeSpanSeconds = 0.0;
    static inline double realtimeSinceStartup = 0.0;
    static inline double serverLoginTimeSpanSeconds = 0.0;
    static inline double realtimeLoginSinceStartup = 0.0;
};
