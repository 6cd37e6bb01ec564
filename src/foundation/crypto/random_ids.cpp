/*
 * Builds identifiers by drawing table positions from the shared RandomCenter.
 */
#include "foundation/crypto/random_ids.h"

#include "foundation/random_center.h"

namespace HelperFuncs {

std::string CreateRandomIds(int count) {
    std::string out;
    if (count <= 0)
        return out;
    // Leaves out the literal's closing zero: 37 - 1 = 36 characters, at positions 0 to 35.
    constexpr int tableSize = static_cast<int>(sizeof DistinctIdTable) - 1;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out += DistinctIdTable[RandomCenter::Instance().GetIntRange(0, tableSize)];
    return out;
}

} // namespace HelperFuncs
