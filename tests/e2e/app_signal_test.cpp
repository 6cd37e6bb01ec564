// SIGTERM and SIGINT are the quit notice: the game saves and exits cleanly.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "binary_run.h"

namespace fs = std::filesystem;

namespace {

class StopSignal : public ::testing::TestWithParam<int> {};

TEST_P(StopSignal, SavesOnTheWayOut) {
    const fs::path dir = fs::temp_directory_path() /
                         ("kt-e2e-signal-" + std::to_string(GetParam()) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "content");
    // The shipped content with the periodic save off: only the quit notice can save the floor.
    for (const auto& entry : fs::directory_iterator(KT_CONTENT_DIR))
        fs::copy(entry.path(), dir / "content" / entry.path().filename());
    nlohmann::json settings;
    std::ifstream(dir / "content" / "settings.json") >> settings;
    settings["autoSaveSeconds"] = 0;
    std::ofstream(dir / "content" / "settings.json") << settings.dump(2);
    // Buy the first floor, say so, then keep running until the signal comes.
    std::ofstream(dir / "script.txt")
        << "wait 1\ntap UI/Building/Viewport/Content/Barrier/Enable/UnlockCash\n"
           "print UI/TopBar/Cash/Value\nwait 100000\n";

    std::vector<std::string> args = {KT_GAME_BINARY, "--headless",
                                     "--data-dir",   (dir / "data").string(),
                                     "--content",    (dir / "content").string(),
                                     "--script",     (dir / "script.txt").string()};
    // The printed balance says the floor is bought (the read ends if the game dies first).
    const e2e::RunningGame game = e2e::StartGameForOneLine(args);
    ASSERT_GT(game.pid, 0) << "the game could not be started";
    const pid_t pid = game.pid;
    ASSERT_FALSE(game.firstLine.empty()) << "the game never got to the floor";

    ASSERT_EQ(::kill(pid, GetParam()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    auto save = nlohmann::json::parse(e2e::ReadStoredSave(dir / "data", "kitchen_tower_database"));
    EXPECT_EQ(save["restaurant"][0]["kitchen"].size(), 1u);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& row) { return row.param == SIGTERM ? "SIGTERM" : "SIGINT"; });

} // namespace
