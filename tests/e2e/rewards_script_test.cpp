// The boosts, the barrier and the offline pay as a player's script plays them in the kitchen-tower
// binary: a save that comes back after an hour away with five floors built and the first barrier
// standing.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "binary_run.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kKey = "kitchen_tower_database";
constexpr const char* kBarrier = "UI/Building/Viewport/Content/Barrier";

using e2e::GameRun;

GameRun Game(const std::string& args) {
    return e2e::RunCommand(std::string(KT_GAME_BINARY) + " " + args + " 2>/dev/null");
}

// The stored save, read or replaced in the game's own store.
std::string Stored(const fs::path& dir) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2((dir / "prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, kKey, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

bool Store(const fs::path& dir, const std::string& value) {
    sqlite3* db = nullptr;
    bool ok = false;
    if (sqlite3_open((dir / "prefs.sqlite3").c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "UPDATE prefs SET value = ? WHERE key = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, kKey, -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE && sqlite3_changes(db) == 1;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return ok;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class RewardsScript : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kt-rewards-e2e-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// With the shipped balance: floor 5 costs 70 × 15^5 × 3 = 159,468,750 (the barrier passed triples
// it), so the first barrier costs a third of that, 53,156,250, and takes 180 s (20
// diamonds when untouched); the offline pay is idleCash × seconds (offline factor 1); online x2, a
// bought period x2 for 5 minutes.
TEST_F(RewardsScript, BackAfterAnHourThroughTheFirstBarrierToABoost) {
    ASSERT_EQ(Game("--headless --data-dir " + dir.string() + " --seconds 0.1").exitCode, 0);
    nlohmann::json save = nlohmann::json::parse(Stored(dir));
    save["cash"] = 60000000;
    save["diamond"] = 200;
    save["tutorialCompleted"] = {1};
    nlohmann::json& r = save["restaurant"][0];
    r["idleCash"] = 10;
    r["dateTime"] = "2026-05-10 11:00:00";
    r["kitchen"] = nlohmann::json::array();
    for (int i = 0; i < 5; ++i)
        r["kitchen"].push_back({{"level", 1}, {"floor", i}, {"cash", 0}});
    ASSERT_TRUE(Store(dir, save.dump()));

    const std::string b = std::string(kBarrier) + "/";
    const fs::path shot = dir / "boost.png";
    const fs::path offlineShot = dir / "offline.png";
    const std::vector<std::string> script = {
        "shot " + offlineShot.string(),
        "print UI/OfflinePopup/Popup/Panel/Amount/Value",
        "tap UI/OfflinePopup/Popup/Panel/Double",
        "wait 3",
        "print UI/TopBar/Cash/Value",
        "scroll UI/Building/Viewport 5000",
        "tap " + b + "Disable/Sign/Locked/Start",
        "print UI/TopBar/Cash/Value",
        "tap " + b + "Disable/Sign/Process/Reduce",
        "wait 6",
        "tap " + b + "Disable/Sign/Process/Finish",
        "tap UI/Notification/Confirm/Panel/Yes",
        "print UI/TopBar/Diamond/Value",
        "tap " + b + "Disable/Sign/Unlocked/Confirm",
        "tap UI/Rating/Popup/Panel/Later",
        "print " + b + "Enable/UnlockCash/Value",
        "tap UI/TopBar/Boost",
        "tap UI/BoostPopup/Popup/Panel/Enable/Buy",
        "tap UI/Notification/Confirm/Panel/Yes",
        "print UI/TopBar/Boost/Effective/Value",
        "print UI/TopBar/Diamond/Value",
        "shot " + shot.string(),
        "tap UI/BoostPopup/Popup/Panel/Close",
        "quit",
    };
    {
        std::ofstream out(dir / "play.txt");
        for (const std::string& line : script)
            out << line << '\n';
    }
    GameRun run = Game("--headless --data-dir " + dir.string() +
                       " --start-time \"2026-05-10 12:00:00\" --script " + (dir / "play.txt").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // 36K away; doubled for 50 diamonds, 72,000 lands; the barrier takes 53,156,250; an advert
    // takes a minute off and the rest (about 114 s) costs ceil(114 / 180 × 20) = 13 diamonds; the
    // boost 50 more.
    EXPECT_EQ(Lines(run.output),
              (std::vector<std::string>{"36K", "60.1M", "6.9M", "137", "159M", "x4", "87"}));
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_TRUE(fs::exists(offlineShot));

    nlohmann::json after = nlohmann::json::parse(Stored(dir));
    const nlohmann::json& barrier = after["restaurant"][0]["barrier"];
    EXPECT_EQ(barrier["state"], 0);
    EXPECT_EQ(barrier["nextBarrierFloor"], 10);
    EXPECT_EQ(after["diamond"], 87);
    EXPECT_DOUBLE_EQ(after["cash"].get<double>(), 60000000.0 + 72000 - 53156250);
    // One period of 300 s, a second or so of it spent.
    EXPECT_GT(after["restaurant"][0]["boost"]["boostRemaining"].get<int>(), 280);
}

} // namespace
