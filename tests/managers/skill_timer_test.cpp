// The manager's timed skill on the real scene: catching up with the time away when a manager is
// placed, the one-second phases, the effects in the station's record and cutting a skill short.
#include "foundation/game_utilities.h"
#include "manager_scene.h"
#include "platform/figure.h"

namespace {

// Plays manager skills through a started game: each test fills a save, calls StartGame, taps
// buttons by their path in the scene, then compares the roster record, the station's boost value
// and the labels. The cases follow one cycle, from Ready to Boosting for 60 s, then Cooldown for
// 300 s and back to Ready. Save and config are set up before StartGame. Time passes in the running
// scene through RunSeconds, or by moving the clock or the stored stamp.
class SkillTimer : public ManagerScene {};

// The three values after the name go into the saved profile; the last three are what the game must
// show once the manager is placed.
struct CatchUp {
    const char* name;
    ManagerState stored;
    // Not the base of the sum: with 45 left and 30 s away the expected rest is 60 - 30 = 30, not
    // 45 - 30 = 15. Zero is the exception and keeps the phase from being settled.
    int storedRemaining;
    double away;
    ManagerState state;
    int remaining;
    bool effect;
};

class SkillCatchUp : public SkillTimer, public ::testing::WithParamInterface<CatchUp> {};

TEST_P(SkillCatchUp, PlacingAManagerSettlesTheTimeSinceItsPhaseBegan) {
    const CatchUp& c = GetParam();
    Database save = Save();
    ManagerProfile p = Manager(Location::Elevator, ManagerSkill::LoadingSpeed);
    p.state = c.stored;
    p.remainingTime = c.storedRemaining;
    // Marks the start of the phase, and the catch-up may cross into the next one: 100 s after a
    // boost began, 60 s went to the boost and 40 s to the rest, which leaves 300 - 40 = 260.
    p.lastActive = Stamp(c.away);
    save.Current().profile.push_back(p);
    StartGame(save);

    const ManagerProfile& m = Roster().at(0);
    EXPECT_EQ(m.state, c.state);
    EXPECT_EQ(m.remainingTime, c.remaining);
    EXPECT_EQ(Gm()->elevator->boostController->loadingSpeedBoost, c.effect ? 3.0f : 1.0f);
    const std::string seat = std::string(kContent) + "Elevator/Manager/";
    EXPECT_EQ(Shown(seat + "Activate"), c.state == ManagerState::Ready);
    EXPECT_EQ(Shown(seat + "Figure/BoostEffect"), c.state == ManagerState::Boosting);
    // The time left shows while a phase runs.
    EXPECT_EQ(Label(seat + "Figure/Time"),
              c.remaining >= 1 ? GameUtilities::DateTime::Convert(c.remaining) : "");
}

// A 60 s skill with a 300 s rest.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkillCatchUp,
    ::testing::Values(
        CatchUp{"Away30sStillBoosting", ManagerState::Boosting, 45, 30, ManagerState::Boosting, 30, true},
        CatchUp{"Away100sResting", ManagerState::Boosting, 45, 100, ManagerState::Cooldown, 260, false},
        CatchUp{"Away400sReady", ManagerState::Boosting, 45, 400, ManagerState::Ready, 0, false},
        CatchUp{"RestingAway100s", ManagerState::Cooldown, 7, 100, ManagerState::Cooldown, 200, false},
        CatchUp{"RestingAway300sReady", ManagerState::Cooldown, 7, 300, ManagerState::Ready, 0, false},
        // A phase with nothing left is left as stored.
        CatchUp{"NothingLeftIsNotSettled", ManagerState::Cooldown, 0, 100, ManagerState::Cooldown, 0, false}),
    [](const ::testing::TestParamInfo<CatchUp>& p) { return std::string(p.param.name); });

TEST_F(SkillTimer, ASkillRunsItsDurationThenRestsThenIsReadyAgain) {
    Database save = Save();
    save.Current().profile.push_back(Manager(Location::Restaurant, ManagerSkill::WalkingSpeed));
    StartGame(save);
    const std::string seat = std::string(kContent) + "Restaurant/Manager/";
    ASSERT_TRUE(Tap(seat + "Activate"));
    // Held by reference, so the checks below read the live record as the timer changes it.
    const ManagerProfile& m = Roster().at(0);
    EXPECT_EQ(m.state, ManagerState::Boosting);
    EXPECT_EQ(m.remainingTime, 60);
    EXPECT_EQ(m.lastActive, platform::FormatDateTime(clock.UnixTime()));
    EXPECT_EQ(Gm()->restaurant->boostController->walkingSpeedBoost, 3.0f);
    EXPECT_FALSE(Shown(seat + "Activate"));
    // The extra 0.05 s takes the run just past the tenth one-second step, so 60 - 10 = 50 does not
    // hang on frame rounding. It carries over: the next two runs end at 60.05 s and 360.05 s, just
    // behind each change of phase.
    RunSeconds(10.05);
    EXPECT_EQ(m.remainingTime, 50);
    EXPECT_EQ(Label(seat + "Figure/Time"), "50s");
    RunSeconds(50);
    EXPECT_EQ(m.state, ManagerState::Cooldown);
    EXPECT_EQ(m.remainingTime, 300);
    EXPECT_EQ(Gm()->restaurant->boostController->walkingSpeedBoost, 1.0f);
    EXPECT_FALSE(Shown(seat + "Figure/BoostEffect"));
    RunSeconds(300);
    EXPECT_EQ(m.state, ManagerState::Ready);
    EXPECT_TRUE(Shown(seat + "Activate"));
    EXPECT_EQ(Label(seat + "Figure/Time"), "");
}

