// The shared random generator and what draws from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <vector>

#include "foundation/c_singleton.h"
#include "foundation/colors.h"
#include "foundation/helper_funcs_math.h"
#include "foundation/random_center.h"
#include "foundation/random_idxs.h"

namespace {

// Checks the one generator every fixture test shares, then the index pool, colour picker and
// circle helpers built on it. SetUp reseeds before each test, so the statistical checks see the
// same draws on every run and do not depend on test order. Exact results are asserted where bounds
// or counts fix them, and wide sampling limits elsewhere. The singleton itself is tested on a
// separate type that counts its own constructions.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { random().InitState(20260510); }
    static RandomCenter& random() { return RandomCenter::Instance(); }
};

// The static count outlives the instance, so nothing else may call Instance on this type before
// the test expects zero.
struct Made : CSingleton<Made> {
    Made() { ++count; }
    static inline int count = 0;
    int value = 0;
};

TEST(CSingleton, MadeOnFirstUseAndTheSameAfterwards) {
    EXPECT_EQ(Made::count, 0);
    Made& a = Made::Instance();
    EXPECT_EQ(Made::count, 1);
    a.value = 7;
    EXPECT_EQ(&Made::Instance(), &a);
    EXPECT_EQ(Made::Instance().value, 7);
    EXPECT_EQ(Made::count, 1);
}

TEST_F(RandomTest, TheSameSeedGivesTheSameDraws) {
    std::vector<int> first, second;
    for (int i = 0; i < 50; ++i)
        first.push_back(random().GetIntRange(0, 1'000'000));
    // Rewinds the sequence; without it the second list would continue from the fifty-first draw.
    random().InitState(20260510);
    for (int i = 0; i < 50; ++i)
        second.push_back(random().GetIntRange(0, 1'000'000));
    EXPECT_EQ(first, second);
    random().InitState(7);
    EXPECT_NE(random().GetIntRange(0, 1'000'000), first[0]);
}

TEST_F(RandomTest, IntRangeLeavesOutItsUpperBound) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = random().GetIntRange(-2, 3);
        EXPECT_GE(v, -2);
        EXPECT_LT(v, 3);
        seen.insert(v);
    }
    // Set equality proves both that no value is missing and that 3 never appears.
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));

    int highest = 0;
    for (int i = 0; i < 200000; ++i)
        highest = std::max(highest, random().GetIntRange(999990, 999999));
    EXPECT_EQ(highest, 999998);

    int low = 20000, high = 0;
    // Ten draws per possible value on average leave each end about a 1 in 22,000 chance of being
    // missed, and the fixed seed keeps the outcome repeatable.
    for (int i = 0; i < 100000; ++i) {
        const int id = random().GetIntRange(10000, 20000);
        low = std::min(low, id);
        high = std::max(high, id);
    }
    EXPECT_EQ(low, 10000);
    EXPECT_EQ(high, 19999);

    // An empty range gives its lower bound instead of failing.
    EXPECT_EQ(random().GetIntRange(5, 5), 5);
}

TEST_F(RandomTest, FloatDrawsIncludeBothEnds) {
    // Each tracker starts at the opposite end, so early draws replace it.
    float lowest = 1, highest = 0;
    double sum = 0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        const float v = random().GetRandom();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        sum += v;
    }
    // The mean of 200,000 uniform draws strays by roughly 0.0006, so 0.01 catches bias without
    // tripping on chance.
    EXPECT_NEAR(sum / n, 0.5, 0.01);
    // About 200 draws should fall below 0.001; the exact ends are allowed but need not turn up.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);

    for (int i = 0; i < 10000; ++i) {
        const float v = random().GetFloatRange(-3.5f, 12.25f);
        ASSERT_GE(v, -3.5f);
        ASSERT_LE(v, 12.25f);
    }
    EXPECT_EQ(random().GetFloatRange(2.0f, 2.0f), 2.0f);
    // Swapped bounds are accepted and still give a value between the two.
    const float reversed = random().GetFloatRange(5.0f, 1.0f);
    EXPECT_GE(reversed, 1.0f);
    EXPECT_LE(reversed, 5.0f);
}

