// A game that is killed (SIGKILL: no quit save, no clean-up) at any moment while it saves every
// 50 ms must never lose a save: each start after a kill finds a whole save at least as far on as
// the one before. The game's kitchen manager keeps piling cash on the floor, and nothing takes
// it away, so the pile of each stored save tells whether an older save came back.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sched.h>
#include <string>
#include <vector>

#include "binary_run.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKills = 30;
constexpr const char* kSaveKey = "kitchen_tower_database";

// Bytes the process has written so far, or -1 when the kernel does not tell.
long long BytesWritten(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string field;
    long long value = -1;
    while (io >> field)
        if (field == "wchar:" && io >> value)
            return value;
    return -1;
}

class KilledGame : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kt-e2e-kill-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "content");
        for (const auto& entry : fs::directory_iterator(KT_CONTENT_DIR))
            fs::copy(entry.path(), dir / "content" / entry.path().filename());
        nlohmann::json settings;
        std::ifstream(dir / "content" / "settings.json") >> settings;
        settings["autoSaveSeconds"] = 0.05;
        std::ofstream(dir / "content" / "settings.json") << settings.dump(2);
        nlohmann::json balance;
        std::ifstream(dir / "content" / "configuration.json") >> balance;
        balance["general"]["startCash"] = 1e6; // the floor and its manager at once
        std::ofstream(dir / "content" / "configuration.json") << balance.dump(2);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> Args(const std::string& script) const {
        return {KT_GAME_BINARY, "--headless",
                "--data-dir",   (dir / "data").string(),
                "--content",    (dir / "content").string(),
                "--script",     (dir / script).string()};
    }

    // The stored save's pile on the first floor; fails the test when the store holds no whole save.
    double StoredPile() const {
        const std::string text = e2e::ReadStoredSave(dir / "data", kSaveKey);
        const auto save = nlohmann::json::parse(text, nullptr, false);
        EXPECT_TRUE(save.is_object()) << "the store holds no whole save: " << text.substr(0, 200);
        if (!save.is_object() || save["restaurant"][0]["kitchen"].size() != 1 ||
            save["restaurant"][0]["profile"].size() != 1) {
            ADD_FAILURE() << "the floor or its manager is lost: " << text.substr(0, 400);
            return -1;
        }
        return save["restaurant"][0]["kitchen"][0]["cash"].get<double>();
    }

    fs::path dir;
};

TEST_F(KilledGame, NeverLosesASave) {
    // First a floor with a kitchen manager, ended cleanly.
    std::ofstream(dir / "setup.txt") << "wait 1\ntap UI/Building/Viewport/Content/Barrier/Enable/UnlockCash\n"
                                        "wait 0.5\ntap UI/Building/Viewport/Content/Kitchen_0/Manager\n"
                                        "tap UI/ManagerPopup/Popup/Panel/Hire\nwait 10\nquit\n";
    std::string setup;
    for (const std::string& a : Args("setup.txt"))
        setup += "'" + a + "' ";
    const e2e::GameRun first = e2e::RunCommand(setup + "2>&1");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    double pile = StoredPile();
    ASSERT_GT(pile, 0) << "the cooks piled nothing";

    // Then runs that say they are up and play on, each killed after a random number of bytes
    // written: inside a save, between saves, in a checkpoint.
    std::ofstream(dir / "play.txt") << "wait 0.2\nprint UI/TopBar/Cash/Value\nwait 100000\n";
    std::mt19937 random(20260510);
    int grew = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const e2e::RunningGame game = e2e::StartGameForOneLine(Args("play.txt"));
        ASSERT_GT(game.pid, 0) << "the game could not be started";
        const pid_t pid = game.pid;
        if (game.firstLine.empty()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            FAIL() << "the game did not come up";
        }
        const long long base = BytesWritten(pid);
        const long long after = std::uniform_int_distribution<long long>(0, 96 << 10)(random);
        // Bounded by the game's own progress: it saves every 50 ms of play, so it keeps writing.
        for (long long now = base; base >= 0 && now >= 0 && now - base < after; now = BytesWritten(pid))
            sched_yield();
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the game ended by itself: " << status;

        const double now = StoredPile();
        ASSERT_GE(now, pile) << "an older save came back";
        grew += now > pile;
        pile = now;
    }
    // The kills did land while the game saved progress, not only before its first save.
    EXPECT_GT(grew, kKills / 3);
}

} // namespace
