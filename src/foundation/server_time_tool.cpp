/*
 * Derives server time by adding the real time passed since a base was stored to that base. Two
 * independent pairs of base and clock reading, one for server time and one for login, are shared
 * by all callers. Until a pair is set, its base is zero and the result is just the real-time
 * clock's reading.
 */
#include "foundation/server_time_tool.h"

#include <chrono>
#include <cmath>

#include "foundation/round_half_even.h"
#include "platform/clock.h"

namespace {
double RealNow() {
    return platform::ActiveClock().RealtimeSinceStartup();
}
} // namespace

void ServerTimeTool::Set(double seconds) {
    // Skipping an unchanged value keeps the old clock reading: a base of 1000 taken 30 seconds ago
    // still reads 1030, not 1000 again.
    if (seconds > 0 && seconds != serverTimeSpanSeconds) {
        serverTimeSpanSeconds = seconds;
        realtimeSinceStartup = RealNow();
    }
}

double ServerTimeTool::realDeltaTimeSinceStartup() {
    return RealNow() - realtimeSinceStartup;
}

double ServerTimeTool::ServerTimeSpanSeconds() {
    return serverTimeSpanSeconds + realDeltaTimeSinceStartup();
}

int ServerTimeTool::ServerTimeSpanSecondsInt32() {
    return RoundHalfEvenToInt32(ServerTimeSpanSeconds());
}

void ServerTimeTool::SetLogin(double seconds) {
    serverLoginTimeSpanSeconds = seconds;
    realtimeLoginSinceStartup = RealNow();
}

double ServerTimeTool::realDeltaLoginTimeSinceStartup() {
    return RealNow() - realtimeLoginSinceStartup;
}

double ServerTimeTool::ServerLoginTimeSpanSeconds() {
    return serverLoginTimeSpanSeconds + realDeltaLoginTimeSinceStartup();
}

platform::LocalDateTime ServerTimeTool::TimeSpanToDateTime(long long seconds) {
    return platform::ToLocal(static_cast<double>(seconds));
}

platform::LocalDateTime ServerTimeTool::ServerTimeToLocalDateTime() {
    using namespace std::chrono;
    const auto moment =
        sys_seconds(seconds(static_cast<long long>(platform::CalendarSeconds(ServerTimeSpanSeconds()))));
    // Rounds down to midnight UTC, so the remainder is a time within the day.
    const auto day = floor<days>(moment);
    const year_month_day date(day);
    const hh_mm_ss time(moment - day);
    platform::LocalDateTime t;
    t.year = static_cast<int>(date.year());
    t.month = static_cast<int>(static_cast<unsigned>(date.month()));
    t.day = static_cast<int>(static_cast<unsigned>(date.day()));
    t.hour = static_cast<int>(time.hours().count());
    t.minute = static_cast<int>(time.minutes().count());
    t.second = static_cast<int>(time.seconds().count());
    // Sunday is 0 and Saturday 6.
    t.dayOfWeek = static_cast<int>(weekday(day).c_encoding());
    // Counted from zero: 1 January gives 0.
    t.dayOfYear = static_cast<int>((day - sys_days(date.year() / January / 1)).count());
    return t;
}
