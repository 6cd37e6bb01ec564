#pragma once
// The date-time text stored in saves: "YYYY-MM-DD HH:MM:SS" in local time. It reads back with
// second precision whatever the locale.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int dayOfWeek = 4; // 0 = Sunday
    int dayOfYear = 0; // 0-based
};

LocalDateTime ToLocal(double unixTime);
// Local calendar fields to Unix seconds (DST resolved by the C library).
double FromLocal(const LocalDateTime& t);

std::string FormatDateTime(double unixTime);
// Writes the 19 characters plus a terminating NUL into out (no allocation).
void FormatDateTime(double unixTime, char (&out)[20]);
// Empty when text is not of the form above or names an impossible date.
std::optional<double> ParseDateTime(std::string_view text);

// Now, as text, on the active clock.
std::string NowText();
// Parses a stored stamp; a stamp that does not parse counts as now (no time away) and is logged
// as a warning naming what.
double ParseStampOrNow(std::string_view text, std::string_view what);

} // namespace platform
