// Screens stack in the order they open, as players' scripts find them: coming back from the
// background to "Welcome Back!" with any screen left open, the reward is on top (its Collect takes
// the tap, the open screen's buttons are refused naming it), and the screen waits under it. A tap
// through an open screen fails the kitchen-tower binary's script, naming the line and what covers
// the button.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "binary_run.h"
#include "script_fixture.h"

namespace fs = std::filesystem;

namespace {

#define B "UI/Building/Viewport/Content/"
#define PANEL "UI/ManagerPopup/Popup/Panel/"

// A new game with every station manned (for adverts), so the building earns while away.
constexpr const char* kManned =
    "wait 1\ntap " B "Barrier/Enable/UnlockCash\n"
    "tap " B "Kitchen_0/Manager\ntap " PANEL "HireFree\nwait 6\ntap " PANEL "Close\n"
    "tap " B "Elevator/Manager\ntap " PANEL "HireFree\nwait 6\ntap " PANEL "Close\n"
    "tap " B "Restaurant/Manager\ntap " PANEL "HireFree\nwait 6\ntap " PANEL "Close\n"
    "wait 20\n";

struct OpenScreen {
    const char* name;
    const char* open;  // the taps that open it
    const char* close; // its close button, tapped once the reward is collected
};

void PrintTo(const OpenScreen& s, std::ostream* os) {
    *os << s.name;
}

class WelcomeBack : public ScriptFixture, public ::testing::WithParamInterface<OpenScreen> {};

TEST_P(WelcomeBack, ShowsAboveTheScreenLeftOpen) {
    const OpenScreen& s = GetParam();
    StartGame();
    ASSERT_EQ(PlayScript(std::string(kManned) + s.open + "wait 1\naway 3600\nwait 1\n"), "");
    ASSERT_TRUE(Shown("UI/OfflinePopup/Popup"));
    const std::string refused = PlayScript(std::string("tap ") + s.close + "\n");
    EXPECT_NE(refused.find("is covered by UI/OfflinePopup/Popup"), std::string::npos) << refused;
    const double before = Db().cash;
    EXPECT_EQ(PlayScript("tap UI/OfflinePopup/Popup/Panel/Collect\nwait 3\n"), "");
    EXPECT_GT(Db().cash, before) << "the reward was not collected";
    EXPECT_EQ(PlayScript(std::string("tap ") + s.close + "\n"), "") << "the screen did not wait under it";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WelcomeBack,
    ::testing::Values(
        OpenScreen{"Overview", "tap UI/OverviewButton\n", "UI/OverviewPopup/Popup/Panel/Close"},
        OpenScreen{"Settings", "tap UI/TopBar/Settings\n", "UI/SettingPopup/Popup/Panel/Close"},
        OpenScreen{"Shop", "tap UI/TopBar/Shop\n", "UI/ShopPopup/Popup/Panel/Close"},
        OpenScreen{"Inventory", "tap UI/InventoryButton\n", "UI/InventoryPopup/Popup/Panel/Close"},
        OpenScreen{"Boost", "tap UI/TopBar/Boost\n", "UI/BoostPopup/Popup/Panel/Close"},
        OpenScreen{"Managers", "tap " B "Elevator/Manager\n", PANEL "Close"},
        OpenScreen{"Upgrade", "tap " B "Restaurant/LevelButton\n", "UI/RestaurantPopup/Popup/Panel/Close"},
        OpenScreen{"Deposit", "tap UI/TopBar/Shop\ntap UI/ShopPopup/Popup/Panel/Diamonds/Pack_0/Buy\n",
                   "UI/DepositInfoUI/No_Main/OnClose"}),
    [](const ::testing::TestParamInfo<OpenScreen>& row) { return std::string(row.param.name); });

TEST(TapThroughAScreen, FailsTheScriptNamingTheLineAndWhatCoversTheButton) {
    const fs::path dir = fs::temp_directory_path() / ("kt-covered-tap-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "covered.txt")
        << "wait 1\ntap UI/TopBar/Settings\ntap " B "Restaurant/LevelButton\nquit\n";
    const e2e::GameRun run = e2e::RunGame("--headless --data-dir " + (dir / "data").string() + " --script " +
                                          (dir / "covered.txt").string());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("covered.txt:3: the button at " B "Restaurant/LevelButton is covered by "
                              "UI/SettingPopup/Popup"),
              std::string::npos)
        << run.output;
    fs::remove_all(dir);
}

} // namespace
