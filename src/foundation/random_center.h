#pragma once
// The one random generator every draw of the game shares.
#include <cstdint>
#include <random>
#include <vector>

#include "foundation/c_singleton.h"

class RandomCenter : public CSingleton<RandomCenter> {
public:
    // Seeded from the system's entropy source, so two devices started in the same millisecond
    // still draw different player ids and nonces.
    RandomCenter();

    // Reseeds: the same seed gives the same draws again (tests rely on it).
    void InitState(int seed);
    // A float from 0 to 1, both included.
    float GetRandom();
    // A float from min to max, both included.
    float GetFloatRange(float min, float max);
    // An int from min to max - 1; min when max <= min.
    int GetIntRange(int min, int max);
    // count distinct ints from [min, max) in the order drawn when count < max - min (shorter if
    // 100000 draws did not find that many); otherwise every int from min to max - 1 in order.
    std::vector<int> GetRandomList(int min, int max, int count);

private:
    std::mt19937 generator;
};
