// The shop through the real game scene: its labels, cash bundles paid through the flying coins,
// boost items into the inventory, the refusals and the question, paid diamond packs credited from
// the shop's own table, and the jump buttons.
#include <algorithm>
#include <cmath>

#include "deposit/deposit_info_ui.h"
#include "e2e/game_fixture.h"
#include "economy/game_manager.h"
#include "economy/game_process.h"
#include "foundation/game_utilities.h"
#include "net/commodity.h"
#include "net/function_define.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "rewards/shop_manager.h"
#include "rewards/shop_products.h"
#include "shell/tracking.h"

namespace {

constexpr const char* kShop = "UI/ShopPopup/Popup";
// Ends in a slash because Row() appends the rest of the path to it.
constexpr const char* kPanel = "UI/ShopPopup/Popup/Panel/";
constexpr const char* kYes = "UI/Notification/Confirm/Panel/Yes";
constexpr const char* kNo = "UI/Notification/Confirm/Panel/No";
constexpr const char* kConfirm = "UI/Notification/Confirm";
constexpr const char* kQuestion = "UI/Notification/Confirm/Panel/Text";
constexpr const char* kWarning = "UI/Notification/Warning/Text";

// Runs the shop on fixed tables, with the sounds and tracking calls recorded. A test may still
// change products or config before Open(), which starts the game.
class ShopTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The test's own tables.
        products.coinProduct = {{10, 5}, {3, 12}};
        // Rows read time in seconds, value, price in diamonds. Bundles above read value, price;
        // packs below read id, value, price in money.
        products.boostProduct = {{1800, 2, 10}, {3600, 2, 18}, {1800, 3, 15}};
        products.diamondProduct = {{11, 20, 0.99f}, {12, 100, 4.99f}, {13, 480, 19.99f}, {14, 50, 5.0f}};
        // Hands over the address of a fixture member, so edits a test makes to products before
        // Open() show in the shop. TearDown() must withdraw it before the fixture goes.
        SetShopProducts(&products);
        platform::GetServices().audio = &audio;
        // The lambda holds this fixture, so it must be taken off before the fixture is destroyed.
        Tracking::observer = [this](const Tracking::Call& call) { tracked.push_back(call); };
    }
    void TearDown() override {
        // Removed first, so tracking calls made while the base fixture tears down are not
        // recorded. The tables are withdrawn last and stay in place during that step.
        Tracking::observer = nullptr;
        GameFixture::TearDown();
        SetShopProducts(nullptr);
    }
    void Open(int diamonds, double idleCash = 0, double cash = 0) {
        // The amounts go into the save before the game starts, so the scene opens with them. The
        // ASSERT below leaves only this helper when it fails; the calling test goes on.
        Database save = NewGame();
        save.diamond = diamonds;
        save.cash = cash;
        save.Current().idleCash = idleCash;
        StartGame(save);
        ASSERT_TRUE(Tap("UI/TopBar/Shop"));
        RunSeconds(1); // the panel has grown in
        Heard();       // what opening played
    }
    // Taps as a player's finger would: at the button's centre, only when it is on top there.
    ::testing::AssertionResult Tap(const std::string& path) {
        std::string why;
        if (platform::TapButtonAsPlayer(*engine, path, &why))
            return ::testing::AssertionSuccess();
        // Carries the reason the tap did not land, which the assertion in the test then prints.
        return ::testing::AssertionFailure() << why;
    }
    // Jumps to the section, then taps the row's buy button.
    ::testing::AssertionResult Buy(const std::string& row) {
        // "Coins/Bundle_1" gives the section "Coins", so the taps are Jump/Coins and then
        // Coins/Bundle_1/Buy. The jump is needed because a row scrolled out of view cannot be
        // tapped.
        const std::string section = row.substr(0, row.find('/'));
        if (auto r = Tap(Row("Jump/" + section)); !r)
            return r;
        return Tap(Row(row + "/Buy"));
    }
    // Valid only while the shop exists, so call it after Open().
    ShopManager& Shop() const { return *ShopManager::instance; }
    // The sounds heard since the last call.
    std::vector<std::string> Heard() {
        // The audio keeps the whole record, and heardSoFar counts what was already handed out.
        // With five sounds recorded and a mark of three, the last two are returned and the mark
        // moves to five.
        std::vector<std::string> all = audio.Heard();
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(heardSoFar), all.end());
        heardSoFar = all.size();
        return fresh;
    }
    bool HeardNow(const std::string& name) {
        // Uses up the pending sounds whether or not the name is among them. A second question
        // straight after the first therefore finds nothing unless something has played since.
        const std::vector<std::string> fresh = Heard();
        return std::find(fresh.begin(), fresh.end(), name) != fresh.end();
    }
    int Tracked(const Tracking::Call& call) const {
        // Counts exact matches, so both the hook and its arguments must agree.
        return static_cast<int>(std::count(tracked.begin(), tracked.end(), call));
    }
    std::string Row(const std::string& path) const { return std::string(kPanel) + path; }

    ShopProducts products;
    platform::SilentAudio audio;
    std::size_t heardSoFar = 0;
    std::vector<Tracking::Call> tracked;
};

