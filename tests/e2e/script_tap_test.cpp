// The script runner's tap lands where a player's finger would, so a script cannot reach what a
// player cannot see or what lies under an open screen; scroll brings the rest of the building
// into reach.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/script_runner.h"
#include "e2e/game_fixture.h"
#include "economy/elevator_controller.h"
#include "economy/game_manager.h"

namespace {

class ScriptTap : public GameFixture {
protected:
    // Runs one script line against the running game; the error text when it fails.
    std::string Run(const std::string& line) {
        std::vector<ScriptCommand> cmds;
        std::string error;
        if (!ParseScript(line + "\n", "s", cmds, error))
            return error;
        ScriptHost host;
        host.away = [](double) {};
        host.shot = [](const std::string&) { return true; };
        host.quit = [] {};
        bool quit = false;
        for (const ScriptCommand& c : cmds)
            if (!RunScriptCommand(c, *engine, host, "s", error, quit))
                return error;
        return "";
    }

    static constexpr const char* kContent = "UI/Building/Viewport/Content/";
};

TEST_F(ScriptTap, IsRefusedThroughAnOpenScreenNamingWhatCoversIt) {
    Database save = NewGame();
    save.cash = 1e6;
    save.tutorialCompleted = {1};
    StartGame(save);
    ASSERT_EQ(Run("tap UI/TopBar/Settings"), "");
    ASSERT_TRUE(Shown("UI/SettingPopup/Popup"));
    const std::string error = Run(std::string("tap ") + kContent + "Restaurant/LevelButton");
    EXPECT_NE(error.find("is covered by UI/SettingPopup"), std::string::npos) << error;
    EXPECT_FALSE(Shown("UI/RestaurantPopup/Popup"));
    ASSERT_EQ(Run("tap UI/SettingPopup/Popup/Panel/Close"), "");
    EXPECT_EQ(Run(std::string("tap ") + kContent + "Restaurant/LevelButton"), "");
    EXPECT_TRUE(Shown("UI/RestaurantPopup/Popup"));
}

TEST_F(ScriptTap, ReachesALowFloorOnlyAfterScrollingToIt) {
    Database save = NewGame();
    save.cash = 1e6;
    save.tutorialCompleted = {1};
    for (int i = 0; i < 8; ++i)
        save.Current().kitchen.push_back(KitchenData{1, i, 0});
    StartGame(save);
    const std::string floor7 = std::string(kContent) + "Kitchen_7/LevelButton";
    const std::string error = Run("tap " + floor7);
    EXPECT_NE(error.find("off the screen"), std::string::npos) << error;
    EXPECT_EQ(Run("scroll UI/Building/Viewport 20000"), "");
    EXPECT_EQ(Run("tap " + floor7), "");
    EXPECT_TRUE(Shown("UI/KitchenPopup/Popup"));
    EXPECT_NE(Run("scroll UI/TopBar 10").find("no scroll view shown at UI/TopBar"), std::string::npos);
}

TEST_F(ScriptTap, LandsOnThePartOfATallButtonThatShows) {
    Database save = NewGame();
    save.tutorialCompleted = {1};
    for (int i = 0; i < 8; ++i)
        save.Current().kitchen.push_back(KitchenData{1, i, 1000});
    StartGame(save);
    // The elevator's tap area runs down the whole shaft, far past the bottom bar; its middle lies
    // under the bar until the building is scrolled, yet the shaft shows at any scroll.
    const std::string elevator = std::string(kContent) + "Elevator/Tap";
    const platform::Rect whole = Find(elevator)->WorldRect();
    ASSERT_GT(whole.y + whole.h / 2, Find("UI/BottomBar")->WorldRect().y);
    ElevatorController* e = GameManager::Instance()->elevator;
    ASSERT_NE(e, nullptr);
    for (const char* scroll : {"0", "600", "20000"}) {
        for (int s = 0; s < 240 && e->transporting; ++s)
            RunSeconds(0.5);
        ASSERT_FALSE(e->transporting) << "the cabin never came home";
        EXPECT_EQ(Run(std::string("scroll UI/Building/Viewport ") + scroll), "");
        EXPECT_EQ(Run("tap " + elevator), "") << "scrolled by " << scroll;
        EXPECT_TRUE(e->transporting) << "the cabin did not set off, scrolled by " << scroll;
    }
}

TEST_F(ScriptTap, PrintShowsALabelOnOneLine) {
    Database save = NewGame();
    save.Current().kitchen.push_back(KitchenData{1, 0, 0});
    StartGame(save);
    const std::string path = std::string(kContent) + "Kitchen_0/LevelButton/Value";
    ASSERT_NE(Label(path).find('\n'), std::string::npos); // "Level \n1"
    testing::internal::CaptureStdout();
    ASSERT_EQ(Run("print " + path), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Level \\n1\n");
}

} // namespace
