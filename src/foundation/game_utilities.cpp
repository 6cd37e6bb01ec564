#include "foundation/game_utilities.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "foundation/number_text.h"
#include "foundation/round_half_even.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/ui.h"

namespace {

// 1000^(i+1) for the 30 steps; these literals are exactly what pow(1000, i + 1) gives in double,
// and dividing by the power (not step by step) keeps every step free of accumulated error.
constexpr std::array<double, 30> kStepFactor = {1e3,  1e6,  1e9,  1e12, 1e15, 1e18, 1e21, 1e24, 1e27, 1e30,
                                                1e33, 1e36, 1e39, 1e42, 1e45, 1e48, 1e51, 1e54, 1e57, 1e60,
                                                1e63, 1e66, 1e69, 1e72, 1e75, 1e78, 1e81, 1e84, 1e87, 1e90};

// tenths / 10 in general form: "12.3", or "12" when the tenth is 0. That is the shortest text of
// the double nearest tenths / 10, which is what the division by 10 leaves.
std::size_t WriteTenths(long long tenths, char* out) {
    std::size_t n = WriteInteger(tenths / 10, out);
    if (const long long digit = tenths % 10; digit != 0) {
        out[n++] = '.';
        out[n++] = static_cast<char>('0' + digit);
    }
    return n;
}

// A finite value from 1000 on as "1.20e6". to_chars rounds the exact binary value to three
// digits with halves to even and carries a mantissa rounded up to 10 into the exponent
// (999999 gives "1.00e+06"), so the mantissa is always from 1.00 to 9.99; the exponent's sign
// and padding are dropped.
std::size_t WriteScientific(double input, char* out) {
    char raw[kNumberTextMax];
    const auto result = std::to_chars(raw, raw + sizeof raw, input, std::chars_format::scientific, 2);
    const char* e = raw;
    while (e < result.ptr && *e != 'e')
        ++e;
    std::size_t n = static_cast<std::size_t>(e - raw);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = raw[i];
    out[n++] = 'e';
    const char* digit = e + 1;
    if (digit < result.ptr && (*digit == '+' || *digit == '-')) {
        if (*digit == '-')
            out[n++] = '-';
        ++digit;
    }
    while (digit + 1 < result.ptr && *digit == '0')
        ++digit;
    for (; digit < result.ptr; ++digit)
        out[n++] = *digit;
    return n;
}

} // namespace

std::string_view GameUtilities::Currencies::Convert(double input, Text& out) {
    char buffer[kNumberTextMax + 4];
    std::size_t n = 0;
    out.Clear();
    if (input < 1000.0) {
        n = WriteGeneral(RoundHalfEven(input), buffer);
        out.Append({buffer, n});
        return out;
    }
    if (notation == Notation::Scientific) {
        n = std::isfinite(input) ? WriteScientific(input, buffer) : WriteGeneral(input, buffer);
        out.Append({buffer, n});
        return out;
    }
    for (std::size_t i = 0; i < kStepFactor.size(); ++i) {
        const double s = input / kStepFactor[i];
        if (s < 1000.0) {
            // The test above is made before rounding, so 999.96K stays in K as "1000K".
            if (s < 100.0)
                n = WriteTenths(static_cast<long long>(RoundHalfEven(s * 10.0)), buffer);
            else
                n = WriteInteger(static_cast<long long>(RoundHalfEven(s)), buffer);
            out.Append({buffer, n});
            out.Append(format[i]);
            return out;
        }
    }
    // Past the last suffix (and not a number): the count of 10^90, unrounded.
    n = WriteGeneral(input / kStepFactor[29], buffer);
    out.Append({buffer, n});
    return out;
}

std::string GameUtilities::Currencies::Convert(double input) {
    Text text;
    return std::string(Convert(input, text));
}

void GameUtilities::String::ToText(platform::Text& label, std::string_view content) {
    label.SetText(content);
}

void GameUtilities::String::ToText(std::string& labelText, std::string_view content) {
    labelText.assign(content);
}

std::string GameUtilities::DateTime::Convert(int second) {
    // Integer division and remainder truncate toward zero, so a negative count stays negative in
    // every unit.
    const int days = second / 86400;
    const int hours = (second % 86400) / 3600;
    const int minutes = (second % 3600) / 60;
    const int seconds = second % 60;
    char buffer[2 * kNumberTextMax];
    std::size_t n = 0;
    auto put = [&](int value, char unit) {
        n += WriteInteger(value, buffer + n);
        buffer[n++] = unit;
    };
    if (second >= 86400) {
        put(days, 'd');
        if (hours >= 1)
            put(hours, 'h');
    } else if (second % 86400 >= 3600) {
        put(hours, 'h');
        if (minutes >= 1)
            put(minutes, 'm');
    } else if (second % 3600 >= 60) {
        put(minutes, 'm');
        if (seconds >= 1)
            put(seconds, 's');
    } else {
        put(seconds, 's');
    }
    return std::string(buffer, n);
}

int GameUtilities::DateTime::Offline(std::string_view dateTime) {
    if (dateTime.empty())
        return 0;
    const double now = platform::ActiveClock().UnixTime();
    const double then = platform::ParseStampOrNow(dateTime, "a saved date-time");
    // Stamps are whole seconds from year 0000 to 9999, so the difference can exceed an int only
    // for a stamp centuries away; such a stamp counts as the farthest time an int can say.
    const double seconds = RoundHalfEven(now - then);
    if (seconds > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (seconds < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(seconds);
}

const char* GameUtilities::String::Plural(long long count, const char* one, const char* many) {
    return count == 1 || count == -1 ? one : many;
}
