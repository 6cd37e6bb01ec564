/*
 * Counts days in two unrelated ways: from the active clock's local calendar date, and by cutting
 * plain second counts into fixed spans, where no time zone plays a part.
 */
#include "foundation/helper_funcs_date.h"

#include "platform/clock.h"
#include "platform/datetime.h"

namespace HelperFuncs {

int GetDaysInYear(int offset) {
    const platform::LocalDateTime today = platform::ToLocal(platform::ActiveClock().UnixTime());
    const bool leap = (today.year % 4 == 0 && today.year % 100 != 0) || today.year % 400 == 0;
    const int length = leap ? 366 : 365;
    const int dayOfYear = today.dayOfYear + 1;
    // Day 365, or 366 in a leap year, adds nothing.
    return dayOfYear >= length ? offset : offset + dayOfYear;
}

long long GetDayBySeconds(long long s) {
    return s / 86400;
}

long long GetDayInterval(long long a, long long b) {
    const long long d = GetDayBySeconds(a) - GetDayBySeconds(b);
    return d < 0 ? -d : d;
}

bool IsSameDay(long long a, long long b) {
    return GetDayInterval(a, b) == 0;
}

} // namespace HelperFuncs
