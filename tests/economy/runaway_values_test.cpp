// Balance numbers far beyond the shipped ones, as a record that did not pass the loader (or a
// future loader with looser rules) could hold: sums saturate instead of wrapping, a draw always
// ends, and the cabin and the waiters take at least a frame a round however fast they are.
#include <gtest/gtest.h>

#include <limits>

#include "economy/elevator_controller.h"
#include "economy/game_manager.h"
#include "economy/game_process.h"
#include "economy/restaurant_controller.h"
#include "economy/waiter_controller.h"
#include "managers/manager_controller.h"
#include "station_fixture.h"

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();

class RunawayValues : public StationScene {};

TEST_F(RunawayValues, MilestoneDiamondsSaturateInsteadOfWrapping) {
    config.restaurant.bonus = {{2, kIntMax}, {3, kIntMax}};
    Build();
    EXPECT_EQ(GameProcess::Instance()->GetDiamondBonus(5, 1, Location::Restaurant), kIntMax);
}

TEST_F(RunawayValues, DiamondsAndCashSaturate) {
    Build();
    Db().diamond = kIntMax - 5;
    gm->SetDiamond(kIntMax);
    EXPECT_EQ(Db().diamond, kIntMax);
    gm->SetDiamond(-kIntMax);
    gm->SetDiamond(-kIntMax);
    gm->SetDiamond(-kIntMax);
    EXPECT_EQ(Db().diamond, std::numeric_limits<int>::min());

    const double most = std::numeric_limits<double>::max();
    gm->SetCash(most);
    gm->SetCash(most);
    EXPECT_EQ(Db().cash, most);
    gm->SetCash(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(Db().cash, most);
}

// Weights adding up past an int made the draw's range negative: it then always drew a skill the
// elevator may not carry and redrew for ever on the game thread.
TEST_F(RunawayValues, ASkillDrawWithWeightsBeyondAnIntEnds) {
    config.skillRate = {{0, ManagerSkill::UpgradeCost, "", ""},
                        {kIntMax, ManagerSkill::WalkingSpeed, "", ""},
                        {15, ManagerSkill::LoadingSpeed, "", ""}};
    config.experienceRate = {{kIntMax, "", {}, {}, Experience::Junior},
                             {kIntMax, "", {}, {}, Experience::Senior}};
    Build();
    const ManagerProfile p = GameProcess::Instance()->GetManagerProfile(Location::Elevator, 10, true);
    EXPECT_TRUE(IsSkillPermitted(Location::Elevator, p.skill)) << static_cast<int>(p.skill);
    EXPECT_EQ(p.skill, ManagerSkill::LoadingSpeed);
}

// Without a pass that waits, a managed station fast enough to cover every way within one step
// went round inside one frame for ever: RunSeconds would never come back.
TEST_F(RunawayValues, AnElevatorFasterThanAnyFloorStillLetsFramesEnd) {
    config.elevator.baseMovementSpeed = 1e7;
    Build([](Database& db) {
        db.Current().kitchen = {FloorRecord(0)};
        db.Current().profile = {Manager(Location::Elevator)};
    });
    ASSERT_TRUE(Elevator()->managerController->hasManager);
    const std::int64_t start = clock.FrameCount();
    RunSeconds(1);
    EXPECT_EQ(clock.FrameCount() - start, 60);
    EXPECT_TRUE(Elevator()->transporting);
}

TEST_F(RunawayValues, AWaiterFasterThanAnyWayStillLetsFramesEnd) {
    config.restaurant.baseWalkingSpeed = 1e7;
    Build([](Database& db) {
        db.Current().kitchen = {FloorRecord(0)};
        db.Current().profile = {Manager(Location::Restaurant)};
    });
    ASSERT_TRUE(Restaurant()->managerController->hasManager);
    const std::int64_t start = clock.FrameCount();
    RunSeconds(1);
    EXPECT_EQ(clock.FrameCount() - start, 60);
    EXPECT_FALSE(Restaurant()->waiterController.empty());
    EXPECT_FALSE(Restaurant()->waiterController[0]->isIdle);
}

} // namespace
