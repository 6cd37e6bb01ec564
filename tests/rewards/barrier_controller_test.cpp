// The barrier under the last floor through the real game scene: buying floors up to it, paying
// for its removal, shortening it with adverts or ending it with diamonds, confirming it, and the
// time away.
#include "e2e/game_fixture.h"
#include "rewards/barrier_controller.h"

namespace {

// Scene paths of the shared dialogs, which lie outside the barrier's own subtree and so are
// written in full.
constexpr const char* kYes = "UI/Notification/Confirm/Panel/Yes";
constexpr const char* kNo = "UI/Notification/Confirm/Panel/No";
constexpr const char* kQuestion = "UI/Notification/Confirm/Panel/Text";
constexpr const char* kConfirm = "UI/Notification/Confirm";
constexpr const char* kWarning = "UI/Notification/Warning/Text";
constexpr const char* kRating = "UI/Rating/Popup";
constexpr const char* kRatingLater = "UI/Rating/Popup/Panel/Later";

// Gives each test a fixed balance, a way to build a save at a chosen barrier state, and paths
// relative to wherever the barrier sits in the scene.
class BarrierTest : public GameFixture {
protected:
    // Runs before each test body, so a test may still replace single settings, as long as it does
    // so before Open starts the game.
    void SetUp() override {
        GameFixture::SetUp();
        // The test's own balance: floor k costs 100 × 2^k × 4^(k div 5); a barrier every five
        // floors costs a quarter of the next floor; fifteen floors in all.
        config.general.startCash = 0;
        config.kitchen.baseUnlockPrice = 100;
        config.kitchen.unlockPriceFactor = 2;
        config.kitchen.unlockBarrierFactor = 4;
        config.kitchen.barrierStep = 5;
        config.kitchen.maxFloor = 15;
        config.kitchen.minSuperCashUnlock = 10;
        config.kitchen.maxSuperCashUnlock = 300;
        // One entry per barrier in order: seconds the removal takes, diamonds to end it at full
        // length, seconds an advert takes off. The barrier at floor 5 uses the first entry, the
        // one at floor 10 the second.
        config.barrier = {{1200, 30, 300}, {600, 40, 120}, {900, 50, 60}};
    }

    // A save with `floors` floors built, the barrier in `state`.
    Database Save(int floors, BarrierState state = BarrierState::Locked, int remaining = 0, int next = 5) {
        // Floors are numbered from 0, so five floors built are 0 to 4 and the next one to buy is
        // floor 5, which is where the default barrier stands.
        Database save = NewGame();
        for (int i = 0; i < floors; ++i)
            save.Current().kitchen.push_back(KitchenData{1, i, 0});
        save.Current().barrier = BarrierData{state, remaining, next};
        return save;
    }
    // Starts the game from the save and then works out barrierPath, so it has to run before any
    // use of B(). A negative `away` stands for a clock that was set back.
    void Open(Database save, double away = 0) {
        StartGame(std::move(save), away);
        BarrierController* b = engine->FindObjectOfType<BarrierController>(true);
        ASSERT_NE(b, nullptr);
        // The barrier's path from the top of the scene, wherever the building puts it.
        barrierPath.clear();
        // Climbs from the barrier to the scene root, putting each parent's name in front: "C",
        // then "B/C", then "A/B/C". The root itself is left out, since paths start below it.
        for (platform::GameObject* o = &b->gameObject(); o && o != &engine->SceneRoot(); o = o->Parent())
            barrierPath = o->name + (barrierPath.empty() ? "" : "/" + barrierPath);
    }
    std::string B(const std::string& rest) const { return barrierPath + "/" + rest; }
    // Refers to the running game's data, not to the save passed to Open, so each call sees what
    // the last step changed.
    BarrierData& Saved() const { return Db().Current().barrier; }
    int Floors() const { return static_cast<int>(Db().Current().kitchen.size()); }

