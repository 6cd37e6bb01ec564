// The station formulas against numbers worked out by hand from the test's balance record.
#include <gtest/gtest.h>

#include "economy/game_process.h"
#include "platform/engine.h"
#include "station_fixture.h"

namespace {

class Formulas : public ::testing::Test {
protected:
    void SetUp() override {
        config = StationConfig();
        process = engine.CreateObject("GameProcess")->AddComponent<GameProcess>();
        process->configuration = &config;
    }
    Configuration config;
    platform::VirtualClock clock;
    platform::Engine engine{clock};
    GameProcess* process = nullptr;
};

TEST_F(Formulas, FloorPriceGrowsPerFloorAndOncePerBarrierGroup) {
    // 100 × 10^floor × 2^(floor div 5)
    const struct {
        int floor;
        double price;
    } cases[] = {{0, 100}, {1, 1000}, {4, 1e6}, {5, 2e7}, {9, 2e11}, {10, 4e12}};
    for (const auto& c : cases)
        EXPECT_EQ(process->GetFloorPrice(c.floor), c.price) << "floor " << c.floor;
}

TEST_F(Formulas, DiamondFloorPriceIsCutToAWholeNumberWithinItsBounds) {
    // Floor 1 costs 1000: 1000 / idle / 60, cut toward zero, within [5, 100].
    const struct {
        double idle;
        int diamonds;
    } cases[] = {{0, 100},      // no idle income: the highest price
                 {1, 16},       // 16.67 is cut, not rounded
                 {2.5, 6},      // 6.67
                 {4, 5},        // 4.17 is below the least price
                 {0.1, 100},    // 166 is above the highest
                 {1e-300, 100}, // far beyond any whole number
                 {-3, 5}};      // a negative rate never goes below the least price
    for (const auto& c : cases)
        EXPECT_EQ(process->GetFloorPrice(1, c.idle), c.diamonds) << "idle " << c.idle;
}

TEST_F(Formulas, ThroughputIsTheCashPerSecondOfOneRound) {
    // capacity / (capacity / working × loop + 2 × distance / speed), halves to even.
    const struct {
        int loop;
        float distance, speed;
        double working, capacity, expected;
    } cases[] = {
        {1, 3, 1, 62, 250, 25},     // 250 / (4.03 + 6) = 24.9
        {2, 2, 2, 60, 60, 15},      // 60 / (2 + 2)
        {1, 0, 1, 100, 200, 100},   // no walk: the cooking rate itself
        {1, 2.5f, 2, 100, 100, 29}, // 100 / (1 + 2.5) = 28.6
        {2, 1, 1, 1, 1, 0},         // 1 / 4
        {1, 1, 1, 5, 10, 2},        // 10 / 4 = 2.5: to the even 2
        {1, 1, 1, 7, 14, 4},        // 14 / 4 = 3.5: to the even 4
    };
    for (const auto& c : cases)
        EXPECT_EQ(process->GetTotalPerformance(c.loop, c.distance, c.speed, c.working, c.capacity),
                  c.expected)
            << c.loop << " " << c.distance << " " << c.speed << " " << c.working << " " << c.capacity;
}

TEST_F(Formulas, KitchenProperties) {
    const struct {
        int floor, level;
        double capacity, working;
    } cases[] = {
        {0, 1, 200, 100},  // floor 0: the price times the factor (factor / factor^0)
        {1, 1, 1000, 500}, // floor 1: factor / factor^1 leaves the price
        {0, 3, 242, 121},  // 200 × 1.1^2
        {0, 11, 519, 260}, // 200 × 1.1^10 = 518.7; 519 / 2 = 259.5 goes to the even 260
    };
    for (const auto& c : cases) {
        KitchenProperties p = process->GetKitchenProperties(3, c.floor, c.level);
        EXPECT_EQ(p.transporterCapacity, c.capacity) << "floor " << c.floor << " level " << c.level;
        EXPECT_EQ(p.workingSpeed, c.working) << "floor " << c.floor << " level " << c.level;
        EXPECT_EQ(p.walkingSpeed, 2.0f);
    }
    // 200 / (200 / 100 + 2 × 3 / 2), for one cook as for four.
    EXPECT_EQ(process->GetKitchenProperties(3, 0, 1).totalExtraction, 40);
    KitchenProperties four = process->GetKitchenProperties(3, 1, 5); // 1000 × 1.1^4 = 1464
    EXPECT_EQ(four.transporter, 4);
    EXPECT_EQ(four.totalExtraction, 293); // 1464 / (1464 / 732 + 3) = 292.8
}

TEST_F(Formulas, AFloorGainsACookAtEachBonusLevelItReaches) {
    // Bonus levels 5, 2, 3 (in that order): a level equal to an entry counts it.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 4}, {100, 4}};
    for (auto [level, cooks] : cases)
        EXPECT_EQ(process->GetKitchenProperties(3, 0, level).transporter, cooks) << "level " << level;
}

TEST_F(Formulas, ElevatorProperties) {
    ElevatorProperties one = process->GetElevatorProperties(2, 1);
    EXPECT_EQ(one.load, 150);         // 100 × (1 + 50 / 100)
    EXPECT_EQ(one.loadingSpeed, 100); // 150 / 1.5
    EXPECT_EQ(one.movementSpeed, 4.0f);
    EXPECT_EQ(one.transportation, 60); // 150 / (1.5 + 2 × 2 / 4)
    ElevatorProperties two = process->GetElevatorProperties(2, 2);
    EXPECT_EQ(two.load, 165);
    EXPECT_EQ(two.loadingSpeed, 110);
}

TEST_F(Formulas, CabinSpeedIsWorkedOutInSinglePrecisionThenRoundedToCents) {
    config.elevator.baseMovementSpeed = 1.5f;
    config.elevator.movementSpeedFactor = 1;
    // 1.5 + 1.5 × 0.01 × 1 is 1.51499999 in single precision and rounds down; in double
    // precision it would be 1.515 and round up to 1.52.
    const std::pair<int, float> cases[] = {{1, 1.51f}, {10, 1.65f}, {100, 3.0f}};
    for (auto [level, speed] : cases)
        EXPECT_EQ(process->GetElevatorProperties(2, level).movementSpeed, speed) << "level " << level;
}

TEST_F(Formulas, RestaurantProperties) {
    RestaurantProperties one = process->GetRestaurantProperties(2, 1);
    EXPECT_EQ(one.loadPerWaiter, 60); // 100 × 60 / 100, with no "1 +"
    EXPECT_EQ(one.loadingSpeed, 60);
    EXPECT_EQ(one.walkingSpeed, 2.0f);
    EXPECT_EQ(one.transportation, 15); // two loadings: 60 / (2 + 2)
    const std::pair<int, int> waiters[] = {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {50, 3}};
    for (auto [level, count] : waiters)
        EXPECT_EQ(process->GetRestaurantProperties(2, level).waiter, count) << "level " << level;
}

TEST_F(Formulas, UpgradePrices) {
    const struct {
        int level, step, reduce;
        Location where;
        int floor;
        double price;
    } cases[] = {
        {1, 1, 0, Location::Kitchen, 0, 110},   // 100 × 1.1
        {1, 10, 0, Location::Kitchen, 0, 1753}, // 100 × (1.1^11 − 1.1) / 0.1
        {1, 1, 20, Location::Kitchen, 0, 88},   // 110 less 20%
        {1, 1, 0, Location::Kitchen, 1, 1100},  // built on floor 1's price
        {1, 1, 0, Location::Elevator, 3, 110},  // the floor does not matter elsewhere
        {1, 1, 50, Location::Restaurant, 0, 55},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(process->GetUpgradePrice(c.level, c.step, c.reduce, c.where, c.floor), c.price)
            << c.level << "+" << c.step << " at " << static_cast<int>(c.where);
}

TEST_F(Formulas, AffordableLevels) {
    const struct {
        double cash;
        int level;
        int levels;
    } cases[] = {
        {109, 1, 0},                 // short of 110
        {110, 1, 1},    {365, 1, 3}, // 110 + 121 + 133.1
        {1e30, 97, 3},               // never past the top level (100)
        {1e30, 100, 0}, {-50, 1, 0}, // a balance below zero buys nothing
        {-1e6, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(process->GetMaxUpgradeLevel(c.cash, 0, c.level, Location::Kitchen, 0), c.levels)
            << c.cash << " at level " << c.level;
    EXPECT_EQ(process->GetMaxLevel(Location::Kitchen), 100);
    config.elevator.maxLevel = 7;
    EXPECT_EQ(process->GetMaxLevel(Location::Elevator), 7);
    EXPECT_EQ(process->GetMaxUpgradeLevel(1e30, 0, 5, Location::Elevator, 0), 2);
}

} // namespace