TEST_F(RandomTest, RandomListDrawsDistinctValuesOrGivesTheWholeRangeInOrder) {
    EXPECT_EQ(random().GetRandomList(0, 5, 5), (std::vector<int>{0, 1, 2, 3, 4}));
    // A count above the width is cut to the five values that exist, while a reversed range below
    // gives nothing.
    EXPECT_EQ(random().GetRandomList(0, 5, 9), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(random().GetRandomList(-2, 1, 3), (std::vector<int>{-2, -1, 0}));
    EXPECT_TRUE(random().GetRandomList(5, 0, 3).empty());
    EXPECT_TRUE(random().GetRandomList(3, 3, 0).empty());
    EXPECT_TRUE(random().GetRandomList(0, 5, 0).empty());

    for (int round = 0; round < 50; ++round) {
        const std::vector<int> three = random().GetRandomList(0, 5, 3);
        ASSERT_EQ(three.size(), 3u);
        EXPECT_EQ(std::set<int>(three.begin(), three.end()).size(), 3u);
        for (int v : three) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, 5);
        }
    }
    // Drawn order, not sorted: over many lists some come out of order.
    bool unsorted = false;
    // Ten distinct values come out sorted by chance once in 3,628,800 lists, so one unsorted list
    // normally ends the loop at once.
    for (int round = 0; round < 20 && !unsorted; ++round) {
        const std::vector<int> list = random().GetRandomList(0, 100, 10);
        unsorted = !std::is_sorted(list.begin(), list.end());
    }
    EXPECT_TRUE(unsorted);
}

TEST_F(RandomTest, RandomListGivesUpAfterAHundredThousandDraws) {
    // The request is smaller than the range, so values are drawn at random and repeats use up the
    // draw limit. 100,000 draws from 200,000 values leave about 78,700 distinct ones, well inside
    // both limits below.
    const std::vector<int> list = random().GetRandomList(0, 200000, 150000);
    EXPECT_LT(list.size(), 100001u);
    EXPECT_GT(list.size(), 50000u);
    EXPECT_EQ(std::set<int>(list.begin(), list.end()).size(), list.size());
}

TEST_F(RandomTest, RandomIdxsDrawsAPermutation) {
    RandomIdxs pool;
    pool.Reset(10);
    std::vector<int> drawn;
    for (int i = 0; i < 10; ++i) {
        // Each draw takes its value out of the pool, so ten draws empty it and an eleventh throws
        // until Reset refills it.
        drawn.push_back(pool.GetValue());
        EXPECT_EQ(pool.valueTemp, drawn.back());
    }
    EXPECT_TRUE(pool.ranIdxs.empty());
    std::vector<int> sorted = drawn;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_THROW(pool.GetValue(), std::out_of_range);

    // Every value shows up in the first place now and then: the draw is not fixed.
    std::set<int> firsts;
    for (int round = 0; round < 200; ++round) {
        pool.Reset(4);
        firsts.insert(pool.GetValue());
    }
    EXPECT_EQ(firsts.size(), 4u);
}

TEST_F(RandomTest, RandomColoursComeFromThePalette) {
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        const platform::Color c = Colors::GetRandColor();
        const auto at = std::find(Colors::colors.begin(), Colors::colors.end(), c);
        ASSERT_NE(at, Colors::colors.end());
        // Stores the palette position, since std::set needs an ordering; a colour listed twice
        // would count once because std::find stops at the first match.
        seen.insert(static_cast<int>(at - Colors::colors.begin()));
    }
    EXPECT_EQ(seen.size(), 9u);
}

TEST_F(RandomTest, CirclePointsLieOnOrInsideTheCircleAtTheDrawnAngle) {
    for (int i = 0; i < 500; ++i) {
        const platform::Vec2 p = HelperFuncs::GetCirclePoint2(3.0f);
        // Read the angle before the next circle call, which overwrites this shared variable.
        const float a = HelperFuncs::radinTemp;
        ASSERT_GE(a, 0.0f);
        ASSERT_LE(a, HelperFuncs::PI2);
        EXPECT_NEAR(std::hypot(p.x, p.y), 3.0f, 1e-4f);
        EXPECT_NEAR(p.x, 3.0f * std::cos(a), 1e-5f);
        EXPECT_NEAR(p.y, 3.0f * std::sin(a), 1e-5f);

        const platform::Vec3 q = HelperFuncs::GetCirclePoint3(2.0f);
        EXPECT_EQ(q.y, 0.0f);
        EXPECT_NEAR(std::hypot(q.x, q.z), 2.0f, 1e-4f);
        // The angle now belongs to the three-dimensional point, whose sine goes to z because y
        // stays zero.
        EXPECT_NEAR(q.z, 2.0f * std::sin(HelperFuncs::radinTemp), 1e-5f);
    }
    int inner = 0;
    for (int i = 0; i < 2000; ++i) {
        const platform::Vec3 q = HelperFuncs::GetCirclePoint3Random(4.0f);
        const float rho = std::hypot(q.x, q.z);
        EXPECT_EQ(q.y, 0.0f);
        EXPECT_LE(rho, 4.0f + 1e-4f);
        // Points spread evenly by area would put only a quarter here, since (2/4) squared is 0.25;
        // the expected half tells the two apart.
        inner += rho < 2.0f ? 1 : 0;
    }
    // A uniform radius puts about half the points within half the radius.
    EXPECT_NEAR(inner / 2000.0, 0.5, 0.05);
}

} // namespace
