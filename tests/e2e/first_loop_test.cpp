// The first loop of a new game, with the test's own balance values: open the first floor, cook,
// lift, serve. The final balance is worked out here from the station formulas and compared with
// what the real game scene (in process) and the kitchen-tower binary (playing first_loop.txt)
// end with.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "binary_run.h"
#include "foundation/round_half_even.h"
#include "game_fixture.h"

namespace fs = std::filesystem;

namespace {

// The test's balance values, over the shipped record.
void OwnBalance(Configuration& c) {
    // Round inputs that leave whole sums at each step, so the tests can compare doubles exactly:
    // floor price 120, cook's load 180, cabin 120, tray 50.
    c.general.startCash = 500;
    c.boost.onlineBoostEffective = 3;
    c.kitchen.baseUnlockPrice = 120;
    c.kitchen.transporterCapacityFactor = 1.5f;
    c.kitchen.baseCookingTime = 2;
    c.kitchen.baseWalkingSpeed = 2;
    c.elevator.baseUpgradePrice = 100;
    c.elevator.loadFactor = 20;
    c.restaurant.baseUpgradePrice = 100;
    c.restaurant.loadFactor = 50;
}

// The same ten values written into the JSON record, for the binary, which reads its balance from a
// file. Keep the two overloads in step: the trip counts in both tests fit these loads only.
void OwnBalance(nlohmann::json& c) {
    c["general"]["startCash"] = 500;
    c["boost"]["onlineBoostEffective"] = 3;
    c["kitchen"]["baseUnlockPrice"] = 120;
    c["kitchen"]["transporterCapacityFactor"] = 1.5;
    c["kitchen"]["baseCookingTime"] = 2;
    c["kitchen"]["baseWalkingSpeed"] = 2;
    c["elevator"]["baseUpgradePrice"] = 100;
    c["elevator"]["loadFactor"] = 20;
    c["restaurant"]["baseUpgradePrice"] = 100;
    c["restaurant"]["loadFactor"] = 50;
}

// The road of the cash, by the formulas: one cook on floor 0 at level 1, the elevator and one
// waiter at level 1, the online multiplier and nothing else.
struct Flow {
    // Both piles start empty and hold cash before the online multiplier; the constructor sets the
    // rest from the configuration.
    double cash, floorPile = 0, elevatorPile = 0;
    double floorPrice, cookLoad, cabin, tray;
    int multiplier;

