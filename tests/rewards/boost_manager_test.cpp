// The income multiplier through the real game scene: how items, the online factor and the bought
// boost combine, the countdown to the first expiry, buying a period, and charging the time away.
#include "e2e/game_fixture.h"
#include "rewards/boost_manager.h"

namespace {

// The badge in the top bar and the popup show the same multiplier and time through separate
// labels, so the tests read both.
constexpr const char* kBadge = "UI/TopBar/Boost";
constexpr const char* kBadgeRow = "UI/TopBar/Boost/Effective";
constexpr const char* kBadgeTimes = "UI/TopBar/Boost/Effective/Value";
constexpr const char* kBadgeLeft = "UI/TopBar/Boost/Remaining";
constexpr const char* kBorder = "UI/TopBar/Boost/Border";
constexpr const char* kPopup = "UI/BoostPopup/Popup";
constexpr const char* kPopupTimes = "UI/BoostPopup/Popup/Panel/Effective/Value";
constexpr const char* kPopupLeft = "UI/BoostPopup/Popup/Panel/Remaining/Value";
constexpr const char* kDescription = "UI/BoostPopup/Popup/Panel/Description";
constexpr const char* kBuy = "UI/BoostPopup/Popup/Panel/Enable/Buy";
constexpr const char* kClose = "UI/BoostPopup/Popup/Panel/Close";
constexpr const char* kYes = "UI/Notification/Confirm/Panel/Yes";
constexpr const char* kNo = "UI/Notification/Confirm/Panel/No";
constexpr const char* kConfirm = "UI/Notification/Confirm";
constexpr const char* kWarning = "UI/Notification/Warning/Text";

class BoostTest : public GameFixture {
protected:
    // Sets the numbers that the expected values below are worked out from. A test that needs
    // another online factor changes it before Open.
    void SetUp() override {
        GameFixture::SetUp();
        // The test's own balance: a 30-minute period at x2, capped at 4 hours; online x2.
        config.boost.boostIncomeDuration = 1800;
        config.boost.boostIncomeEffective = 2;
        config.boost.boostIncomeMaxDuration = 14400;
        config.boost.onlineBoostEffective = 2;
    }
    // A new game with these boosts running.
    void Open(std::vector<Boost> items, int boostRemaining, int diamonds = 0, double away = 0) {
        Database save = NewGame();
        save.Current().boost.boosts = std::move(items);
        save.Current().boost.boostRemaining = boostRemaining;
        save.diamond = diamonds;
        StartGame(save, away);
    }
    // Dereferences the manager's static instance, so the game must have been started first.
    BoostManager& Boosts() const { return *BoostManager::instance; }
    BoostData& Saved() const { return Db().Current().boost; }
};

// Each item is written as duration, multiplier, seconds remaining. `total` is the combined
// multiplier, and the two time labels differ only in what they say when no timer runs.
struct MultiplierCase {
    const char* name;
    std::vector<Boost> items;
    int boostRemaining;
    int online;
    int total;
    const char* badgeTimes;
    bool rowShown;
    const char* badgeLeft; // the timer has taken its first second at once
    const char* popupLeft;
};

class MultiplierTest : public BoostTest, public ::testing::WithParamInterface<MultiplierCase> {};

// The items' multipliers are added together, and that sum is multiplied by the bought boost and by
// the online factor. With no items the sum counts as 1, so a missing kind of boost never turns the
// income to zero.
TEST_P(MultiplierTest, FactorsCombineAndTheLabelsFollow) {
    const MultiplierCase& c = GetParam();
    config.boost.onlineBoostEffective = c.online;
    Open(c.items, c.boostRemaining);
    EXPECT_EQ(Boosts().totalEffective, c.total);
    EXPECT_EQ(Label(kBadgeTimes), c.badgeTimes);
    EXPECT_EQ(Shown(kBadgeRow), c.rowShown);
    EXPECT_EQ(Label(kBadgeLeft), c.badgeLeft);
    EXPECT_EQ(Label(kPopupLeft), c.popupLeft);
    EXPECT_EQ(Label(kPopupTimes), c.badgeTimes);
    // The border belongs to the bought boost alone; an item running by itself does not light it.
    EXPECT_EQ(Shown(kBorder), c.boostRemaining > 0);
    // Only what the player bought or used shows in gold; the online factor alone is pale.
    const bool timed = c.boostRemaining > 0 || !c.items.empty();
    const platform::Text* times = Find(kBadgeTimes)->GetComponent<platform::Text>();
    // Gold has little blue and the pale colour has much, so the blue channel is enough to tell
    // them apart.
    EXPECT_EQ(times->color.b < 0.5f, timed) << "blue " << times->color.b;
}

// In the third row (2 + 3) × 2 × 2 = 20, and the labels follow the shortest timer, the bought
// boost's 50 s, less the first tick. A total of 1 hides the badge's row, as there is nothing to
// show off.
INSTANTIATE_TEST_SUITE_P(
    Boosts, MultiplierTest,
    ::testing::Values(MultiplierCase{"NothingRunning", {}, 0, 2, 2, "x2", true, "BOOST", "Unlimited"},
                      MultiplierCase{
                          "OnlineAloneAtOneHidesTheRow", {}, 0, 1, 1, "x1", false, "BOOST", "Unlimited"},
                      MultiplierCase{"ItemsAddThenEverythingMultiplies",
                                     {{600, 2, 100}, {600, 3, 200}},
                                     50,
                                     2,
                                     20,
                                     "x20",
                                     true,
                                     "49s",
                                     "49s"},
                      MultiplierCase{"OneItem", {{600, 3, 90}}, 0, 1, 3, "x3", true, "1m29s", "1m29s"},
                      MultiplierCase{"BoughtOnly", {}, 1800, 2, 4, "x4", true, "29m59s", "29m59s"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(BoostTest, WaitersBringTheirCashTimesTheMultiplier) {
    Database save = NewGame();
    // Starting from no cash makes the final balance equal to what the waiters brought in.
    save.cash = 0;
    save.Current().elevator.cash = 1000;
    save.Current().boost.boosts = {{600, 2, 600}, {600, 3, 600}};
    save.Current().boost.boostRemaining = 600;
    StartGame(save);
    ASSERT_EQ(Boosts().totalEffective, (2 + 3) * 2 * 2);
    ASSERT_TRUE(Tap("UI/Building/Viewport/Content/Restaurant/Tap"));
    // Far less than the 600 s on each timer, so the multiplier stays at 20 for the whole run and
    // the exact comparison below holds.
    RunSeconds(60);
    const double carried = 1000 - Db().Current().elevator.cash;
    ASSERT_GT(carried, 0);
    EXPECT_DOUBLE_EQ(Db().cash, 20 * carried);
}

// Items are the same kind when their multipliers match. Their seconds are then added, 99 + 600 =
// 699, but the running item keeps its duration of 300 and the total does not grow. A different
// multiplier gets an entry of its own and raises the sum to 2 + 3.
TEST_F(BoostTest, ASecondItemOfTheSameKindLengthensTheRunningOne) {
    Open({{300, 2, 100}}, 0);
    Boosts().AddBoostItem({600, 2, 600});
    ASSERT_EQ(Saved().boosts.size(), 1u);
    EXPECT_EQ(Saved().boosts[0].remaining, 99 + 600);
    EXPECT_EQ(Saved().boosts[0].duration, 300);
    EXPECT_EQ(Boosts().totalEffective, 2 * 2);
    Boosts().AddBoostItem({600, 3, 600});
    EXPECT_EQ(Saved().boosts.size(), 2u);
    EXPECT_EQ(Boosts().totalEffective, (2 + 3) * 2);
}

// With the online factor at 1, the total is 3 × 2 = 6 while both run. The item's 10 s lose the
// first tick and five more by 5.5 s, which leaves the 4 s on the badge.
TEST_F(BoostTest, TheLabelsCountToTheFirstExpiryThenJumpToTheNext) {
    config.boost.onlineBoostEffective = 1;
    Open({{600, 3, 10}}, 30);
    EXPECT_EQ(Boosts().totalEffective, 6);
    RunSeconds(5.5);
    EXPECT_EQ(Label(kBadgeLeft), "4s");
    RunSeconds(5);
    // The item ran out at 10 s; the bought boost has 20 s left and holds the labels now.
    EXPECT_TRUE(Saved().boosts.empty());
    EXPECT_EQ(Boosts().totalEffective, 2);
    EXPECT_EQ(Label(kBadgeLeft), "19s");
    EXPECT_FALSE(Shown("UI/BoostPopup/Popup/Panel/Items/Item1"));
    // This brings the run to 31.5 s, past the bought boost's 30, so everything has to fall back to
    // the idle look.
    RunSeconds(21);
    EXPECT_EQ(Boosts().totalEffective, 1);
    EXPECT_EQ(Label(kBadgeLeft), "BOOST");
    EXPECT_EQ(Label(kPopupLeft), "Unlimited");
    EXPECT_FALSE(Shown(kBadgeRow));
    EXPECT_FALSE(Shown(kBorder));
    EXPECT_FALSE(Boosts().boosting);
}

// One purchase. A boostRemainingAfter of -1 means that the time must be the same as before the
// tap, and an empty warning means that no message is checked.
struct BuyCase {
    const char* name;
    int diamonds;
    int boostRemaining;
    bool answerYes;
    int diamondsAfter;
    int boostRemainingAfter; // right after the answer
    const char* warning;     // or, when the diamonds are short, the question that offers the shop
};

class BuyTest : public BoostTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyTest, APeriodCostsFiftyDiamondsAndStopsAtTheCap) {
    const BuyCase& c = GetParam();
    Open({}, c.boostRemaining, c.diamonds);
    // Read after Open, so the first tick is already in it and the rows marked -1 compare against
    // the right value.
    const int before = Saved().boostRemaining;
    ASSERT_TRUE(Tap(kBadge));
    ASSERT_TRUE(Shown(kPopup));
    // Short of diamonds the button wears the disabled face, and still answers a tap.
    auto* face = Find(kBuy)->GetComponent<platform::Image>();
    EXPECT_EQ(face->sprite, c.diamonds < 50 ? "button_grey" : "button_green");
    ASSERT_TRUE(Tap(kBuy));
    // Being short opens a question that offers the shop. It is answered with No so that the dialog
    // is gone before the popup is closed below.
    if (c.diamonds < 50) {
        ASSERT_TRUE(Shown(kConfirm)) << "a refusal offers the shop";
        EXPECT_EQ(Label("UI/Notification/Confirm/Panel/Text"), c.warning);
        ASSERT_TRUE(Tap(kNo));
    } else {
        ASSERT_TRUE(Tap(c.answerYes ? kYes : kNo));
        if (c.warning[0]) {
            EXPECT_EQ(Label(kWarning), c.warning);
        }
    }
    EXPECT_EQ(Db().diamond, c.diamondsAfter);
    EXPECT_EQ(Saved().boostRemaining, c.boostRemainingAfter == -1 ? before : c.boostRemainingAfter);
    ASSERT_TRUE(Tap(kClose));
    EXPECT_FALSE(Shown(kPopup));
}

// A boost already running gets the full period with no extra tick: 999 + 1800 = 2799. Near the
// cap, 12999 + 1800 = 14799 is cut to 14400, and the price is still the whole 50 diamonds.
INSTANTIATE_TEST_SUITE_P(Boosts, BuyTest,
                         ::testing::Values(
                             // Starting from nothing the countdown takes its first second at once.
                             BuyCase{"FromNothing", 50, 0, true, 0, 1799, "success"},
                             BuyCase{"AddsToARunningBoost", 120, 1000, true, 70, 999 + 1800, "success"},
                             BuyCase{"StopsAtTheCap", 50, 13000, true, 0, 14400, "success"},
                             BuyCase{"FortyNineIsNotEnough", 49, 0, true, 49, -1,
                                     "Not Enough Diamond\nGet more diamonds in the shop?"},
                             BuyCase{"SayingNoChangesNothing", 80, 0, false, 80, -1, ""}),
                         [](const auto& row) { return std::string(row.param.name); });

// Nothing is bought here: the description and the bar work out in advance what the next purchase
// would give. The second bar would reach (12999 + 1800) / 14400, about 1.03, and has to stop at 1.
TEST_F(BoostTest, ThePopupTellsWhatOneMorePeriodBuys) {
    Open({}, 13000, 50);
    // 14400 - 12999 = 1401 s of room: less than a whole period.
    EXPECT_EQ(Label(kDescription), "<color=#009FD6FF>x2 income</color> for additional 23m21s");
    auto* current = Find("UI/BoostPopup/Popup/Panel/Bar/Current")->GetComponent<platform::Image>();
    auto* next = Find("UI/BoostPopup/Popup/Panel/Bar/Next")->GetComponent<platform::Image>();
    EXPECT_FLOAT_EQ(current->fillAmount, 12999.0f / 14400.0f);
    EXPECT_FLOAT_EQ(next->fillAmount, 1.0f) << "a fill beyond the cap shows full";
}

// The popup stays open after a purchase, so the second one needs no new tap on the badge. 1800 s
// less 11 ticks is 1789, the second period makes it 3589, and one more tick gives 3588 s, or
// 59m48s. Labels still following the first period would show far less.
TEST_F(BoostTest, BuyingAgainShowsTheWholeTimeLeft) {
    Open({}, 0, 100);
    ASSERT_TRUE(Tap(kBadge));
    ASSERT_TRUE(Tap(kBuy));
    ASSERT_TRUE(Tap(kYes));
    RunSeconds(10.5);
    ASSERT_TRUE(Tap(kBuy));
    ASSERT_TRUE(Tap(kYes));
    RunSeconds(1);
    // Nothing ends before the bought boost does, so the labels show all of it.
    EXPECT_EQ(Boosts().totalRemaining, Saved().boostRemaining);
    EXPECT_EQ(Label(kBadgeLeft), "59m48s");
}

// One absence in seconds, with the number of items that outlive it and the multiplier that
// remains.
struct AbsenceCase {
    const char* name;
    double away;
    size_t itemsLeft;
    int boostRemaining; // after the first second of the countdown
    int total;
    const char* badgeLeft;
};

class AbsenceTest : public BoostTest, public ::testing::WithParamInterface<AbsenceCase> {};

// The absence is taken from all timers alike, and then the first tick falls. After 150 s the item
// with 100 s is gone, the other has 200 - 150 - 1 = 49 s, the bought boost has 149 s, and the
// total is 3 × 2 × 2 = 12.
TEST_P(AbsenceTest, TheTimeClosedIsChargedAtTheNextStart) {
    const AbsenceCase& c = GetParam();
    Open({{600, 2, 100}, {600, 3, 200}}, 300, 0, c.away);
    EXPECT_EQ(Saved().boosts.size(), c.itemsLeft);
    EXPECT_EQ(Saved().boostRemaining, c.boostRemaining);
    EXPECT_EQ(Boosts().totalEffective, c.total);
    EXPECT_EQ(Label(kBadgeLeft), c.badgeLeft);
}

INSTANTIATE_TEST_SUITE_P(Boosts, AbsenceTest,
                         ::testing::Values(AbsenceCase{"Short", 40, 2, 259, 20, "59s"},
                                           AbsenceCase{"PastTheFirstItem", 150, 1, 149, 12, "49s"},
                                           AbsenceCase{"LongerThanEveryTimer", 1000, 0, 0, 2, "BOOST"},
                                           // A clock set back charges nothing and adds nothing.
                                           AbsenceCase{"ClockSetBack", -3600, 2, 299, 20, "1m39s"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(BoostTest, ClockSetBackIsLogged) {
    Open({}, 300, 0, -3600);
    EXPECT_TRUE(Logged("clock went back"));
}

// The same charge as at a start, but on a game that keeps running, and with no tick added by Away.
// The second absence, 200 s, outlasts the item's 99 s, so the total must be worked out again at
// once, without waiting for a tick.
TEST_F(BoostTest, APauseIsChargedOnResume) {
    Open({{600, 3, 500}}, 1800);
    // Right away: the save's stamp keeps whole seconds, so the absence is measured to the second.
    Away(400);
    EXPECT_EQ(Saved().boosts[0].remaining, 499 - 400);
    EXPECT_EQ(Saved().boostRemaining, 1799 - 400);
    Away(200);
    EXPECT_TRUE(Saved().boosts.empty());
    EXPECT_EQ(Boosts().totalEffective, 2 * 2);
    RunSeconds(1);
    EXPECT_EQ(Saved().boostRemaining, 1198);
    EXPECT_EQ(Label(kBadgeLeft), "19m58s");
}

TEST_F(BoostTest, OutOfRangeSavedValuesAreMendedWithAWarning) {
    // The two x3 timers are added, 40 + 20 = 60, and the first tick makes 59. The mended x1 item
    // stays in the list and counts in the sum, so the total is (1 + 3) × 2 = 8. The bought boost's
    // -50 becomes 0 and adds no factor.
    Open({{600, 0, 50}, {600, 2, -5}, {600, 3, 40}, {600, 3, 20}}, -50);
    // x0 becomes x1; the negative timer is spent; the two x3 entries become one.
    ASSERT_EQ(Saved().boosts.size(), 2u);
    EXPECT_EQ(Saved().boosts[0].effective, 1);
    EXPECT_EQ(Saved().boosts[1].effective, 3);
    EXPECT_EQ(Saved().boosts[1].remaining, 59);
    EXPECT_EQ(Saved().boostRemaining, 0);
    EXPECT_EQ(Boosts().totalEffective, (1 + 3) * 2);
    EXPECT_TRUE(Logged("boostRemaining -50"));
    EXPECT_TRUE(Logged("merged"));
}

} // namespace