TEST_F(SkillTimer, UnassigningABoostingManagerForfeitsTheRestAndReassigningAfterTheCooldownIsReady) {
    Database save = Save();
    save.Current().profile.push_back(Manager(Location::Elevator, ManagerSkill::MovementSpeed));
    StartGame(save);
    ASSERT_TRUE(Tap(std::string(kContent) + "Elevator/Manager/Activate"));
    RunSeconds(10);
    ASSERT_EQ(Gm()->elevator->boostController->movementSpeedBoost, 3.0f);

    ASSERT_TRUE(Tap(std::string(kContent) + "Elevator/Manager"));
    ASSERT_TRUE(Tap(std::string(kScreen) + "Assigned/List/Card_0/Assigned/Unassign"));
    const ManagerProfile& m = Roster().at(0);
    EXPECT_FALSE(ElevatorSlot()->hasManager);
    EXPECT_EQ(Gm()->elevator->boostController->movementSpeedBoost, 1.0f);
    EXPECT_EQ(m.state, ManagerState::Cooldown);
    // The 50 s still left of the skill are dropped, not added to the rest: the count is the full
    // 300, dated from the moment of unassigning.
    EXPECT_EQ(m.remainingTime, 300);
    EXPECT_EQ(m.lastActive, platform::FormatDateTime(clock.UnixTime()));

    // Off duty the rest goes on in real time and is settled when the manager is placed again.
    clock.Jump(300);
    ASSERT_TRUE(Tap(std::string(kScreen) + "Unassigned/Viewport/List/Card_0/Unassigned/Assign"));
    EXPECT_TRUE(ElevatorSlot()->hasManager);
    EXPECT_EQ(m.state, ManagerState::Ready);
    EXPECT_TRUE(Shown(std::string(kContent) + "Elevator/Manager/Activate"));
}

TEST_F(SkillTimer, ASkillWithoutABalanceRowEndsAtOnceAndWritesNothing) {
    config.skillEffective.clear();
    Database save = Save();
    save.Current().profile.push_back(Manager(Location::Kitchen, ManagerSkill::CookingSpeed));
    StartGame(save);
    ASSERT_TRUE(Tap(std::string(kContent) + "Kitchen_0/Manager/Activate"));
    // Two frames are far less than a second, so the skill must end without waiting for a
    // one-second step.
    RunFrames(2);
    EXPECT_EQ(Roster().at(0).state, ManagerState::Ready);
    EXPECT_EQ(Gm()->kitchenController[0]->boostController->cookingSpeedBoost, 1.0f);
}

TEST_F(SkillTimer, SkinsFollowTheGradeAndAMasterKeepsItsLook) {
    Database save = Save(3);
    const Experience grades[] = {Experience::Junior, Experience::Senior, Experience::Expert};
    for (int i = 0; i < 3; ++i) {
        ManagerProfile p = Manager(Location::Kitchen, ManagerSkill::UpgradeCost, true, i);
        p.experience = grades[i];
        save.Current().profile.push_back(p);
    }
    // Not assigned, so it is the one card in the Unassigned list and Card_0 below is this manager.
    ManagerProfile master = Manager(Location::Kitchen, ManagerSkill::CookingSpeed, false);
    master.experience = Experience::Master;
    save.Current().profile.push_back(master);
    StartGame(save);
    const char* skins[] = {"Manager01", "Manager02", "Manager03"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FloorSlot(static_cast<std::size_t>(i))->skeletonGraphic->Skin(), skins[i]) << i;
    // The Master takes the Expert's seat and keeps the look the figure has.
    ASSERT_TRUE(Tap(std::string(kContent) + "Kitchen_2/Manager"));
    ASSERT_TRUE(Tap(std::string(kScreen) + "Unassigned/Viewport/List/Card_0/Unassigned/Assign"));
    // Checked first because the Expert wore Manager03 as well: without a proven change of manager
    // the skin check would pass even if the swap had failed.
    ASSERT_EQ(FloorSlot(2)->managerProfile->experience, Experience::Master);
    EXPECT_EQ(FloorSlot(2)->skeletonGraphic->Skin(), "Manager03");
}

} // namespace