    std::string barrierPath;
};

// Floor 0 costs 100 × 2^0 × 4^0 = 100, so 150 in cash pays for it and leaves 50, too little for
// the 200 of floor 1.
TEST_F(BarrierTest, ANewGameOffersTheFirstFloor) {
    Database save = Save(0);
    save.cash = 150;
    Open(save);
    EXPECT_TRUE(Shown(B("Enable")));
    EXPECT_FALSE(Shown(B("Disable")));
    EXPECT_EQ(Label(B("Enable/UnlockCash/Value")), "100");
    EXPECT_FALSE(Shown(B("Enable/UnlockDiamond"))) << "no idle income, no diamond price";
    EXPECT_TRUE(Shown(B("Enable/Tutorial")));

    ASSERT_TRUE(Tap(B("Enable/UnlockCash")));
    EXPECT_EQ(Floors(), 1);
    EXPECT_DOUBLE_EQ(Db().cash, 50);
    EXPECT_FALSE(Shown(B("Enable/Tutorial")));
    EXPECT_EQ(Db().tutorialCompleted, std::vector<int>{1});
    // The next floor costs 200: its button shows the disabled face and refuses the tap.
    EXPECT_EQ(Label(B("Enable/UnlockCash/Value")), "200");
    EXPECT_FALSE(Tap(B("Enable/UnlockCash")));
    EXPECT_EQ(Floors(), 1);
}

TEST_F(BarrierTest, TheRoadThroughTwoBarriers) {
    // Removal times are cut to 20 s and 10 s so that both barriers can be waited out. The diamond
    // prices and advert times stay as they were.
    config.barrier = {{20, 30, 300}, {10, 40, 120}, {900, 50, 60}};
    Database save = Save(0);
    save.cash = 1e9;
    Open(save);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Tap(B("Enable/UnlockCash"))) << "floor " << i;
    // Five floors bought for 100 + 200 + 400 + 800 + 1600.
    EXPECT_DOUBLE_EQ(Db().cash, 1e9 - 3100);
    ASSERT_TRUE(Shown(B("Disable/Sign/Locked")));
    EXPECT_FALSE(Shown(B("Enable")));
    EXPECT_EQ(Label(B("Disable/Sign/Locked/Time")), "20s");
    // Floor 5 costs 100 × 32 × 4 = 12800; the barrier a quarter of that.
    EXPECT_EQ(Label(B("Disable/Sign/Locked/Start/Value")), "3.2K");

    // Paying starts the countdown: the state moves from Locked to Process, and the sign swaps its
    // view with it.
    ASSERT_TRUE(Tap(B("Disable/Sign/Locked/Start")));
    EXPECT_DOUBLE_EQ(Db().cash, 1e9 - 3100 - 3200);
    EXPECT_EQ(Saved().state, BarrierState::Process);
    EXPECT_TRUE(Shown(B("Disable/Sign/Process")));
    EXPECT_FALSE(Shown(B("Disable/Sign/Locked")));
    EXPECT_EQ(Label(B("Disable/Sign/Process/Reduce/Value")), "-5m");
    EXPECT_EQ(Label(B("Disable/Sign/Process/Bar/Remaining")), "20s");
    EXPECT_EQ(Label(B("Disable/Sign/Process/Finish/Value")), "30");
    // Half a second past the tenth tick keeps the check clear of a tick's edge. With 10 of 20 s
    // left, the price is 30 × 10 / 20 = 15 diamonds.
    RunSeconds(10.5);
    EXPECT_EQ(Label(B("Disable/Sign/Process/Bar/Remaining")), "10s");
    EXPECT_EQ(Label(B("Disable/Sign/Process/Finish/Value")), "15");
    // Pinned to the frame: a removal one frame longer or shorter than its 20 s fails here.
    RunFrames(20 * 60 - 630 - 1);
    EXPECT_TRUE(Shown(B("Disable/Sign/Process"))) << "done before its 20 s";
    EXPECT_EQ(Label(B("Disable/Sign/Process/Bar/Remaining")), "1s");
    RunFrames(1);
    ASSERT_TRUE(Shown(B("Disable/Sign/Unlocked"))) << "not done at its 20 s";
    // The next barrier moves from 5 to 10 as soon as the timer ends, before the player confirms.
    // Confirming changes the state and must not move it again.
    EXPECT_EQ(Saved().nextBarrierFloor, 10);
    EXPECT_FALSE(Shown(kRating));

    ASSERT_TRUE(Tap(B("Disable/Sign/Unlocked/Confirm")));
    // Locked now describes the barrier at floor 10. The buy view shows all the same, because just
    // five floors are built and that barrier has not been reached.
    EXPECT_EQ(Saved().state, BarrierState::Locked);
    EXPECT_TRUE(Shown(B("Enable")));
    EXPECT_EQ(Label(B("Enable/UnlockCash/Value")), "12.8K");
    EXPECT_TRUE(Shown(kRating)) << "the first barrier cleared invites a rating";
    // The popup has to be closed here, or the check after the second barrier could not tell an old
    // invitation from a new one.
    ASSERT_TRUE(Tap(kRatingLater));

