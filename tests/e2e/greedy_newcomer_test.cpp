// The greedy newcomer's first quarter hour, as kt-balance's greedy player played it, through the
// screens of the kitchen-tower binary: every tap lands on a button the player sees on top,
// scrolled to first where it lies below; the tutorial's hands, the managers' screens, the level
// screens and the floors. It ends at the barrier with the cash the balance run had.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "binary_run.h"
#include "foundation/game_utilities.h"

namespace fs = std::filesystem;

namespace {

TEST(GreedyNewcomerScript, PlaysTheFirstQuarterHourThroughTheScreens) {
    const fs::path script = fs::path(KT_CONTENT_DIR).parent_path() / "tests" / "e2e" / "greedy_newcomer.txt";
    std::ifstream in(script);
    ASSERT_TRUE(in) << script;
    std::stringstream text;
    text << in.rdbuf();
    std::smatch m;
    const std::string source = text.str();
    ASSERT_TRUE(
        std::regex_search(source, m, std::regex(R"(# Here the run had (\d+) floors and (\d+) cash\.)")));
    EXPECT_GE(std::stoi(m[1]), 5) << "a quarter hour reaches the first barrier";
    const double cash = std::stod(m[2]);

    const fs::path dir = fs::temp_directory_path() / ("kt-greedy-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path log = dir / "log.txt";
    const e2e::GameRun run =
        e2e::RunCommand(std::string(KT_GAME_BINARY) + " --headless --seed 1 --data-dir " +
                        (dir / "data").string() + " --script " + script.string() + " 2>" + log.string());
    std::stringstream errors;
    errors << std::ifstream(log).rdbuf();
    fs::remove_all(dir);
    const std::string tail = errors.str().substr(errors.str().size() > 2000 ? errors.str().size() - 2000 : 0);
    ASSERT_EQ(run.exitCode, 0) << tail;
    // What it printed is the cash label at the end, as the balance run had it.
    std::string last;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            last = line;
    EXPECT_EQ(last, GameUtilities::Currencies::Convert(cash));
}

} // namespace
