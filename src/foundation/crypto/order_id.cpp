/*
 * Builds time stamps and order identifiers from the active clock's local reading. The calendar
 * fields are turned back into a day count by hand, which leaves the time-zone offset inside the
 * number.
 */
#include "foundation/crypto/order_id.h"

#include <cmath>
#include <cstdint>

#include "foundation/random_center.h"
#include "platform/clock.h"
#include "platform/datetime.h"

namespace {

// Days from 1970-01-01 to a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so a leap day falls at the end of its year. For 2024-03-07 era
    // is 5, yoe 24, doy 6 and doe 8772, and the result is 19789.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::int64_t LocalReadingMilliseconds(double unixTime) {
    platform::LocalDateTime l = platform::ToLocal(unixTime);
    std::int64_t seconds =
        DaysFromCivil(l.year, static_cast<unsigned>(l.month), static_cast<unsigned>(l.day)) * 86400 +
        l.hour * 3600 + l.minute * 60 + l.second;
    double fraction = unixTime - std::floor(unixTime);
    // A fraction such as .9996 rounds to 1000 and carries into the seconds.
    return seconds * 1000 + static_cast<std::int64_t>(std::llround(fraction * 1000.0));
}

} // namespace

namespace HelperFuncs {

std::string GetTimeStamp() {
    return std::to_string(LocalReadingMilliseconds(platform::ActiveClock().UnixTime()));
}

std::string GenerateOrderId(int userId) {
    // One clock reading serves both the date and the milliseconds, so they cannot disagree across
    // midnight.
    double now = platform::ActiveClock().UnixTime();
    platform::LocalDateTime l = platform::ToLocal(now);
    std::string date = std::to_string(l.year) + "-" + std::to_string(l.month) + "-" + std::to_string(l.day);
    int random = RandomCenter::Instance().GetIntRange(100000, 999999);
    return date + "-" + std::to_string(LocalReadingMilliseconds(now)) + "-" + std::to_string(random) + "-" +
           std::to_string(userId);
}

} // namespace HelperFuncs
