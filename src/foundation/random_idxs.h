#pragma once
// Draws without replacement: after Reset(count), count calls of GetValue give a random
// permutation of 0 ... count - 1.
#include <vector>

class RandomIdxs {
public:
    void Reset(int count);
    // A value not drawn since the last Reset, removed from the pool. Drawing from an empty pool
    // is a caller error: std::out_of_range.
    int GetValue();

    std::vector<int> ranIdxs;
    int idxTemp = 0;
    int valueTemp = 0;
};