// ---- labels ------------------------------------------------------------------------------------

TEST_F(ShopTest, TheLabelsShowTheTables) {
    Open(0);
    EXPECT_TRUE(Shown(kShop));
    EXPECT_EQ(Label(Row("Diamonds/Pack_0/Price")), "$0.99");
    EXPECT_EQ(Label(Row("Diamonds/Pack_0/Value")), "+20");
    EXPECT_EQ(Label(Row("Diamonds/Pack_2/Price")), "$19.99");
    // A whole price drops its decimals, while 19.99 keeps them.
    EXPECT_EQ(Label(Row("Diamonds/Pack_3/Price")), "$5");
    EXPECT_EQ(Label(Row("Diamonds/Pack_3/Value")), "+50");
    // 1800 seconds read as 30 minutes, and 3600 as one hour rather than 60 minutes.
    EXPECT_EQ(Label(Row("Boosts/Item_0/Value")), "+30m");
    EXPECT_EQ(Label(Row("Boosts/Item_1/Value")), "+1h");
    EXPECT_EQ(Label(Row("Boosts/Item_2/Price")), "15");
    EXPECT_EQ(Label(Row("Coins/Bundle_1/Price")), "12");
    EXPECT_EQ(Label(Row("Balance/Diamond/Value")), "0");
    // The table has two bundles, so a third row must not exist: the rows follow the table's
    // length.
    EXPECT_EQ(Find(Row("Coins/Bundle_2")), nullptr);
}

// Instant cash: instantCoinTime seconds of the stored idle income, halves to even, and the base
// amount when that comes to nothing. The bundle's label and what it pays follow it.
struct InstantCase {
    const char* name;
    int instantCoinTime;
    int baseInstantCoin;
    double idleCash;
    // What one unit of bundle value is worth. Bundle_0 has the value 10 and so pays ten of these.
    double unit;
};

class InstantCash : public ShopTest, public ::testing::WithParamInterface<InstantCase> {};

TEST_P(InstantCash, ABundlePaysItsValueInUnitsOfInstantCash) {
    const InstantCase& c = GetParam();
    config.general.instantCoinTime = c.instantCoinTime;
    config.general.baseInstantCoin = c.baseInstantCoin;
    Open(40, c.idleCash, 100);
    EXPECT_EQ(GameProcess::Instance()->GetInstantCash(c.idleCash), c.unit);
    EXPECT_EQ(Shop().GetInstantCash(), c.unit);
    EXPECT_EQ(Label(Row("Coins/Bundle_0/Value")), GameUtilities::Currencies::Convert(10 * c.unit));

    ASSERT_TRUE(Buy("Coins/Bundle_0"));
    EXPECT_EQ(Label(kQuestion), "Do you want to buy this item for <color=#00B5FFFF>5</color> diamonds?");
    ASSERT_TRUE(Tap(kYes));
    EXPECT_EQ(Db().diamond, 35);
    EXPECT_TRUE(HeardNow("Purchased"));
    RunSeconds(5); // every coin lands
    EXPECT_EQ(Db().cash, 100 + 10 * c.unit);
}