    for (int i = 5; i < 10; ++i)
        ASSERT_TRUE(Tap(B("Enable/UnlockCash"))) << "floor " << i;
    EXPECT_EQ(Label(B("Disable/Sign/Locked/Time")), "10s");
    ASSERT_TRUE(Tap(B("Disable/Sign/Locked/Start")));
    // One second more than the second barrier's 10 s.
    RunSeconds(11);
    ASSERT_TRUE(Tap(B("Disable/Sign/Unlocked/Confirm")));
    EXPECT_EQ(Saved().nextBarrierFloor, 15);
    EXPECT_FALSE(Shown(kRating)) << "only the first barrier invites a rating";

    // Floors 10 to 14 bring the count to maxFloor, 15. The next barrier is also at 15, yet it must
    // not appear, as there is no floor beyond it to guard.
    for (int i = 10; i < 15; ++i)
        ASSERT_TRUE(Tap(B("Enable/UnlockCash"))) << "floor " << i;
    // Every floor is built: neither view is left.
    EXPECT_FALSE(Shown(B("Enable")));
    EXPECT_FALSE(Shown(B("Disable")));
}

struct PriceCase {
    int remaining, duration, diamonds, price;
};

// The price is remaining × diamonds / duration, rounded up. 601 × 30 / 1200 = 15.025 gives 16,
// while an exact result such as 400 × 30 / 1200 = 10 must not climb to 11. One second of a day
// still costs 1, and no time left costs 0.
TEST(BarrierPrice, TheDiamondPriceRoundsUp) {
    const PriceCase cases[] = {{600, 1200, 30, 15},  {601, 1200, 30, 16}, {599, 1200, 30, 15},
                               {1200, 1200, 30, 30}, {1, 1200, 30, 1},    {0, 1200, 30, 0},
                               {400, 1200, 30, 10},  {1, 86400, 160, 1}};
    for (const PriceCase& c : cases)
        EXPECT_EQ(BarrierController::ProcessDiamondPrice(c.remaining, c.duration, c.diamonds), c.price)
            << c.remaining << " of " << c.duration << " s at " << c.diamonds;
}

TEST_F(BarrierTest, DiamondsEndTheRemovalAtThePriceOfTheMoment) {
    Database save = Save(5, BarrierState::Process, 601);
    // Enough for the 15 asked, with 5 left over. Charging the 16 on the label instead would leave
    // 4.
    save.diamond = 20;
    Open(save);
    // The label shows the price of the second that just began (601 s); tapping a moment later
    // asks for the price of what is left (600 s).
    EXPECT_EQ(Label(B("Disable/Sign/Process/Finish/Value")), "16");
    ASSERT_TRUE(Tap(B("Disable/Sign/Process/Finish")));
    EXPECT_EQ(Label(kQuestion), "Do you want to remove barrier for <color=#00B5FFFF>15</color> diamonds?");
    ASSERT_TRUE(Tap(kYes));
    EXPECT_EQ(Db().diamond, 5);
    EXPECT_EQ(Saved().nextBarrierFloor, 10);
    EXPECT_EQ(Saved().state, BarrierState::Unlocked);
    EXPECT_TRUE(Shown(B("Disable/Sign/Unlocked")));
    // A countdown still running could finish the removal a second time and push the next barrier
    // on to 15.
    RunSeconds(3);
    EXPECT_EQ(Saved().nextBarrierFloor, 10) << "the countdown stopped with the payment";
    EXPECT_FALSE(engine->FindObjectOfType<BarrierController>()->processRunning);
}

// The first tick leaves 1199 s, and 1199 × 30 / 1200 = 29.975 rounds up to 30, so 29 diamonds are
// one short. In that case the warning comes up and the question is not asked.
TEST_F(BarrierTest, TooFewDiamondsOrANoLeaveTheRemovalRunning) {
    Database save = Save(5, BarrierState::Process, 1200);
    save.diamond = 29;
    Open(save);
    ASSERT_TRUE(Tap(B("Disable/Sign/Process/Finish")));
    EXPECT_EQ(Label(kWarning), "Not Enough Diamond");
    EXPECT_FALSE(Shown(kConfirm));
    // Raised directly in the running game, so the second tap must look at the balance afresh. This
    // time the question does appear, and No has to leave both diamonds and timer alone.
    Db().diamond = 100;
    ASSERT_TRUE(Tap(B("Disable/Sign/Process/Finish")));
    ASSERT_TRUE(Tap(kNo));
    EXPECT_EQ(Db().diamond, 100);
    EXPECT_EQ(Saved().state, BarrierState::Process);
    EXPECT_EQ(Saved().nextBarrierFloor, 5);
}

