#pragma once
// Client order identifiers: "{date}-{milliseconds}-{six random digits}-{user id}", for example
// 2024-3-7-1709812345678-482913-1042.
#include <string>

namespace HelperFuncs {

// Milliseconds from 1970-01-01 00:00:00 to the local wall-clock reading of the active clock,
// with the reading taken as if it were UTC (no time-zone conversion), in decimal.
std::string GetTimeStamp();

// Today's local date as yyyy-M-d (no leading zeros), GetTimeStamp(), a random integer from
// 100000 to 999999 (excluded) and the user id, joined by "-".
std::string GenerateOrderId(int userId);

} // namespace HelperFuncs