// 60 s at 12.5 give 750. For one second, 2.5 rounds to 2 and 3.5 to 4, where rounding halves up
// would give 3 and 4. 0.4 rounds to 0, so the base of 7 takes its place, just as no idle income
// gives the base of 500.
INSTANTIATE_TEST_SUITE_P(Shop, InstantCash,
                         ::testing::Values(InstantCase{"NoIdleIncomeGivesTheBase", 600, 500, 0, 500},
                                           InstantCase{"TwelveAndAHalfPerSecondForAMinute", 60, 500, 12.5,
                                                       750},
                                           InstantCase{"HalfRoundsDownToEven", 1, 500, 2.5, 2},
                                           InstantCase{"HalfRoundsUpToEven", 1, 500, 3.5, 4},
                                           InstantCase{"LessThanHalfAUnitIsNothing", 1, 7, 0.4, 7}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ShopTest, TheBundleLabelsFollowTheIdleIncomeEachTimeTheShopOpens) {
    config.general.instantCoinTime = 60;
    Open(0, 10);
    // 60 s at 10 make a unit of 600, and ten units are 6000, shown as 6K.
    EXPECT_EQ(Label(Row("Coins/Bundle_0/Value")), "6K");
    ASSERT_TRUE(Tap(Row("Close")));
    // Changed while the shop is closed, so the new label can only come from working it out again
    // on opening.
    Db().Current().idleCash = 100;
    ASSERT_TRUE(Tap("UI/TopBar/Shop"));
    EXPECT_EQ(Label(Row("Coins/Bundle_0/Value")), "60K");
    // Open() already used up the sounds of the first opening, so this one was played after it.
    EXPECT_TRUE(HeardNow("Popup"));
}

// ---- refusals and the question -----------------------------------------------------------------

struct RefusalCase {
    const char* name;
    const char* row;
    int diamonds;
};

class DiamondPurchase : public ShopTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DiamondPurchase, NotEnoughDiamondsIsRefusedWithoutAQuestion) {
    const RefusalCase& c = GetParam();
    Open(c.diamonds, 0, 100);
    ASSERT_TRUE(Buy(c.row));
    EXPECT_EQ(Label(kWarning), "Not Enough Diamond");
    EXPECT_TRUE(HeardNow("Notification"));
    EXPECT_FALSE(Shown(kConfirm));
    // Gives a wrong payment time to arrive. Cash comes with the coins, so a check made at once
    // could miss it.
    RunSeconds(3);
    EXPECT_EQ(Db().diamond, c.diamonds);
    EXPECT_EQ(Db().cash, 100);
    EXPECT_TRUE(Db().item.empty());
}

TEST_P(DiamondPurchase, SayingNoChangesNothing) {
    const RefusalCase& c = GetParam();
    // Enough for either row, so the question does come up and the answer alone decides.
    Open(100, 0, 100);
    ASSERT_TRUE(Buy(c.row));
    ASSERT_TRUE(Shown(kConfirm));
    ASSERT_TRUE(Tap(kNo));
    RunSeconds(3);
    EXPECT_EQ(Db().diamond, 100);
    EXPECT_EQ(Db().cash, 100);
    EXPECT_TRUE(Db().item.empty());
    EXPECT_FALSE(Shown("UI/InventoryPopup/Popup/Panel/List/Slot_0"));
}

