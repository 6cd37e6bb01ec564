// Pay for the time away through the real game scene: what the reward is, when the screen shows,
// collecting and doubling it through the flying coins, and returns from the background.
#include "e2e/game_fixture.h"
#include "economy/offline_popup.h"
#include "platform/input.h"

namespace {

constexpr const char* kPopup = "UI/OfflinePopup/Popup";
constexpr const char* kAmount = "UI/OfflinePopup/Popup/Panel/Amount/Value";
constexpr const char* kDoubled = "UI/OfflinePopup/Popup/Panel/Double/Reward";
constexpr const char* kDouble = "UI/OfflinePopup/Popup/Panel/Double";
constexpr const char* kCollect = "UI/OfflinePopup/Popup/Panel/Collect";
constexpr const char* kWarning = "UI/Notification/Warning/Text";

class OfflineTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The test's own balance.
        config.general.minOfflineTime = 60;
        config.general.maxOfflineTime = 7200;
        config.boost.offlineBoostEffective = 2;
        config.boost.boostIncomeEffective = 2;
        config.boost.boostIncomeDuration = 1800;
        config.boost.boostIncomeMaxDuration = 14400;
        config.boost.onlineBoostEffective = 1;
    }
    void Open(double idleCash, double away, std::vector<Boost> items = {}, int boostRemaining = 0,
              int diamonds = 0, double cash = 0) {
        Database save = NewGame();
        save.Current().idleCash = idleCash;
        save.Current().boost.boosts = std::move(items);
        save.Current().boost.boostRemaining = boostRemaining;
        save.diamond = diamonds;
        save.cash = cash;
        StartGame(save, away);
    }
    OfflinePopup& Screen() const { return *engine->FindObjectOfType<OfflinePopup>(); }
    // Long enough for every coin of a payout to land.
    void LetCoinsLand() { RunSeconds(6); }
};

struct RewardCase {
    const char* name;
    double idleCash;
    double away;
    std::vector<Boost> items;
    int boostRemaining;
    bool shown;
    double gain;
    const char* amount;
    const char* doubled;
};

