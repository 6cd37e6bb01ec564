// The inventory through the real game scene: bought items merge by kind, the count label, using
// an item feeds the income boost and the last one takes its slot, and the slots come back from
// the save at the next start.
#include <algorithm>

#include "e2e/game_fixture.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "rewards/boost_manager.h"
#include "rewards/inventory.h"
#include "rewards/shop_products.h"
#include "shell/tracking.h"

namespace {

constexpr const char* kList = "UI/InventoryPopup/Popup/Panel/List/";
constexpr const char* kYes = "UI/Notification/Confirm/Panel/Yes";
constexpr const char* kBadge = "UI/TopBar/Boost/Effective/Value";

class InventoryTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        config.boost.onlineBoostEffective = 1; // the badge shows the items alone
        products.coinProduct = {{1, 1}};
        // x2 for 30 minutes, x2 for an hour, x3 for 30 minutes.
        products.boostProduct = {{1800, 2, 10}, {3600, 2, 18}, {1800, 3, 15}};
        products.diamondProduct = {{1, 20, 0.99f}};
        SetShopProducts(&products);
        platform::GetServices().audio = &audio;
        Tracking::observer = [this](const Tracking::Call& call) { tracked.push_back(call); };
    }
    void TearDown() override {
        Tracking::observer = nullptr;
        GameFixture::TearDown();
        SetShopProducts(nullptr);
    }
    void Open(int diamonds, std::vector<Item> items = {}) {
        Database save = NewGame();
        save.diamond = diamonds;
        save.item = std::move(items);
        StartGame(save);
    }
    // Taps as a player's finger would: at the button's centre, only when it is on top there.
    ::testing::AssertionResult Tap(const std::string& path) {
        std::string why;
        if (platform::TapButtonAsPlayer(*engine, path, &why))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << why;
    }
    // Buys boost item i from the shop as a player does.
    ::testing::AssertionResult Buy(int i) {
        if (!Shown("UI/ShopPopup/Popup")) {
            if (auto r = Tap("UI/TopBar/Shop"); !r)
                return r;
            RunSeconds(1); // the panel grows in
        }
        if (auto r = Tap("UI/ShopPopup/Popup/Panel/Jump/Boosts"); !r)
            return r;
        if (auto r = Tap("UI/ShopPopup/Popup/Panel/Boosts/Item_" + std::to_string(i) + "/Buy"); !r)
            return r;
        return Tap(kYes);
    }
    ::testing::AssertionResult OpenInventory() {
        if (Shown("UI/ShopPopup/Popup"))
            if (auto r = Tap("UI/ShopPopup/Popup/Panel/Close"); !r)
                return r;
        if (auto r = Tap("UI/InventoryButton"); !r)
            return r;
        RunSeconds(1); // the panel grows in
        return ::testing::AssertionSuccess();
    }
    std::string Slot(int i, const char* part = "") const {
        return std::string(kList) + "Slot_" + std::to_string(i) + (*part ? "/" : "") + part;
    }
    BoostData& Boosts() const { return Db().Current().boost; }
    int Tracked(const Tracking::Call& call) const {
        return static_cast<int>(std::count(tracked.begin(), tracked.end(), call));
    }

    ShopProducts products;
    platform::SilentAudio audio;
    std::vector<Tracking::Call> tracked;
};

TEST_F(InventoryTest, TheSameItemTwiceIsOneSlotAndUsingBothTakesTheSlotAway) {
    Open(100);
    ASSERT_TRUE(Buy(0));
    ASSERT_TRUE(Buy(0));
    EXPECT_EQ(Db().diamond, 80);
    ASSERT_TRUE(OpenInventory());
    EXPECT_TRUE(Shown(Slot(0)));
    EXPECT_EQ(Label(Slot(0, "Count")), "Left: 2");
    EXPECT_EQ(Label(Slot(0, "Value")), "30m");
    EXPECT_EQ(Label(Slot(0, "Times")), "x2");
    EXPECT_EQ(Find(Slot(1)), nullptr);
    EXPECT_FALSE(Shown(std::string(kList) + "Empty"));
    ASSERT_EQ(Db().item, (std::vector<Item>{{1800, 2, 2}}));

    ASSERT_TRUE(Tap(Slot(0, "Use")));
    EXPECT_EQ(Label(Slot(0, "Count")), "Left: 1");
    EXPECT_EQ(Db().item, (std::vector<Item>{{1800, 2, 1}}));
    // The boost's countdown takes its first second at once.
    ASSERT_EQ(Boosts().boosts, (std::vector<Boost>{{1800, 2, 1799}}));
    EXPECT_EQ(Label(kBadge), "x2");

    ASSERT_TRUE(Tap(Slot(0, "Use")));
    RunFrames(1);
    EXPECT_EQ(Find(Slot(0)), nullptr);
    EXPECT_TRUE(Db().item.empty());
    EXPECT_TRUE(Shown(std::string(kList) + "Empty"));
    // One x2 boost running for both items' length.
    ASSERT_EQ(Boosts().boosts.size(), 1u);
    EXPECT_EQ(Boosts().boosts[0].remaining, 1799 + 1800);
    EXPECT_EQ(Label(kBadge), "x2");
    EXPECT_EQ(Tracked({"UI_Interaction", {"InventoryPopup", "UseBoostItem"}}), 2);
}

