// The elevator on the real scene: runs over the floors, the cabin's capacity, its bar and
// progress, taps during a run.
#include <algorithm>

#include "managers/manager_controller.h"
#include "platform/ui.h"
#include "station_fixture.h"

namespace {

class ElevatorScene : public StationScene {
protected:
    float CabinY() const { return Elevator()->targetCabin->WorldPosition().y; }
    float FloorLine(std::size_t i) { return Floor(i)->gatheringPoint->WorldPosition().y; }
    bool Idle() const { return !Elevator()->transporting; }
    ElevatorController* Elevator() const { return gm->elevator; }
};

TEST_F(ElevatorScene, TheCabinBarIsClampedToItsLeastAndFullHeight) {
    Build();
    const std::pair<double, float> cases[] = {{0, 0},       {0.05, 30}, {0.1, 30}, {0.25, 30},
                                              {0.3, 34.8f}, {0.5, 58},  {1, 116}};
    for (auto [fullness, height] : cases) {
        Elevator()->FillProduct(fullness);
        EXPECT_FLOAT_EQ(Elevator()->productFill->size.y, height) << "fullness " << fullness;
    }
}

TEST_F(ElevatorScene, ARunLoadsWhatAFloorPiledAndShowsHowFullTheCabinIs) {
    // The cabin holds 150: a pile of 75 fills it half, which the bar shows on the way home.
    Build([](Database& db) { db.Current().kitchen = {FloorRecord(0, 1, 75)}; });
    Tap("Elevator/Tap");
    ASSERT_TRUE(RunUntil([&] { return Db().Current().kitchen[0].cash == 0; }));
    EXPECT_FLOAT_EQ(Elevator()->productFill->size.y, 58);
    EXPECT_EQ(LabelAt("Elevator/Cabin/Load"), "75");
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(Db().Current().elevator.cash, 75);
    EXPECT_EQ(LabelAt("Elevator/Pile/Cash/Value"), "75");
    EXPECT_FLOAT_EQ(Elevator()->productFill->size.y, 0); // emptied at home
    EXPECT_EQ(LabelAt("Elevator/Cabin/Load"), "0");
    EXPECT_FLOAT_EQ(CabinY(), Elevator()->cabinPoint->WorldPosition().y);
}

TEST_F(ElevatorScene, CashPiledDuringLoadingIsTakenTooWithoutLongerLoading) {
    Build([](Database& db) { db.Current().kitchen = {FloorRecord(0, 1, 100)}; });
    Tap("Elevator/Tap");
    ASSERT_TRUE(RunUntil([&] { return Elevator()->progress->ActiveSelf(); }));
    EXPECT_FLOAT_EQ(Elevator()->transferDuration, 1.0f); // 100 at 100 a second
    RunSeconds(0.5);
    Floor(0)->SetCash(80); // a cook arrives meanwhile
    RunSeconds(0.5);
    ASSERT_TRUE(RunUntil([&] { return !Elevator()->progress->ActiveSelf(); }, 0.1));
    // Up to the cabin's 150; the rest waits for the next run.
    EXPECT_EQ(Db().Current().kitchen[0].cash, 30);
    EXPECT_EQ(Elevator()->totalCashTransport, 150);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(Db().Current().elevator.cash, 150);
}

TEST_F(ElevatorScene, AFullCabinSkipsTheFloorsBelow) {
    Build([](Database& db) {
        db.Current().kitchen = {FloorRecord(0, 1, 200), FloorRecord(1, 1, 50), FloorRecord(2, 1, 50)};
    });
    float lowest = CabinY();
    Tap("Elevator/Tap");
    ASSERT_TRUE(RunUntil([&] {
        lowest = std::max(lowest, CabinY());
        return Idle();
    }));
    EXPECT_EQ(Db().Current().kitchen[0].cash, 50);
    EXPECT_EQ(Db().Current().kitchen[1].cash, 50);
    EXPECT_EQ(Db().Current().kitchen[2].cash, 50);
    EXPECT_EQ(Db().Current().elevator.cash, 150);
    EXPECT_FLOAT_EQ(lowest, FloorLine(0)); // it never went past the first floor
}

TEST_F(ElevatorScene, AnEmptyRunVisitsEveryFloorAndUnloadsNothing) {
    Build([](Database& db) { db.Current().kitchen = {FloorRecord(0), FloorRecord(1), FloorRecord(2)}; });
    float lowest = CabinY();
    bool progressShown = false;
    int frames = 0;
    Tap("Elevator/Tap");
    ASSERT_TRUE(RunUntil([&] {
        lowest = std::max(lowest, CabinY());
        progressShown = progressShown || Elevator()->progress->ActiveSelf();
        ++frames;
        return Idle();
    }));
    // Down three floors (6 units at 4 a second) and back up: 3 s. Leaving a floor starts in the
    // frame the cabin arrives, so the lowest point seen between frames is one step short.
    EXPECT_NEAR(frames / 60.0, 3.0, 2.0 / 60);
    EXPECT_NEAR(lowest, FloorLine(2), 400.0f / 60);
    EXPECT_FALSE(progressShown);
    EXPECT_EQ(Db().Current().elevator.cash, 0);
    EXPECT_FLOAT_EQ(CabinY(), Elevator()->cabinPoint->WorldPosition().y);
}

TEST_F(ElevatorScene, ATapWithNoFloorBuiltDoesNothing) {
    Build();
    const float home = CabinY();
    Tap("Elevator/Tap");
    RunSeconds(2);
    EXPECT_TRUE(Idle());
    EXPECT_FLOAT_EQ(CabinY(), home);
}

TEST_F(ElevatorScene, ASecondTapDuringARunStartsNoSecondRun) {
    Build([](Database& db) { db.Current().kitchen = {FloorRecord(0, 1, 400)}; });
    Tap("Elevator/Tap");
    RunSeconds(0.3);
    Tap("Elevator/Tap");
    ASSERT_TRUE(RunUntil([&] { return Idle(); }));
    EXPECT_EQ(Db().Current().elevator.cash, 150);
    EXPECT_EQ(Db().Current().kitchen[0].cash, 250);
    RunSeconds(5);
    EXPECT_EQ(Db().Current().elevator.cash, 150); // no manager: one run per tap
}

TEST_F(ElevatorScene, TheTravelDistanceChangesOnlyOnUpgrade) {
    Build([](Database& db) { db.Current().kitchen = {FloorRecord(0)}; });
    EXPECT_FLOAT_EQ(Elevator()->distance, 2);
    const double before = Elevator()->elevatorProperties.transportation;
    gm->UnlockKitchen();
    EXPECT_FLOAT_EQ(Elevator()->distance, 2);
    EXPECT_EQ(Elevator()->elevatorProperties.transportation, before);
    Elevator()->Upgrade();
    EXPECT_FLOAT_EQ(Elevator()->distance, 4);
    EXPECT_EQ(Elevator()->elevatorProperties.transportation, 43); // 150 / (1.5 + 2 × 4 / 4)
}

TEST_F(ElevatorScene, WithNoFloorTheDistanceIsOneFloors) {
    Build();
    EXPECT_FLOAT_EQ(Elevator()->distance, 2);
}

} // namespace
