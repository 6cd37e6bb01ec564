/*
 * Keeps the numbers not yet drawn in a vector and removes one at random per call.
 */
#include "foundation/random_idxs.h"

#include <stdexcept>

#include "foundation/random_center.h"

void RandomIdxs::Reset(int count) {
    ranIdxs.clear();
    for (int i = 0; i < count; ++i)
        ranIdxs.push_back(i);
}

int RandomIdxs::GetValue() {
    if (ranIdxs.empty())
        throw std::out_of_range("RandomIdxs::GetValue on an empty pool; call Reset first");
    idxTemp = RandomCenter::Instance().GetIntRange(0, static_cast<int>(ranIdxs.size()));
    valueTemp = ranIdxs[static_cast<std::size_t>(idxTemp)];
    // Erasing closes the gap: index 1 of {0, 1, 2} leaves {0, 2}.
    ranIdxs.erase(ranIdxs.begin() + idxTemp);
    return valueTemp;
}
