/*
 * Brings a double into the 32-bit int range before casting it: 3.9 gives 3, -3.9 gives -3 and 3e9
 * gives 2147483647.
 */
#include "net/commodity.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace NetWork {

int Commodity::Truncated(double value) {
    // NaN has to go first: it fails both bound tests below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<int>(t);
}

} // namespace NetWork
