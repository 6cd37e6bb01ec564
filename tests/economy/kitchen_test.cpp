// Kitchen floors on the real scene: cooks' rounds per tap and with a manager, labels, markers.
#include "economy/transporter_controller.h"
#include "managers/manager_controller.h"
#include "platform/figure.h"
#include "station_fixture.h"

namespace {

// Adds to the station fixture a check that a floor's cooks are all at rest, and a way to staff a
// floor after the scene is built.
class KitchenScene : public StationScene {
protected:
    // Also true for a floor with no cooks, so a test that depends on the number of cooks checks it
    // separately.
    bool AllIdle(std::size_t floor) {
        for (TransporterController* t : Floor(floor)->transporterController)
            if (!t->isIdle)
                return false;
        return true;
    }
    // Puts a manager of the roster into the floor's slot, as the manager screen does.
    void AssignManager(std::size_t floor) {
        // The slot keeps a pointer into this vector. Reserving first means the push_back, and
        // later ones up to eight entries, cannot move the profile that the slot points to.
        Db().Current().profile.reserve(8);
        Db().Current().profile.push_back(Manager(Location::Kitchen, static_cast<int>(floor)));
        ManagerController* slot = Floor(floor)->managerController;
        slot->managerProfile = &Db().Current().profile.back();
        slot->ManagerAssign();
    }
};

TEST_F(KitchenScene, EachTapGivesOneRoundPerCookAndTapsDuringARoundChangeNothing) {
    // Level 3 reaches the bonus levels 2 and 3 but not 5, so the floor has 1 + 2 = 3 cooks.
    Build([](Database& db) { db.Current().kitchen = {FloorRecord(0, 3)}; });
    ASSERT_EQ(Floor(0)->transporterController.size(), 3u);
    Tap("Kitchen_0/Tap");
    RunSeconds(0.5);
    Tap("Kitchen_0/Tap"); // all three are busy
    ASSERT_TRUE(RunUntil([&] { return AllIdle(0); }));
    EXPECT_EQ(Db().Current().kitchen[0].cash, 3 * 242.0); // 200 × 1.1^2 each
    EXPECT_EQ(LabelAt("Kitchen_0/Pile/Cash/Value"), "726");
    RunSeconds(10); // without a manager nobody goes on
    EXPECT_EQ(Db().Current().kitchen[0].cash, 726);
    Tap("Kitchen_0/Tap");
    // RunUntil tests its condition before running a frame, so this only waits for the round
    // because the tap itself has already made the cooks busy.
    ASSERT_TRUE(RunUntil([&] { return AllIdle(0); }));
    // The second round adds to the pile: 726 + 726 = 1452.
    EXPECT_EQ(Db().Current().kitchen[0].cash, 2 * 726.0);
}

TEST_F(KitchenScene, ACookWalksCooksCarriesAndRestsWithTheMatchingClips) {
    Build([](Database& db) { db.Current().kitchen = {FloorRecord(0)}; });
    TransporterController* cook = Floor(0)->transporterController[0];
    platform::Figure* figure = cook->figure;
    // Read before the tap, while the cook still stands at its resting place, to compare with where
    // it ends up.
    const platform::Vec3 rest = cook->gameObject().localPosition;
    Tap("Kitchen_0/Tap");
    EXPECT_EQ(figure->CurrentClip(), "Run_01");
    EXPECT_FALSE(figure->FacingLeft());
    ASSERT_TRUE(RunUntil([&] { return figure->CurrentClip() == "Idle_02"; }));
    EXPECT_EQ(cook->gameObject().localPosition, cook->exploitedPoint);
    EXPECT_FLOAT_EQ(cook->cookingTime, 2.0f); // 200 / 100
    ASSERT_TRUE(RunUntil([&] { return figure->CurrentClip() == "Run_02"; }));
    EXPECT_TRUE(figure->FacingLeft());
    EXPECT_EQ(Db().Current().kitchen[0].cash, 0); // not piled until it arrives
    ASSERT_TRUE(RunUntil([&] { return cook->isIdle; }));
    EXPECT_EQ(figure->CurrentClip(), "Idle_01");
    EXPECT_FALSE(figure->FacingLeft());
    EXPECT_EQ(cook->gameObject().localPosition, rest);
    EXPECT_EQ(Db().Current().kitchen[0].cash, 200); // floor 0: 100 × 2
}

TEST_F(KitchenScene, AManagerPutInMidRoundKeepsTheCooksGoingAfterTheyReachRest) {
    Build([](Database& db) { db.Current().kitchen = {FloorRecord(0)}; });
    Tap("Kitchen_0/Tap");
    RunSeconds(1);
    AssignManager(0);
    // One round takes 2.82 / 2 × 2 + 2 = 4.8 s; in 20 s the cook piles four loads.
    RunSeconds(20);
    // By now 21 s have passed since the tap. Four rounds end at about 19.3 s and a fifth would end
    // at about 24.1 s, so exactly four loads are piled and the cook is still busy.
    EXPECT_EQ(Db().Current().kitchen[0].cash, 4 * 200.0);
    EXPECT_FALSE(Floor(0)->transporterController[0]->isIdle);
}

// The parameter says whether the floor has a manager before the upgrade.
class KitchenUpgrade : public KitchenScene, public ::testing::WithParamInterface<bool> {};

TEST_P(KitchenUpgrade, AnUpgradeThatBringsACookAddsItAtOnce) {
    const bool managed = GetParam();
    Build([](Database& db) { db.Current().kitchen = {FloorRecord(0)}; });
    if (managed)
        AssignManager(0);
    // The new level goes into the save before Upgrade runs. Level 2 is a bonus level, so the floor
    // goes from one cook to two.
    Db().Current().kitchen[0].level = 2;
    Floor(0)->Upgrade();
    ASSERT_EQ(Floor(0)->transporterController.size(), 2u);
    TransporterController* added = Floor(0)->transporterController[1];
    // No frame runs after Upgrade, so the new cook must already be in its right state when the
    // call returns.
    EXPECT_EQ(added->isIdle, !managed); // a manager sets it to work, else it waits for a tap
    // It stands 0.2 units (20 pixels) right of the first cook.
    EXPECT_FLOAT_EQ(added->restingPosition.x - Floor(0)->transporterController[0]->restingPosition.x, 20);
    EXPECT_EQ(LabelAt("Kitchen_0/LevelButton/Value"), "Level \n2");
}

INSTANTIATE_TEST_SUITE_P(Slot, KitchenUpgrade, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Managed" : "Unmanaged";
                         });