    // With the values above: cash 500, floorPrice 120, cookLoad 120 × 1.5 = 180, multiplier 3.
    explicit Flow(const Configuration& c) {
        cash = c.general.startCash;
        floorPrice = RoundHalfEven(1.0 * c.kitchen.baseUnlockPrice);                // floor 0
        cookLoad = RoundHalfEven(floorPrice * c.kitchen.transporterCapacityFactor); // × factor / factor^0
        // The elevator's factor is a percentage on top of its price, (1 + 20 / 100) × 100 = 120,
        // while the waiter's is a share of the price, 50 / 100 × 100 = 50. Dividing by 100.0 keeps
        // the fraction even for a whole-number factor.
        cabin = RoundHalfEven((1 + c.elevator.loadFactor / 100.0) * c.elevator.baseUpgradePrice);
        tray = RoundHalfEven(c.restaurant.loadFactor / 100.0 * c.restaurant.baseUpgradePrice);
        multiplier = c.boost.onlineBoostEffective;
    }
    void Open() { cash -= floorPrice; }
    void Cook() { floorPile += cookLoad; }
    // One trip moves what fits: the first takes 120 of 180 and leaves 60, the second takes those
    // 60. An empty pile moves nothing.
    void Lift() {
        const double taken = std::min(floorPile, cabin);
        floorPile -= taken;
        elevatorPile += taken;
    }
    // The multiplier applies only here, as the cash reaches the balance: a full tray takes 50 off
    // the pile and pays 150.
    void Serve() {
        const double taken = std::min(elevatorPile, tray);
        elevatorPile -= taken;
        cash += taken * multiplier;
    }
};

constexpr const char* kContent = "UI/Building/Viewport/Content/";

class FirstLoop : public GameFixture {};

TEST_F(FirstLoop, TheBalanceFollowsTheFormulasTapByTap) {
    // Must come before both Flow and StartGame: Flow copies its numbers from config, and the new
    // game takes its starting cash from it.
    OwnBalance(config);
    Flow flow(config);
    StartGame();
    const std::string c = kContent;
    auto cash = [&] { return Db().cash; };

    ASSERT_TRUE(Tap(c + "Barrier/Enable/UnlockCash"));
    flow.Open();
    EXPECT_EQ(cash(), flow.cash);
    EXPECT_TRUE(Shown(c + "Kitchen_0/Tutorial2")); // the hand now points at the new floor's cook

    ASSERT_TRUE(Tap(c + "Kitchen_0/Tap"));
    // Virtual time, 600 frames of 1/60 second; the cook's round has to be over before the pile is
    // compared.
    RunSeconds(10);
    flow.Cook();
    EXPECT_EQ(Db().Current().kitchen[0].cash, flow.floorPile);
    EXPECT_EQ(Label(c + "Kitchen_0/Pile/Cash/Value"), std::to_string(static_cast<int>(flow.floorPile)));

    ASSERT_TRUE(Tap(c + "Elevator/Tap"));
    RunSeconds(12);
    // The cabin holds 120 of the 180, so 60 stay on the floor for a second ride.
    flow.Lift();
    EXPECT_EQ(Db().Current().elevator.cash, flow.elevatorPile);
    EXPECT_EQ(Db().Current().kitchen[0].cash, flow.floorPile);

    // Trays of 50, 50 and 20 empty the elevator's pile of 120; the balance goes 380, 530, 680,
    // 740.
    for (int trip = 0; trip < 3; ++trip) {
        ASSERT_TRUE(Tap(c + "Restaurant/Tap"));
        RunSeconds(15);
        flow.Serve();
        EXPECT_EQ(cash(), flow.cash) << "after trip " << trip + 1;
    }
    // The second ride brings the remaining 60, served as 50 and 10: 740, 890, 920.
    ASSERT_TRUE(Tap(c + "Elevator/Tap"));
    RunSeconds(12);
    flow.Lift();
    for (int trip = 0; trip < 2; ++trip) {
        ASSERT_TRUE(Tap(c + "Restaurant/Tap"));
        RunSeconds(15);
        flow.Serve();
    }
    // Checks the model itself: with either pile not empty, the closing sum below would not cover
    // the cook's whole load.
    EXPECT_EQ(flow.elevatorPile, 0);
    EXPECT_EQ(flow.floorPile, 0);
    EXPECT_EQ(cash(), flow.cash); // 500 − 120 + 180 × 3
    EXPECT_EQ(Label("UI/TopBar/Cash/Value"), std::to_string(static_cast<int>(flow.cash)));
    EXPECT_EQ(Db().tutorialCompleted, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(Shown(c + "Kitchen_0/Tutorial5")); // next: a manager for the floor
}

// ---- the same loop in the binary ---------------------------------------------------------------

std::string StoredSave(const fs::path& dir, const std::string& key) {
    return e2e::ReadStoredSave(dir, key);
}

TEST(FirstLoopScript, ThePlayedScriptEndsOnTheBalanceOfTheFormulas) {
    // The process id keeps simultaneous runs apart, and a leftover directory of the same name is
    // cleared first.
    const fs::path dir = fs::temp_directory_path() / ("kt-first-loop-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "content");
    const fs::path shipped = KT_CONTENT_DIR;
    nlohmann::json balance;
    std::ifstream(shipped / "configuration.json") >> balance;
    OwnBalance(balance);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // binary reads it.
    std::ofstream(dir / "content" / "configuration.json") << balance.dump(2);
    // The changed record is already in place, and fs::copy without an overwrite option throws when
    // the target exists.
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "configuration.json")
            fs::copy(entry.path(), dir / "content" / entry.path().filename(), fs::copy_options::recursive);

    const fs::path script = fs::path(KT_CONTENT_DIR).parent_path() / "tests" / "e2e" / "first_loop.txt";
    // Running from dir makes it the base for relative output paths; the screenshots are looked for
    // there afterwards.
    const std::string cmd = "cd " + dir.string() + " && " + KT_GAME_BINARY + " --headless --data-dir " +
                            (dir / "data").string() + " --content " + (dir / "content").string() +
                            " --script " + script.string() + " 2>&1";
    const e2e::GameRun run = e2e::RunCommand(cmd);
    const std::string& out = run.output;
    ASSERT_EQ(run.exitCode, 0) << out;

    // Read back from the file the binary was given, so the formulas work on the values it played
    // with.
    Configuration c = LoadConfiguration((dir / "content" / "configuration.json").string());
    Flow flow(c);
    flow.Open();
    flow.Cook();
    flow.Lift();
    // Three trips, then two after the second lift, as in the in-process test: 120 and 60 in trays
    // of 50.
    for (int i = 0; i < 3; ++i)
        flow.Serve();
    flow.Lift();
    for (int i = 0; i < 2; ++i)
        flow.Serve();
    // The label shows the balance; the save holds it exactly.
    EXPECT_NE(out.find(std::to_string(static_cast<int>(flow.cash)) + "\n"), std::string::npos) << out;
    // With no stored save the text is empty and parse throws, which fails the test.
    nlohmann::json save = nlohmann::json::parse(StoredSave(dir / "data", c.general.dataName));
    EXPECT_EQ(save["cash"].get<double>(), flow.cash);
    // A missing picture counts as size 0 and fails under its own name, where file_size alone would
    // throw.
    for (const char* shot :
         {"first_loop_1_opened.png", "first_loop_2_cooking.png", "first_loop_3_elevator.png",
          "first_loop_4_waiter.png", "first_loop_5_served.png"})
        EXPECT_GT(fs::exists(dir / shot) ? fs::file_size(dir / shot) : 0, 10000u) << shot;
    fs::remove_all(dir);
}

} // namespace