// The answer has to check the state again, since the question was asked while the removal still
// ran. Otherwise a late Yes would take diamonds for nothing and could move the barrier from 10 to
// 15.
TEST_F(BarrierTest, AYesAfterTheTimerFinishedChargesNothing) {
    Database save = Save(5, BarrierState::Process, 2);
    save.diamond = 50;
    Open(save);
    ASSERT_TRUE(Tap(B("Disable/Sign/Process/Finish")));
    RunSeconds(3); // the removal ends while the question is open
    ASSERT_EQ(Saved().state, BarrierState::Unlocked);
    ASSERT_TRUE(Tap(kYes));
    EXPECT_EQ(Db().diamond, 50);
    EXPECT_EQ(Saved().nextBarrierFloor, 10);
}

// One advert: the seconds left in the save, whether it is skipped part way, and what the save must
// hold once it is over.
struct AdvertCase {
    const char* name;
    int remaining;
    bool skip;
    int remainingAfter; // once the advert has ended
    BarrierState stateAfter;
};

// The parameter comes in through WithParamInterface because BarrierTest already brings the gtest
// fixture base.
class AdvertTest : public BarrierTest, public ::testing::WithParamInterface<AdvertCase> {};

TEST_P(AdvertTest, AnAdvertTakesTimeOff) {
    const AdvertCase& c = GetParam();
    Open(Save(5, BarrierState::Process, c.remaining));
    ASSERT_TRUE(Tap(B("Disable/Sign/Process/Reduce")));
    ASSERT_TRUE(ads->IsShowing());
    RunSeconds(2.5); // the removal keeps counting under the advert
    if (c.skip)
        ads->Skip();
    else
        RunSeconds(3);
    // Two frames let the advert's end take effect, and they are too few to bring another tick of
    // the countdown.
    RunFrames(2);
    EXPECT_FALSE(ads->IsShowing());
    EXPECT_EQ(Saved().unlockRemaining, c.remainingAfter);
    EXPECT_EQ(Saved().state, c.stateAfter);
    // However it ended, the removal finished at most once.
    EXPECT_EQ(Saved().nextBarrierFloor, c.stateAfter == BarrierState::Unlocked ? 10 : 5);
}

// The first tick falls at once, at the start. Watching lasts 5.5 s, so 1 + 5 = 6 ticks pass;
// skipping after 2.5 s makes 1 + 2 = 3. Both then lose the 300 s of the advert. With 200 s the
// result would be negative and stops at 0, and with 3 s the timer is done before the advert ends.
INSTANTIATE_TEST_SUITE_P(
    Barrier, AdvertTest,
    ::testing::Values(AdvertCase{"Watched", 1000, false, 1000 - 6 - 300, BarrierState::Process},
                      AdvertCase{"SkippedStillCounts", 1000, true, 1000 - 3 - 300, BarrierState::Process},
                      AdvertCase{"BelowZeroFinishesAtOnce", 200, false, 0, BarrierState::Unlocked},
                      AdvertCase{"TheTimerFinishedFirst", 3, false, 0, BarrierState::Unlocked}),
    [](const auto& row) { return std::string(row.param.name); });

// The button still takes the tap when no advert can be had. The 999 is the first tick alone, so
// none of the 300 s was granted.
TEST_F(BarrierTest, NoAdvertNoChange) {
    Open(Save(5, BarrierState::Process, 1000));
    ads->SetFill(false);
    ASSERT_TRUE(Tap(B("Disable/Sign/Process/Reduce")));
    EXPECT_EQ(Label(kWarning), "No available video at the moment.");
    EXPECT_FALSE(ads->IsShowing());
    EXPECT_EQ(Saved().unlockRemaining, 999);
}

struct AbsenceCase {
    const char* name;
    double away;
    int remaining; // after the first second of the game
    BarrierState state;
};

class BarrierAbsenceTest : public BarrierTest, public ::testing::WithParamInterface<AbsenceCase> {};

// Time away comes off before the countdown starts, and then the first tick falls: 1000 - 400 - 1 =
// 599. A negative absence counts as none, leaving 999.
TEST_P(BarrierAbsenceTest, TheTimeClosedIsChargedAtTheNextStart) {
    const AbsenceCase& c = GetParam();
    Open(Save(5, BarrierState::Process, 1000), c.away);
    EXPECT_EQ(Saved().unlockRemaining, c.remaining);
    EXPECT_EQ(Saved().state, c.state);
    EXPECT_EQ(Saved().nextBarrierFloor, c.state == BarrierState::Unlocked ? 10 : 5);
}

INSTANTIATE_TEST_SUITE_P(Barrier, BarrierAbsenceTest,
                         ::testing::Values(AbsenceCase{"Short", 400, 599, BarrierState::Process},
                                           // The removal finishes on the first tick.
                                           AbsenceCase{"LongerThanTheRemoval", 5000, 0,
                                                       BarrierState::Unlocked},
                                           AbsenceCase{"ClockSetBack", -3600, 999, BarrierState::Process}),
                         [](const auto& row) { return std::string(row.param.name); });

