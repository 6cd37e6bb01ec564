// The player's display settings in the whole game: the number display rewrites every cash figure
// at once and, with the other two, outlives a restart without touching the save record; reduced
// motion pays the same sums as the flying coins and rising amounts do, only without them.
#include <gtest/gtest.h>

#include <string>

#include "economy/coin_item.h"
#include "economy/jump_cash.h"
#include "foundation/game_utilities.h"
#include "game_fixture.h"
#include "shell/large_text_setting.h"
#include "shell/number_display_setting.h"
#include "shell/reduced_motion_setting.h"

namespace {

constexpr const char* kPanel = "UI/SettingPopup/Popup/Panel/";
constexpr const char* kContent = "UI/Building/Viewport/Content/";

// The formatter's notation and the motion switch live beyond one engine: every test ends plain.
class DisplaySettingsGame : public GameFixture {
protected:
    void TearDown() override {
        GameFixture::TearDown();
        GameUtilities::Currencies::notation = GameUtilities::Currencies::Notation::ShortScale;
        platform::Prefs* none = nullptr;
        std::swap(platform::GetServices().prefs, none);
        ReducedMotionSetting::Apply();
        std::swap(platform::GetServices().prefs, none);
    }

    ::testing::AssertionResult Switch(const std::string& row) {
        if (auto r = Tap("UI/TopBar/Settings"); !r)
            return r;
        if (auto r = Tap(kPanel + row); !r)
            return r;
        return Tap(std::string(kPanel) + "Close");
    }
};

TEST_F(DisplaySettingsGame, TheNumberDisplayRewritesEveryCashFigureAtOnceAndOutlivesARestart) {
    // Floor prices growing eightfold make the first barrier's removal cost millions, whatever the
    // shipped balance asks.
    config.kitchen.unlockPriceFactor = 8;
    Database save = NewGame();
    save.cash = 1.5e6;
    for (int floor = 0; floor < 5; ++floor) // up to the first barrier, whose removal costs millions
        save.Current().kitchen.push_back(KitchenData{1, floor, floor == 0 ? 2.5e4 : 0});
    save.Current().elevator.cash = 3.4e9;
    save.tutorialCompleted = {1, 2, 3, 4, 5, 6};
    StartGame(save);
    RunFrames(2);
    EXPECT_EQ(Label("UI/TopBar/Cash/Value"), "1.5M");
    EXPECT_EQ(Label(std::string(kContent) + "Kitchen_0/Pile/Cash/Value"), "25K");
    EXPECT_EQ(Label(std::string(kContent) + "Elevator/Pile/Cash/Value"), "3.4B");
    const std::string barrierPrice = std::string(kContent) + "Barrier/Disable/Sign/Locked/Start/Value";
    ASSERT_EQ(Label(barrierPrice).back(), 'M');

    ASSERT_TRUE(Switch("Numbers"));
    // No frame has run: the figures were rewritten by the switch itself.
    EXPECT_EQ(Label("UI/TopBar/Cash/Value"), "1.50e6");
    EXPECT_EQ(Label(std::string(kContent) + "Kitchen_0/Pile/Cash/Value"), "2.50e4");
    EXPECT_EQ(Label(std::string(kContent) + "Elevator/Pile/Cash/Value"), "3.40e9");
    EXPECT_NE(Label(barrierPrice).find("e6"), std::string::npos) << Label(barrierPrice);
    // A screen opened afterwards writes its prices in the new form too.
    ASSERT_TRUE(Tap(std::string(kContent) + "Kitchen_0/LevelButton"));
    ASSERT_TRUE(Tap("UI/KitchenPopup/Popup/Panel/Steps/StepMax"));
    EXPECT_NE(Label("UI/KitchenPopup/Popup/Panel/Upgrade/Price").find('e'), std::string::npos)
        << Label("UI/KitchenPopup/Popup/Panel/Upgrade/Price");
    ASSERT_TRUE(Tap("UI/KitchenPopup/Popup/Panel/Close"));
    EXPECT_EQ(Label(std::string(kPanel) + "Numbers/Label"), "Numbers: 1.20e6");

    ASSERT_TRUE(Switch("LargeText"));
    ASSERT_TRUE(Switch("ReducedMotion"));
    Restart(60);
    RunFrames(2);
    EXPECT_EQ(Label("UI/TopBar/Cash/Value").substr(0, 5), "1.50e");
    EXPECT_EQ(engine->textScale, LargeTextSetting::kScale);
    EXPECT_TRUE(ReducedMotionSetting::Active());
    // Each under a key of its own; the save record knows nothing of them.
    for (const char* key : {NumberDisplaySetting::kKey, LargeTextSetting::kKey, ReducedMotionSetting::kKey}) {
        EXPECT_EQ(prefs->GetInt(key), 1) << key;
        const std::optional<std::string> record = prefs->GetString(config.general.dataName);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->find(key), std::string::npos) << key;
    }
}

