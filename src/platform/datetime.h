#pragma once
// The date-time text stored in saves: "YYYY-MM-DD HH:MM:SS +HHMM", local time with its offset from
// UTC, so that it names one moment even in the hour that repeats when daylight saving time ends.
// It reads back with second precision whatever the locale. Stamps written before the offset was
// added ("YYYY-MM-DD HH:MM:SS") still read, as local time.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int dayOfWeek = 4; // 0 = Sunday
    int dayOfYear = 0; // 0-based
    int utcOffset = 0; // seconds east of UTC in force at that moment
};

// The span of seconds of the four-digit years: 0001-01-01 00:00:00 to 9999-12-31 23:59:59 UTC.
// In local time a moment near either end may fall outside those years; ToLocal then gives the
// first or last second of them (0001-01-01 00:00:00, 9999-12-31 23:59:59), so a text always
// has four-digit years and shows every date of them.
inline constexpr double kEarliestCalendarSecond = -62135596800.0;
inline constexpr double kLatestCalendarSecond = 253402300799.0;
// Whole seconds inside that span: NaN counts as 1970, anything beyond an end (the infinities
// included) as that end. Every conversion to calendar fields goes through it, since a cast of a
// number outside time_t's range is undefined.
double CalendarSeconds(double unixTime);

LocalDateTime ToLocal(double unixTime);
// Local calendar fields to Unix seconds (DST resolved by the C library).
double FromLocal(const LocalDateTime& t);

std::string FormatDateTime(double unixTime);
// Writes the 25 characters plus a terminating NUL into out (no allocation).
void FormatDateTime(double unixTime, char (&out)[26]);
// Empty when text is of neither form above or names an impossible date or offset.
std::optional<double> ParseDateTime(std::string_view text);

// Now, as text, on the active clock.
std::string NowText();
// Parses a stored stamp; a stamp that does not parse counts as now (no time away) and is logged
// as a warning naming what.
double ParseStampOrNow(std::string_view text, std::string_view what);

} // namespace platform
