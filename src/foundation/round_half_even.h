#pragma once
// The one rounding rule of the economy: to the nearest whole number, and a value exactly halfway
// between two goes to the even one (2.5 gives 2, 3.5 gives 4, -2.5 gives -2). It does not depend
// on the floating-point rounding mode of the thread.
#include <cmath>
#include <limits>
#include <stdexcept>

inline double RoundHalfEven(double value) {
    if (!std::isfinite(value))
        return value;
    const double below = std::floor(value);
    const double fraction = value - below; // exact: both share the value's binary exponent range
    if (fraction < 0.5)
        return below;
    if (fraction > 0.5)
        return below + 1.0;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

// Rounds to `decimals` places (0 to 15): scaled by 10^decimals, rounded as above, scaled back.
// A value too large to carry that many decimals is returned as it is.
inline double RoundHalfEven(double value, int decimals) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals <= 0)
        return RoundHalfEven(value);
    if (decimals > 15)
        decimals = 15;
    if (!(std::fabs(value) < 1e16))
        return value;
    const double power = kPowers[decimals];
    return RoundHalfEven(value * power) / power;
}

// RoundHalfEven as a 32-bit integer; a result outside that range (or not a number) is an error.
inline int RoundHalfEvenToInt32(double value) {
    const double rounded = RoundHalfEven(value);
    if (!(rounded >= static_cast<double>(std::numeric_limits<int>::min()) &&
          rounded <= static_cast<double>(std::numeric_limits<int>::max())))
        throw std::overflow_error("Value was either too large or too small for an Int32.");
    return static_cast<int>(rounded);
}