// Away charges whole absences without a tick of its own, hence exactly 999 - 300 = 699. The last
// one, 2000 s, is longer than what is left, and the second run afterwards lets the countdown
// notice and finish.
TEST_F(BarrierTest, APauseIsChargedOnResume) {
    Open(Save(5, BarrierState::Process, 1000));
    Away(300);
    EXPECT_EQ(Saved().unlockRemaining, 999 - 300);
    Away(-600);
    EXPECT_EQ(Saved().unlockRemaining, 999 - 300) << "a clock set back adds no time";
    Away(2000);
    RunSeconds(1);
    EXPECT_EQ(Saved().state, BarrierState::Unlocked);
}

TEST_F(BarrierTest, DiamondsBuyAFloorOnceThereIsIdleIncome) {
    Database save = Save(1);
    save.Current().idleCash = 1; // 200 / 1 / 60 = 3 diamonds, raised to the least price, 10
    save.diamond = 12;
    Open(save);
    ASSERT_TRUE(Shown(B("Enable/UnlockDiamond")));
    EXPECT_EQ(Label(B("Enable/UnlockDiamond/Value")), "10");
    ASSERT_TRUE(Tap(B("Enable/UnlockDiamond")));
    EXPECT_EQ(Label(kQuestion), "Do you want to unlock kitchen for <color=#00B5FFFF>10</color> diamonds?");
    ASSERT_TRUE(Tap(kYes));
    EXPECT_EQ(Floors(), 2);
    EXPECT_EQ(Db().diamond, 2);
    // The 2 diamonds left are below the least price of 10, so the tap ends in the warning without
    // a question.
    ASSERT_TRUE(Tap(B("Enable/UnlockDiamond")));
    EXPECT_EQ(Label(kWarning), "Not Enough Diamond");
    EXPECT_EQ(Floors(), 2);
}

// The state is a plain int so that a row can hold values with no BarrierState of their own, such
// as 7 and -2. `logged` is a piece of the warning, which must name the field and its bad value.
struct BadSaveCase {
    const char* name;
    int state, remaining, floors, next;
    BarrierState stateAfter;
    int remainingAfter, nextAfter; // after the first second of the game
    const char* logged;
};

class BadSaveTest : public BarrierTest, public ::testing::WithParamInterface<BadSaveCase> {};

TEST_P(BadSaveTest, OutOfRangeSavedValuesAreMendedWithAWarning) {
    const BadSaveCase& c = GetParam();
    Open(Save(c.floors, static_cast<BarrierState>(c.state), c.remaining, c.next));
    EXPECT_EQ(Saved().state, c.stateAfter);
    EXPECT_EQ(Saved().unlockRemaining, c.remainingAfter);
    EXPECT_EQ(Saved().nextBarrierFloor, c.nextAfter);
    EXPECT_TRUE(Logged(c.logged)) << c.logged;
}

// States are drawn to the nearest valid one. A timer of -40 counts as run out, so the first tick
// finishes the removal and moves the barrier to 10; 5000 is cut to the full 1200 and then ticks to
// 1199. A barrier at 3 under seven floors goes to the next multiple of five, 10, and one at 20
// over ten floors comes back to 15.
INSTANTIATE_TEST_SUITE_P(
    Barrier, BadSaveTest,
    ::testing::Values(
        BadSaveCase{"StateAboveTheLast", 7, 0, 5, 10, BarrierState::Unlocked, 0, 10, "state 7"},
        BadSaveCase{"StateBelowTheFirst", -2, 0, 5, 5, BarrierState::Locked, 0, 5, "state -2"},
        BadSaveCase{"NegativeTimer", 1, -40, 5, 5, BarrierState::Unlocked, 0, 10, "unlockRemaining -40"},
        BadSaveCase{"TimerLongerThanTheRemoval", 1, 5000, 5, 5, BarrierState::Process, 1199, 5,
                    "unlockRemaining 5000"},
        BadSaveCase{"BarrierBelowTheFloorsBuilt", 0, 0, 7, 3, BarrierState::Locked, 0, 10,
                    "nextBarrierFloor 3"},
        BadSaveCase{"NoBarrierAtAll", 0, 0, 0, 0, BarrierState::Locked, 0, 5, "nextBarrierFloor 0"},
        BadSaveCase{"ABarrierSkipped", 0, 0, 10, 20, BarrierState::Locked, 0, 15, "nextBarrierFloor 20"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
