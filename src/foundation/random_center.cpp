/*
 * Feeds every draw from one shared generator, so each call moves the sequence on for all later
 * callers. After InitState, the same draws come back only if the calls are made in the same order.
 */
#include "foundation/random_center.h"

#include <algorithm>
#include <unordered_set>

RandomCenter::RandomCenter() {
    std::random_device entropy;
    std::seed_seq seed{entropy(), entropy(), entropy(), entropy()};
    generator.seed(seed);
}

void RandomCenter::InitState(int seed) {
    generator.seed(static_cast<std::uint32_t>(seed));
}

float RandomCenter::GetRandom() {
    // 24 random bits over 2^24 - 1 steps: every value is a float exactly and both ends occur.
    constexpr float kSteps = 16777215.0f;
    // The shift keeps the top 24 of 32 bits, 0 to 16777215, so the largest gives exactly 1.
    return static_cast<float>(generator() >> 8) / kSteps;
}

float RandomCenter::GetFloatRange(float min, float max) {
    const float value = min + (max - min) * GetRandom();
    // Rounding of the product must not step outside the range.
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

int RandomCenter::GetIntRange(int min, int max) {
    if (max <= min)
        return min;
    // This distribution includes both ends, hence max - 1: for 0 and 3 it picks 0, 1 or 2.
    std::uniform_int_distribution<long long> pick(min, static_cast<long long>(max) - 1);
    return static_cast<int>(pick(generator));
}

std::vector<int> RandomCenter::GetRandomList(int min, int max, int count) {
    std::vector<int> list;
    const long long span = static_cast<long long>(max) - min;
    if (count < span) {
        std::unordered_set<int> drawn;
        // Repeats are drawn again, which grows frequent as count nears span; the cap bounds the
        // loop.
        for (int draws = 0; static_cast<long long>(list.size()) < count && draws < 100000; ++draws) {
            const int value = GetIntRange(min, max);
            if (drawn.insert(value).second)
                list.push_back(value);
        }
        return list;
    }
    if (span > 0) {
        list.reserve(static_cast<std::size_t>(span));
        for (long long v = min; v < max; ++v)
            list.push_back(static_cast<int>(v));
    }
    return list;
}
