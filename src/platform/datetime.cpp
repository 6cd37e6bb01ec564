/*
 * Turns Unix seconds into local calendar fields and a fixed-width text, and reads such text back.
 * Going out, a time is first brought into the calendar's span, then split by the C library, then
 * printed with its UTC offset. Coming in, text with an offset is computed by plain calendar
 * arithmetic, independent of the machine's time zone, while text without one goes through the C
 * library's local time. The current time comes from the active clock.
 */
#include "platform/datetime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/clock.h"
#include "platform/log.h"

namespace platform {

double CalendarSeconds(double unixTime) {
    // NaN has to go first: it compares false with both bounds, so clamp would hand it on to the
    // cast in ToLocal.
    if (std::isnan(unixTime))
        return 0.0;
    // Rounding down keeps times before 1970 in the second they lie in: -0.5 becomes -1, where a
    // bare cast would give 0.
    return std::clamp(std::floor(unixTime), kEarliestCalendarSecond, kLatestCalendarSecond);
}

LocalDateTime ToLocal(double unixTime) {
    std::time_t t = static_cast<std::time_t>(CalendarSeconds(unixTime));
    std::tm tm{};
    localtime_r(&t, &tm);
    const int offset = static_cast<int>(tm.tm_gmtoff);
    const int year = tm.tm_year + 1900;
    // East of UTC the last hours of 9999 are already 10000, west of it the first of 0001 are 0000.
    if (year > 9999)
        return LocalDateTime{9999, 12, 31, 23, 59, 59, 5, 364, offset}; // a Friday
    if (year < 1)
        return LocalDateTime{1, 1, 1, 0, 0, 0, 1, 0, offset}; // a Monday
    return LocalDateTime{year,      tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                         tm.tm_sec, tm.tm_wday,    tm.tm_yday, offset};
}

double FromLocal(const LocalDateTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // A negative value makes mktime work out for itself whether daylight saving time applies on
    // that date.
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm));
}

void FormatDateTime(double unixTime, char (&out)[26]) {
    LocalDateTime l = ToLocal(unixTime);
    // The sign is printed separately, so hours and minutes come from the absolute value: -12600
    // gives "-0330".
    const int offset = l.utcOffset < 0 ? -l.utcOffset : l.utcOffset;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d %c%02d%02d", l.year % 10000, l.month, l.day,
                  l.hour, l.minute, l.second, l.utcOffset < 0 ? '-' : '+', (offset / 3600) % 100,
                  (offset / 60) % 60);
    std::memcpy(out, buf, 25);
    out[25] = '\0';
}

std::string FormatDateTime(double unixTime) {
    char buf[26];
    FormatDateTime(unixTime, buf);
    return std::string(buf, 25);
}

// Reads n decimal digits from position at. It does not check the length, so the caller must have
// made sure that at + n lies within s.
static bool Digits(std::string_view s, std::size_t at, std::size_t n, int& out) {
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// Days from 1970-01-01 to the given date of the Gregorian calendar.
static long long DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, which puts the leap day at the very end: January and February
    // belong to the year before.
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years, or 146097 days, and 719468 moves day zero to 1970-01-01. That date
    // gives era 4, year 369 and day 306, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

std::optional<double> ParseDateTime(std::string_view s) {
    // The length is tested first, since the fixed positions read here and below exist only in text
    // of 19 or 25 characters.
    if ((s.size() != 19 && s.size() != 25) || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' ||
        s[16] != ':')
        return std::nullopt;
    LocalDateTime t;
    if (!Digits(s, 0, 4, t.year) || !Digits(s, 5, 2, t.month) || !Digits(s, 8, 2, t.day) ||
        !Digits(s, 11, 2, t.hour) || !Digits(s, 14, 2, t.minute) || !Digits(s, 17, 2, t.second))
        return std::nullopt;
    // February has 29 here; the leap year test below then refuses the 29th in years such as 1900.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > kDays[t.month - 1] || t.hour > 23 ||
        t.minute > 59 || t.second > 59)
        return std::nullopt;
    bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    if (t.month == 2 && t.day == 29 && !leap)
        return std::nullopt;
    if (s.size() == 19)
        return FromLocal(t); // an old stamp: local time, as the C library resolves it
    int offsetHours = 0, offsetMinutes = 0;
    if (s[19] != ' ' || (s[20] != '+' && s[20] != '-') || !Digits(s, 21, 2, offsetHours) ||
        !Digits(s, 23, 2, offsetMinutes) || offsetHours > 14 || offsetMinutes > 59)
        return std::nullopt;
    // The sign covers hours and minutes together, and UTC is local time minus the offset: 01:00:00
    // +0100 is 00:00:00 UTC.
    const long long offset = (s[20] == '-' ? -1 : 1) * (offsetHours * 3600LL + offsetMinutes * 60LL);
    const long long local =
        DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600LL + t.minute * 60LL + t.second;
    return static_cast<double>(local - offset);
}

std::string NowText() {
    return FormatDateTime(ActiveClock().UnixTime());
}

double ParseStampOrNow(std::string_view text, std::string_view what) {
    // This tests whether a value is present, not the value itself, so a stamp of exactly 1970
    // (0.0) is still accepted.
    if (auto t = ParseDateTime(text))
        return *t;
    std::string line =
        "Unreadable date-time \"" + LogSafe(text) + "\" in " + std::string(what) + "; counting it as now";
    LogLine(LogLevel::Warning, line);
    return ActiveClock().UnixTime();
}

} // namespace platform