class RewardTest : public OfflineTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardTest, TheRewardAndWhetherTheScreenShows) {
    const RewardCase& c = GetParam();
    Open(c.idleCash, c.away, c.items, c.boostRemaining);
    EXPECT_EQ(Shown(kPopup), c.shown);
    EXPECT_DOUBLE_EQ(Screen().offlineCashGain, c.gain);
    if (c.shown) {
        EXPECT_EQ(Label(kAmount), c.amount);
        EXPECT_EQ(Label(kDoubled), c.doubled);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Offline, RewardTest,
    ::testing::Values(RewardCase{"AnHourAtTenASecond", 10, 3600, {}, 0, true, 72000, "72K", "144K"},
                      RewardCase{"TwoItemsCountAsTheirSum",
                                 10,
                                 3600,
                                 {{600, 2, 9000}, {600, 3, 9000}},
                                 0,
                                 true,
                                 360000,
                                 "360K",
                                 "720K"},
                      // The boost that ran when the player left counts for the whole absence, even though it
                      // ran out meanwhile.
                      RewardCase{"TheBoughtBoostDoubles", 10, 3600, {}, 100, true, 144000, "144K", "288K"},
                      RewardCase{"TooShort", 10, 10, {}, 0, false, 0, "", ""},
                      RewardCase{"ExactlyTheShortest", 10, 60, {}, 0, true, 1200, "1.2K", "2.4K"},
                      RewardCase{"PaidUpToTheLongest", 10, 50000, {}, 0, true, 144000, "144K", "288K"},
                      RewardCase{"ClockSetBack", 10, -3600, {}, 0, false, 0, "", ""},
                      RewardCase{"NoIdleIncome", 0, 3600, {}, 0, false, 0, "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(OfflineTest, BoostsAreChargedAfterTheRewardIsWorkedOut) {
    Open(10, 3600, {{600, 3, 100}}, 100);
    EXPECT_DOUBLE_EQ(Screen().offlineCashGain, 10.0 * 3600 * 2 * 3 * 2);
    EXPECT_TRUE(Db().Current().boost.boosts.empty());
    EXPECT_EQ(Db().Current().boost.boostRemaining, 0);
}

struct PayCase {
    const char* name;
    double idleCash;
    double away;
    int diamonds;
    bool doubleIt;
    double paid;
    int diamondsAfter;
};

class PayTest : public OfflineTest, public ::testing::WithParamInterface<PayCase> {};

// The coins bring the whole reward, to the unit, whatever the count of coins.
TEST_P(PayTest, CollectingPaysTheRewardThroughTheCoins) {
    const PayCase& c = GetParam();
    const double start = 500;
    Open(c.idleCash, c.away, {}, 0, c.diamonds, start);
    ASSERT_TRUE(Shown(kPopup));
    ASSERT_TRUE(Tap(c.doubleIt ? kDouble : kCollect));
    EXPECT_FALSE(Shown(kPopup));
    EXPECT_EQ(Screen().offlineCashGain, 0);
    EXPECT_EQ(Db().diamond, c.diamondsAfter);
    EXPECT_DOUBLE_EQ(Db().cash, start) << "the coins are still on their way";
    LetCoinsLand();
    EXPECT_DOUBLE_EQ(Db().cash, start + c.paid);
}

INSTANTIATE_TEST_SUITE_P(Offline, PayTest,
                         ::testing::Values(PayCase{"Collect", 10, 3600, 0, false, 72000, 0},
                                           PayCase{"DoubleForFifty", 10, 3600, 50, true, 144000, 0},
                                           PayCase{"DoubleKeepsTheRest", 10, 3600, 75, true, 144000, 25},
                                           // 2002 is no multiple of the coin count.
                                           PayCase{"AnUnevenSum", 1, 1001, 0, false, 2002, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(OfflineTest, DoublingWithFortyNineDiamondsIsRefused) {
    Open(10, 3600, {}, 0, 49, 500);
    ASSERT_TRUE(Tap(kDouble));
    EXPECT_EQ(Label(kWarning), "Not Enough Diamond");
    EXPECT_TRUE(Shown(kPopup));
    EXPECT_EQ(Db().diamond, 49);
    EXPECT_DOUBLE_EQ(Screen().offlineCashGain, 72000);
    LetCoinsLand();
    EXPECT_DOUBLE_EQ(Db().cash, 500);
}

TEST_F(OfflineTest, ReturnsFromTheBackgroundPayAgain) {
    Open(10, 3600);
    // A new absence replaces the uncollected reward; one too short leaves it alone.
    Away(120);
    EXPECT_DOUBLE_EQ(Screen().offlineCashGain, 2400);
    EXPECT_EQ(Label(kAmount), "2.4K");
    Away(10);
    EXPECT_DOUBLE_EQ(Screen().offlineCashGain, 2400);
    EXPECT_TRUE(Shown(kPopup));
    ASSERT_TRUE(Tap(kCollect));
    LetCoinsLand();
    Away(30);
    EXPECT_FALSE(Shown(kPopup));
    Away(600);
    EXPECT_TRUE(Shown(kPopup));
    EXPECT_DOUBLE_EQ(Screen().offlineCashGain, 12000);
}

TEST_F(OfflineTest, AResumeCountsTheBoostThatRanOutWhileAway) {
    Open(10, 0, {}, 100);
    EXPECT_FALSE(Shown(kPopup));
    Away(3600);
    EXPECT_DOUBLE_EQ(Screen().offlineCashGain, 10.0 * 3600 * 2 * 2);
    EXPECT_EQ(Db().Current().boost.boostRemaining, 0);
}

TEST_F(OfflineTest, TheClockSetBackOnResumePaysNothing) {
    Open(10, 0);
    Away(-7200);
    EXPECT_FALSE(Shown(kPopup));
    EXPECT_EQ(Screen().offlineCashGain, 0);
    EXPECT_TRUE(Logged("clock went back"));
}

// A stamp further ahead than an int of seconds can say (a century here) counts as the farthest
// time back; the log still says how far ahead it is.
TEST_F(OfflineTest, AStampACenturyAheadIsTheClockSetBackAsFarAsItGoes) {
    Database save = NewGame();
    save.Current().idleCash = 10;
    save.Current().boost.boostRemaining = 100;
    save.Current().boost.boosts = {{1800, 2, 50}};
    for (int i = 0; i < config.kitchen.barrierStep; ++i)
        save.Current().kitchen.push_back(KitchenData{1, i, 0});
    save.Current().barrier = BarrierData{BarrierState::Process, 100, config.kitchen.barrierStep};
    StartGame(save, -100 * 365.25 * 86400);
    EXPECT_FALSE(Shown(kPopup));
    EXPECT_EQ(Screen().offlineCashGain, 0);
    // Offline pay, boosts and barrier all read the stamp; it is said once, with how far ahead it
    // really lies, not the farthest an int says.
    EXPECT_TRUE(Logged("lies 3155760000 s ahead of the clock (the clock went back)"));
    EXPECT_GT(Db().Current().boost.boostRemaining, 90) << "charged for time that did not pass";
}

TEST_F(OfflineTest, AQuitLosesAnUncollectedReward) {
    Open(10, 3600, {}, 0, 0, 500);
    Restart(30);
    EXPECT_FALSE(Shown(kPopup));
    LetCoinsLand();
    EXPECT_DOUBLE_EQ(Db().cash, 500);
}

// Screens stack in the order they open: the reward for a return opens above the settings the
// player left open, and a message box still comes above both.
TEST_F(OfflineTest, WelcomeBackOpensAboveTheScreenLeftOpen) {
    Open(10, 0);
    ASSERT_FALSE(Shown(kPopup));
    ASSERT_TRUE(platform::TapButtonAsPlayer(*engine, "UI/TopBar/Settings"));
    ASSERT_TRUE(Shown("UI/SettingPopup/Popup"));
    Away(3600);
    ASSERT_TRUE(Shown(kPopup));
    std::string why;
    EXPECT_TRUE(platform::TapButtonAsPlayer(*engine, kDouble, &why)) << why; // not enough diamonds
    EXPECT_TRUE(Shown("UI/Notification/Warning"));
    ASSERT_TRUE(platform::TapButtonAsPlayer(*engine, "UI/Notification/Warning/Close", &why)) << why;
    ASSERT_TRUE(platform::TapButtonAsPlayer(*engine, kCollect, &why)) << why;
    EXPECT_FALSE(Shown(kPopup));
    EXPECT_TRUE(platform::TapButtonAsPlayer(*engine, "UI/SettingPopup/Popup/Panel/Close", &why)) << why;
}

} // namespace