// Counts the flying coins and the rising amounts on the screen.
int Moving(platform::GameObject& o) {
    int n = 0;
    if (o.ActiveInHierarchy() && (o.GetComponent<CoinItem>() || o.GetComponent<JumpCash>()))
        ++n;
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
        n += Moving(*o.Child(i));
    return n;
}

struct Takings {
    double afterDeliveries = 0;
    double afterOfflineReward = 0;
    int movingSeen = 0; // coins and rising amounts seen over the frames
};

// One whole session on its own fixture: three managers hired for adverts, a minute of deliveries,
// an hour away and the offline reward collected.
class Session : public GameFixture {
public:
    void TestBody() override {}
    Takings Play(bool reduced) {
        SetUp();
        Takings t;
        Database save = NewGame();
        save.tutorialCompleted = {1, 2, 3, 4, 5, 6};
        save.Current().kitchen.push_back(KitchenData{1, 0, 0});
        save.cash = 5000;
        StartGame(save);
        if (reduced) {
            EXPECT_TRUE(Tap("UI/TopBar/Settings"));
            EXPECT_TRUE(Tap(std::string(kPanel) + "ReducedMotion"));
            EXPECT_TRUE(Tap(std::string(kPanel) + "Close"));
        }
        const std::string screen = "UI/ManagerPopup/Popup/Panel/";
        for (const char* seat : {"Kitchen_0", "Elevator", "Restaurant"}) {
            EXPECT_TRUE(Tap(std::string(kContent) + seat + "/Manager"));
            EXPECT_TRUE(Tap(screen + "HireFree"));
            RunSeconds(adSeconds + 1);
            EXPECT_TRUE(Tap(screen + "Close"));
        }
        for (int frame = 0; frame < 60 * 60; ++frame) {
            RunFrames(1);
            t.movingSeen += Moving(engine->SceneRoot());
        }
        t.afterDeliveries = Db().cash;
        Restart(3600);
        EXPECT_TRUE(Shown("UI/OfflinePopup/Popup"));
        EXPECT_TRUE(Tap("UI/OfflinePopup/Popup/Panel/Collect"));
        for (int frame = 0; frame < 5 * 60; ++frame) {
            RunFrames(1);
            t.movingSeen += Moving(engine->SceneRoot());
        }
        t.afterOfflineReward = Db().cash;
        TearDown();
        return t;
    }
};

TEST(ReducedMotion, PaysTheSameSumsAsTheCoinsAndRisingAmountsWithoutShowingThem) {
    const Takings moving = Session().Play(false);
    const Takings still = Session().Play(true);
    EXPECT_GT(moving.afterDeliveries, 5000);
    EXPECT_GT(moving.afterOfflineReward, moving.afterDeliveries);
    EXPECT_GT(moving.movingSeen, 0);
    EXPECT_EQ(still.movingSeen, 0);
    EXPECT_EQ(still.afterDeliveries, moving.afterDeliveries);
    EXPECT_EQ(still.afterOfflineReward, moving.afterOfflineReward);
    ReducedMotionSetting::Choose(false);
}

} // namespace