TEST_F(KitchenScene, LabelsShowTheSavedFloor) {
    Build([](Database& db) {
        // 999999 is 999.999K, which rounds up to 1000K and keeps the K suffix.
        db.Current().kitchen = {FloorRecord(0, 7, 1234.0), FloorRecord(1, 1, 999999)};
    });
    EXPECT_EQ(LabelAt("Kitchen_0/FloorNumber/Value"), "1");
    EXPECT_EQ(LabelAt("Kitchen_1/FloorNumber/Value"), "2");
    EXPECT_EQ(LabelAt("Kitchen_0/LevelButton/Value"), "Level \n7");
    EXPECT_EQ(LabelAt("Kitchen_0/Pile/Cash/Value"), "1.2K");
    EXPECT_EQ(LabelAt("Kitchen_1/Pile/Cash/Value"), "1000K");
    // Floor 1 lies one floor's height below floor 0.
    EXPECT_FLOAT_EQ(At("Kitchen_1")->WorldRect().y - At("Kitchen_0")->WorldRect().y, 200);
}

TEST_F(KitchenScene, TheLevelUpMarkerFollowsWhatTheBalanceAffords) {
    Build([](Database& db) {
        db.cash = 109;
        db.Current().kitchen = {FloorRecord(0)};
    });
    EXPECT_FALSE(Shown("Kitchen_0/LevelButton/LevelUp")); // one level costs 110
    // SetCash adds to the balance: 109 + 1 is exactly the price of 110, which is enough. The later
    // -50 leaves 60. No frame runs in between, so the marker has to change within the call.
    gm->SetCash(1);
    EXPECT_TRUE(Shown("Kitchen_0/LevelButton/LevelUp"));
    gm->SetCash(-50);
    EXPECT_FALSE(Shown("Kitchen_0/LevelButton/LevelUp"));
}

} // namespace