TEST_P(DiamondPurchase, DiamondsSpentWhileTheQuestionWasOpenStopThePurchase) {
    const RefusalCase& c = GetParam();
    // One more than the case's figure is exactly the price, so the purchase gets as far as the
    // question.
    Open(c.diamonds + 1, 0, 100);
    ASSERT_TRUE(Buy(c.row));
    // SetDiamond takes a change, not a total: for the cash bundle 12 becomes 10, which is the
    // case's 11 less one. The balance must therefore be checked again when the question is
    // answered.
    GameManager::Instance()->SetDiamond(-2); // spent elsewhere meanwhile
    ASSERT_TRUE(Tap(kYes));
    EXPECT_EQ(Label(kWarning), "Not Enough Diamond");
    RunSeconds(3);
    EXPECT_EQ(Db().diamond, c.diamonds - 1);
    EXPECT_EQ(Db().cash, 100);
    EXPECT_TRUE(Db().item.empty());
}

// diamonds: one short of the price.
INSTANTIATE_TEST_SUITE_P(Shop, DiamondPurchase,
                         ::testing::Values(RefusalCase{"CashBundle", "Coins/Bundle_1", 11},
                                           RefusalCase{"BoostItem", "Boosts/Item_1", 17}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ShopTest, ABoostItemGoesIntoTheInventoryForItsPrice) {
    Open(30);
    ASSERT_TRUE(Buy("Boosts/Item_2"));
    EXPECT_EQ(Label(kQuestion), "Do you want to buy this item for <color=#00B5FFFF>15</color> diamonds?");
    ASSERT_TRUE(Tap(kYes));
    EXPECT_EQ(Db().diamond, 15);
    EXPECT_EQ(Label("UI/TopBar/Diamond/Value"), "15");
    EXPECT_EQ(Label(Row("Balance/Diamond/Value")), "15");
    EXPECT_TRUE(HeardNow("Purchased"));
    ASSERT_EQ(Db().item.size(), 1u);
    EXPECT_EQ(Db().item[0], (Item{1800, 3, 1}));
}

// ---- paid diamond packs ------------------------------------------------------------------------

NetWork::Commodity Paid(int position, double claimed) {
    NetWork::Commodity c;
    c.id = 999;
    c.posision = position;
    c.extra_items["2"] = claimed;
    return c;
}

// The purchase model has put a paid pack's diamonds in the record before it tells the hub; the
// shop only shows them, plays the sound and reports the purchase. It credits nothing itself,
// whatever the pack claims, so a pack cannot be credited twice through it.
TEST_F(ShopTest, ChargeSuccessShowsTheCreditedBalanceAndCreditsNothingItself) {
    Open(7);
    ClearLog();
    ASSERT_NE(FunctionDefine::Instance, nullptr);
    Db().diamond += 20; // what the purchase model credited
    FunctionDefine::Instance->OnChargeSucc(Paid(0, 100000));
    EXPECT_EQ(Db().diamond, 27);
    EXPECT_EQ(Label("UI/TopBar/Diamond/Value"), "27");
    EXPECT_TRUE(HeardNow("Purchased"));
    EXPECT_EQ(Tracked({"IAP", {"999"}}), 1);
}

TEST_F(ShopTest, TheChargeHandlerGoesWithTheShop) {
    Open(0);
    FunctionDefine* hub = FunctionDefine::Instance;
    ASSERT_NE(hub, nullptr);
    const std::size_t withShop = hub->chargeSuccessCallBackParams1.Count();
    // At least one handler is needed for the test to mean anything, and it keeps withShop - 1 from
    // wrapping below zero.
    ASSERT_GE(withShop, 1u);
    // The hub outlives the scene; the shop does not.
    engine->LoadScene("Empty");
    RunFrames(1);
    // Only the pointers are compared at first. The old one is used again only if the hub is still
    // the same object.
    if (FunctionDefine::Instance == hub) {
        EXPECT_EQ(hub->chargeSuccessCallBackParams1.Count(), withShop - 1);
        hub->OnChargeSucc(Paid(0, 20)); // reaches nothing that has gone
    }
}

TEST_F(ShopTest, ADiamondPackGoesToTheDepositScreenAsACommodity) {
    Open(3);
    ASSERT_TRUE(Buy("Diamonds/Pack_1"));
    ASSERT_NE(DepositInfoUI::Instance, nullptr);
    EXPECT_TRUE(Shown("UI/DepositInfoUI"));
    const NetWork::Commodity& c = DepositInfoUI::Instance->commodity;
    EXPECT_EQ(c.id, 12);
    EXPECT_EQ(c.amount, static_cast<double>(4.99f)); // the single-precision price, widened
    // The literal pins the widened value: a price carried as the double 4.99 would not equal it.
    EXPECT_EQ(c.amount, 4.989999771118164);
    // The pack's value travels under the key "2", the same key Paid() fills with its claim.
    EXPECT_EQ(c.extra_items, (std::map<std::string, double>{{"2", 100}}));
    // The row's index counted from zero, which is what the charge handler later looks the pack up
    // by.
    EXPECT_EQ(c.posision, 1);
    EXPECT_EQ(c.type, 0);
    EXPECT_FALSE(c.first_buy.has_value());
    EXPECT_EQ(Db().diamond, 3); // nothing happens before the charge succeeds
}

// ---- the jump buttons --------------------------------------------------------------------------

TEST_F(ShopTest, TheJumpButtonsBringASectionToTheTopOfTheList) {
    products.boostProduct.assign(12, {1800, 2, 10}); // long enough to scroll past every section
    Open(0);
    platform::GameObject* diamonds = Find(Row("Diamonds"));
    platform::GameObject* boosts = Find(Row("Boosts"));
    // Measured before any scrolling, while the first section still sits at the top of the list.
    // Smaller y is higher up, so a section above this line has been scrolled past.
    const float listTop = diamonds->WorldRect().y;
    ASSERT_TRUE(Tap(Row("Jump/Boosts")));
    RunFrames(1);
    EXPECT_NEAR(boosts->WorldRect().y, listTop, 0.5f);
    EXPECT_LT(diamonds->WorldRect().y, listTop);
    ASSERT_TRUE(Tap(Row("Jump/Coins")));
    RunFrames(1);
    // Asks only that the boosts have moved above the top, not that the last section has reached
    // it.
    EXPECT_LT(boosts->WorldRect().y, listTop);
    ASSERT_TRUE(Tap(Row("Jump/Diamonds")));
    RunFrames(1);
    EXPECT_NEAR(diamonds->WorldRect().y, listTop, 0.5f);
}

TEST_F(ShopTest, RowsScrolledUnderTheHeaderOrPastTheFooterCannotBeTapped) {
    products.boostProduct.assign(12, {1800, 2, 10});
    Open(100);
    // The last section lies beyond the footer until the list is scrolled there.
    EXPECT_FALSE(Tap(Row("Coins/Bundle_0/Buy")));
    ASSERT_TRUE(Tap(Row("Jump/Boosts")));
    // The second row of packs now lies under the header.
    ::testing::AssertionResult under = Tap(Row("Diamonds/Pack_3/Buy"));
    EXPECT_FALSE(under);
    // The reason is checked as well, since a missing button would also make the tap fail.
    EXPECT_NE(std::string(under.message()).find("is covered by"), std::string::npos) << under.message();
    // A scroll moves the sections at once: a tap right after it lands on what now shows.
    std::string why;
    // Far more than the length of the list, so it ends at the top wherever the jump had left it.
    ASSERT_TRUE(platform::ScrollViewAtPath(*engine, "UI/ShopPopup/Popup/Panel", -100000, &why)) << why;
    ASSERT_TRUE(Tap(Row("Diamonds/Pack_0/Buy")));
    // Id 11 belongs to Pack_0, so the tap reached the row now shown and not the one that lay there
    // before the scroll.
    EXPECT_EQ(DepositInfoUI::Instance->commodity.id, 11);
}

} // namespace
