// The kitchen-tower binary as a player's tools run it: a new game's save, time away, screenshots
// and refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "binary_run.h"
#include "state/configuration_loader.h"

namespace fs = std::filesystem;

namespace {

using e2e::GameRun;
using e2e::RunGame;

// Runs the built game as a separate process and judges it from outside, by its exit code, its
// output, the save in its data folder and its screenshots. The fixture gives each test an empty
// folder and loads the configuration the game normally uses, so expected balances follow the
// content instead of being fixed here. Scripts written into that folder drive the longer runs. A
// save is read only after the run has ended.
std::string ReadSave(const fs::path& dir, const std::string& key) {
    return e2e::ReadStoredSave(dir, key);
}

class GameBinary : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name and process id keep tests that run side by side out of each other's
        // folders.
        dir = fs::temp_directory_path() /
              ("kt-e2e-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        // Process ids are reused, so a folder left by a broken-off run could otherwise pass for a
        // new game's.
        fs::remove_all(dir);
        fs::create_directories(dir);
        config = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Script(const std::string& text) {
        // The counter gives each script its own file. The table of refusals writes all its scripts
        // before the first run, and a shared name would leave only the last text.
        fs::path p = dir / ("script" + std::to_string(++scripts) + ".txt");
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before the game opens it.
        std::ofstream(p) << text;
        return p.string();
    }
    fs::path dir;
    Configuration config;
    int scripts = 0;
};

TEST_F(GameBinary, NewGameLeavesItsDefaultsInTheStore) {
    GameRun r = RunGame("--headless --data-dir " + dir.string() + " --seconds 2");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Parsing throws on text that is not whole JSON, which fails the test.
    auto save = nlohmann::json::parse(ReadSave(dir, config.general.dataName));
    EXPECT_EQ(save["cash"].get<double>(), config.general.startCash);
    EXPECT_EQ(save["diamond"].get<int>(), config.general.startDiamond);
    EXPECT_EQ(save["targetRestaurant"], 0);
    EXPECT_TRUE(save["item"].is_array() && save["item"].empty());
    EXPECT_EQ(save["freeCashData"]["free"], true);
    EXPECT_EQ(save["soundSetting"]["sound"], false);
    EXPECT_EQ(save["soundSetting"]["music"], false);
    ASSERT_EQ(save["restaurant"].size(), 1u);
    const auto& rest = save["restaurant"][0];
    EXPECT_TRUE(rest["kitchen"].empty());
    EXPECT_EQ(rest["elevator"]["level"], 1);
    EXPECT_EQ(rest["restaurant"]["level"], 1);
    EXPECT_EQ(rest["barrier"]["state"], 0);
    EXPECT_EQ(rest["barrier"]["nextBarrierFloor"], config.kitchen.barrierStep);
    int userId = save["userId"];
    // Both ends of the range are allowed: 10000 and 19999 are valid ids.
    EXPECT_GE(userId, 10000);
    EXPECT_LE(userId, 19999);
}

TEST_F(GameBinary, TimeAwayIsStampedIntoTheSave) {
    GameRun r =
        RunGame("--headless --data-dir " + dir.string() + " --start-time \"2026-05-10 12:00:00\" --script " +
                Script("wait 1\naway 3600\nquit\n"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto save = nlohmann::json::parse(ReadSave(dir, config.general.dataName));
    // Local time with its offset from UTC, whatever the zone the run is in.
    const std::string stamp = save["restaurant"][0]["dateTime"];
    // One second of waiting and 3600 seconds away turn 12:00:00 into 13:00:01.
    EXPECT_EQ(stamp.substr(0, 19), "2026-05-10 13:00:01");
    // The date and time take 19 characters and an offset such as +02:00 takes 6, which makes 25.
    EXPECT_EQ(stamp.size(), 25u) << stamp;
}

TEST_F(GameBinary, ScreenshotShowsTheBalances) {
    fs::path shot = dir / "shot.png";
    GameRun r = RunGame("--headless --data-dir " + dir.string() + " --script " +
                        Script("wait 0.5\nprint UI/TopBar/Cash/Value\nprint UI/TopBar/Diamond/Value\nshot " +
                               shot.string() + "\n"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(std::to_string(config.general.startDiamond)), std::string::npos) << r.output;
    ASSERT_TRUE(fs::exists(shot));
    std::ifstream png(shot, std::ios::binary);
    // Zero-filled, so a file that is too short gives a mismatch and not leftover memory.
    char magic[8] = {};
    png.read(magic, 8);
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the step of one.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(GameBinary, RefusalsExitNonZeroNamingWhatWasWrong) {
    struct Case {
        std::string args;
        std::string mentions;
    };
    // Each row pairs a command line with text its output must contain. Script errors name the
    // line: the tap on a missing object is the second command, so ":2:" is expected. The content
    // row points at a folder that has no configuration.json.
    const Case cases[] = {
        {"--frobnicate", "--frobnicate"},
        {"--headless --data-dir " + dir.string() + " --script " + Script("wait 0.1\ntap UI/NoSuchButton\n"),
         ":2: no object at UI/NoSuchButton"},
        {"--headless --data-dir " + dir.string() + " --script " + Script("dance\n"), ":1: unknown command"},
        {"--headless --seconds 1 --data-dir " + dir.string() + " --content " + dir.string(),
         "configuration.json"},
        {"--headless --seconds 1 --data-dir " + dir.string() + " --screenshot " +
             (dir / "no/such/shot.png").string(),
         "cannot write the screenshot " + (dir / "no/such/shot.png").string() + ": there is no folder"},
        {"--headless --data-dir " + dir.string() + " --script " +
             Script("wait 1\nshot " + (dir / "nope/a.png").string() + "\n"),
         "there is no folder " + (dir / "nope").string()},
    };
    for (const Case& c : cases) {
        GameRun r = RunGame(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.args << "\n" << r.output;
        // A shell reports a process ended by a signal as 128 plus the signal number, for example
        // 139 for signal 11. A lower code means that the game refused by itself.
        EXPECT_LT(r.exitCode, 128) << "crashed: " << c.args << "\n" << r.output;
    }
}

// Both display variables are removed so that a desktop session cannot supply a window, and 2>&1
// brings error text into the captured output.
TEST_F(GameBinary, NoDisplayIsSaidOnce) {
    // SDL's offscreen driver is what it falls back to without a display server.
    GameRun r =
        e2e::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen " +
                        std::string(KT_GAME_BINARY) + " --data-dir " + dir.string() + " --seconds 1 2>&1");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    const std::size_t first = r.output.find("no display");
    ASSERT_NE(first, std::string::npos) << r.output;
    // Searching from one character past the first hit finds any second mention.
    EXPECT_EQ(r.output.find("no display", first + 1), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("use --headless"), std::string::npos) << r.output;
}

TEST_F(GameBinary, ABalanceFileThatIsNotJsonIsToldByItsParseError) {
    fs::create_directories(dir / "content");
    // The settings file is copied unchanged, so the balance file written next is the one that
    // stops the game.
    for (const char* name : {"settings.json"})
        fs::copy_file(fs::path(KT_CONTENT_DIR) / name, dir / "content" / name);
    std::ofstream(dir / "content" / "configuration.json") << "nonsense";
    GameRun r = RunGame("--headless --seconds 1 --data-dir " + dir.string() + " --content " +
                        (dir / "content").string());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("configuration.json is not valid JSON: parse error at line 1, column 1"),
              std::string::npos)
        << r.output;
}

} // namespace
