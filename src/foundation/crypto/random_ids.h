#pragma once
// Random identifiers from the shared random generator (not cryptographic).
#include <string>

namespace HelperFuncs {

inline constexpr char DistinctIdTable[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// count characters drawn uniformly from DistinctIdTable; empty for count 0 or less.
std::string CreateRandomIds(int count);

} // namespace HelperFuncs
