#pragma once
// Day counting. Days are 86400-second spans from the 1970 epoch, so for Unix times they change at
// midnight UTC.
namespace HelperFuncs {

inline constexpr float hour_sec = 3600.0f;
inline constexpr float day_sec = 86400.0f;

// offset plus today's day of the year (1 on 1 January) on the active clock's local date; just
// offset on the last day of the year.
int GetDaysInYear(int offset);
// Whole days in s seconds, truncated toward zero.
long long GetDayBySeconds(long long s);
long long GetDayInterval(long long a, long long b);
bool IsSameDay(long long a, long long b);

} // namespace HelperFuncs
