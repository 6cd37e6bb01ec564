// A new game played through a script to managed automation: managers hired for the first floor,
// the elevator and the restaurant keep the chain going with no more taps, the idle rate becomes
// real, and an hour away pays offline. Run in the binary, and in process for the exact numbers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "binary_run.h"
#include "economy/game_manager.h"
#include "foundation/game_utilities.h"
#include "game_fixture.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The cash label's text back as a number ("1.2K" is 1200).
double CashOf(const std::string& text) {
    static const std::vector<std::pair<std::string, double>> suffixes = {{"K", 1e3}, {"M", 1e6}, {"B", 1e9}};
    for (const auto& [s, m] : suffixes)
        if (text.size() > s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0)
            return std::stod(text.substr(0, text.size() - s.size())) * m;
    return std::stod(text);
}

class ManagedChain : public GameFixture {};

TEST_F(ManagedChain, ThreeManagersRunTheChainAndAnHourAwayPays) {
    StartGame();
    const std::string c = "UI/Building/Viewport/Content/";
    const std::string screen = "UI/ManagerPopup/Popup/Panel/";
    RunSeconds(1);
    ASSERT_TRUE(Tap(c + "Barrier/Enable/UnlockCash"));
    // Until all three stations are manned nothing earns while away, and the top bar says so.
    EXPECT_TRUE(Shown("UI/TopBar/IdleCash/Hint"));
    for (const char* seat : {"Kitchen_0", "Elevator", "Restaurant"}) {
        ASSERT_TRUE(Tap(c + seat + "/Manager"));
        ASSERT_TRUE(Tap(screen + "HireFree"));
        RunSeconds(adSeconds + 1);
        ASSERT_TRUE(Tap(screen + "Close"));
    }
    const Restaurant& r = Db().Current();
    ASSERT_EQ(r.profile.size(), 3u);
    for (const ManagerProfile& p : r.profile)
        EXPECT_TRUE(p.assign);
    EXPECT_GT(r.idleCash, 0);
    EXPECT_EQ(Label("UI/TopBar/IdleCash/Value"), GameUtilities::Currencies::Convert(r.idleCash) + "/s");
    EXPECT_FALSE(Shown("UI/TopBar/IdleCash/Hint"));

    // No more taps: the cash keeps growing, delivery after delivery.
    double last = Db().cash;
    for (int minute = 0; minute < 3; ++minute) {
        RunSeconds(60);
        EXPECT_GT(Db().cash, last) << "minute " << minute;
        last = Db().cash;
    }

    // An hour away pays the idle rate for the time (within the configured cap) times the boosts.
    Away(3600);
    RunFrames(2);
    EXPECT_TRUE(Shown("UI/OfflinePopup/Popup"));
    EXPECT_NE(Label("UI/OfflinePopup/Popup/Panel/Amount/Value"), "0");
}

TEST(ManagedChainScript, ThePlayedScriptReachesAutomationAndOfflinePay) {
    const fs::path dir = fs::temp_directory_path() / ("kt-managed-chain-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = fs::path(KT_CONTENT_DIR).parent_path() / "tests" / "e2e" / "managed_chain.txt";
    const e2e::GameRun run =
        e2e::RunCommand("cd " + dir.string() + " && " + KT_GAME_BINARY + " --headless --data-dir " +
                        (dir / "data").string() + " --script " + script.string() + " 2>/dev/null");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The printed labels, in script order: cash, idle rate, cash a minute later, the offline
    // reward, cash after collecting it.
    std::vector<std::string> printed;
    for (const std::string& line : Lines(run.output))
        if (!line.empty() && line.find("house adverts") == std::string::npos)
            printed.push_back(line);
    ASSERT_EQ(printed.size(), 5u) << run.output;
    EXPECT_NE(printed[1], "0/s");
    EXPECT_GT(CashOf(printed[2]), CashOf(printed[0]));
    EXPECT_NE(printed[3], "0");
    EXPECT_GT(CashOf(printed[4]), CashOf(printed[2]));
    for (const char* shot : {"managed_chain_1_running.png", "managed_chain_2_overview.png",
                             "managed_chain_3_skills.png", "managed_chain_4_offline.png"})
        EXPECT_GT(fs::exists(dir / shot) ? fs::file_size(dir / shot) : 0, 10000u) << shot;
    fs::remove_all(dir);
}

} // namespace