TEST_F(InventoryTest, TheSameMultiplierForAnotherLengthGetsASlotOfItsOwn) {
    Open(100);
    ASSERT_TRUE(Buy(0));
    ASSERT_TRUE(Buy(1));
    ASSERT_TRUE(Buy(2));
    ASSERT_TRUE(OpenInventory());
    EXPECT_EQ(Label(Slot(0, "Value")), "30m");
    EXPECT_EQ(Label(Slot(1, "Value")), "1h");
    EXPECT_EQ(Label(Slot(1, "Times")), "x2");
    EXPECT_EQ(Label(Slot(2, "Times")), "x3");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Label(Slot(i, "Count")), "Left: 1") << i;
    // The slots stack in the save's order.
    EXPECT_LT(Find(Slot(0))->WorldRect().y, Find(Slot(1))->WorldRect().y);
    EXPECT_LT(Find(Slot(1))->WorldRect().y, Find(Slot(2))->WorldRect().y);

    // Using the middle one moves the last one up into its place and name.
    const float middle = Find(Slot(1))->WorldRect().y;
    ASSERT_TRUE(Tap(Slot(1, "Use")));
    RunFrames(1);
    EXPECT_EQ(Find(Slot(2)), nullptr);
    EXPECT_EQ(Label(Slot(1, "Times")), "x3");
    EXPECT_NEAR(Find(Slot(1))->WorldRect().y, middle, 0.5f);
    EXPECT_EQ(Db().item, (std::vector<Item>{{1800, 2, 1}, {1800, 3, 1}}));
    // Items of different multipliers add up on the badge.
    ASSERT_TRUE(Tap(Slot(1, "Use")));
    EXPECT_EQ(Label(kBadge), "x5");
}

TEST_F(InventoryTest, ABuyWhileTheInventoryIsOpenRefreshesEveryCount) {
    Open(100, {{1800, 2, 1}, {1800, 3, 4}});
    ASSERT_TRUE(OpenInventory());
    EXPECT_EQ(Label(Slot(0, "Count")), "Left: 1");
    Inventory::instance->Add({1800, 2, 1});
    EXPECT_EQ(Label(Slot(0, "Count")), "Left: 2");
    EXPECT_EQ(Label(Slot(1, "Count")), "Left: 4");
}

TEST_F(InventoryTest, OwnedItemsComeBackFromTheSaveAtTheNextStart) {
    Open(100);
    ASSERT_TRUE(Buy(2));
    ASSERT_TRUE(Buy(0));
    ASSERT_TRUE(Buy(0));
    Restart(60);
    ASSERT_TRUE(OpenInventory());
    EXPECT_EQ(Label(Slot(0, "Times")), "x3");
    EXPECT_EQ(Label(Slot(0, "Count")), "Left: 1");
    EXPECT_EQ(Label(Slot(1, "Times")), "x2");
    EXPECT_EQ(Label(Slot(1, "Count")), "Left: 2");
    EXPECT_EQ(Db().diamond, 100 - 15 - 20);
}

TEST_F(InventoryTest, ASaveWithTwoEntriesOfOneKindOrNoneLeftIsRepaired) {
    Open(0, {{1800, 2, 1}, {600, 5, 0}, {1800, 2, 2}});
    EXPECT_EQ(Db().item, (std::vector<Item>{{1800, 2, 3}}));
    EXPECT_TRUE(Logged("merged"));
    EXPECT_TRUE(Logged("dropped"));
    ASSERT_TRUE(OpenInventory());
    EXPECT_EQ(Label(Slot(0, "Count")), "Left: 3");
    EXPECT_EQ(Find(Slot(1)), nullptr);
}

TEST_F(InventoryTest, OpeningAndClosingFollowThePopupConvention) {
    Open(0);
    ASSERT_TRUE(OpenInventory());
    EXPECT_TRUE(Shown("UI/InventoryPopup/Popup"));
    const std::vector<std::string> heard = audio.Heard();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "Popup"), heard.end());
    ASSERT_TRUE(Tap("UI/InventoryPopup/Popup/Panel/Close"));
    EXPECT_FALSE(Shown("UI/InventoryPopup/Popup"));
    EXPECT_EQ(Tracked({"UI_Interaction", {"InventoryPopup", "ClosePopup"}}), 1);
}

} // namespace
