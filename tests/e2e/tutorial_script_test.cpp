// The pointing hand as players' scripts meet it on a new game of the shipped content: taps out of
// order use no step up, a step is done only by what it teaches, and never more than one hand shows
// (looked at after every frame). Then the first session of first_session.txt, played as a player
// who follows the hand: one hand at a time from the first tap to the third manager, and "Welcome
// Back!" above the screen left open, in process and in the kitchen-tower binary.
#include <algorithm>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "binary_run.h"
#include "economy/elevator_controller.h"
#include "economy/game_manager.h"
#include "economy/restaurant_controller.h"
#include "rewards/barrier_controller.h"
#include "script_fixture.h"

namespace fs = std::filesystem;

namespace {

#define B "UI/Building/Viewport/Content/"
#define PANEL "UI/ManagerPopup/Popup/Panel/"

// The loop as the hand teaches it, each stage waiting for the next hand (however long the cook,
// the cabin or the waiter take), and serving on until the first manager is affordable.
#define FIRST_LOAD                                                                                           \
    "tap " B "Barrier/Enable/UnlockCash\n"                                                                   \
    "tap " B "Kitchen_0/Tap\n"                                                                               \
    "wait-for " B "Elevator/Tutorial3 60\n"
#define LIFTED FIRST_LOAD "tap " B "Elevator/Tap\nwait-for " B "Restaurant/Tutorial4 60\n"
#define SERVED                                                                                               \
    LIFTED "tap " B "Restaurant/Tap\n"                                                                       \
           "repeat 200 until " B "Kitchen_0/Tutorial5\n"                                                     \
           "tap " B "Elevator/Tap\ntap " B "Restaurant/Tap\nwait 3\nend\n"

struct OrderCase {
    const char* name;
    const char* script;    // ends by expecting the one hand then shown, when there is one
    std::vector<int> done; // the saved steps at the end
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class TutorialScripts : public ScriptFixture, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(TutorialScripts, ShowOneHandForTheEarliestStepThePlayerCanTake) {
    const OrderCase& c = GetParam();
    StartGame();
    std::size_t most = Hands().size();
    std::string twoHands;
    EXPECT_EQ(PlayScript(c.script,
                         [&] {
                             const std::vector<std::string> hands = Hands();
                             if (hands.size() > most) {
                                 most = hands.size();
                                 twoHands = hands[0] + " and " + hands[1];
                             }
                         }),
              "");
    EXPECT_LE(most, 1u) << "two hands at once: " << twoHands;
    EXPECT_EQ(Db().tutorialCompleted, c.done);
}

INSTANTIATE_TEST_SUITE_P(
    OutOfOrder, TutorialScripts,
    ::testing::Values(
        OrderCase{"NothingTapped", "wait 2\nexpect-visible " B "Barrier/Enable/Tutorial\n", {}},
        OrderCase{"RestaurantBeforeTheFirstFloor",
                  "tap " B "Restaurant/Tap\nwait 3\nexpect-visible " B "Barrier/Enable/Tutorial\n",
                  {}},
        OrderCase{"RestaurantBeforeTheFirstFloorThenTheFloor",
                  "tap " B "Restaurant/Tap\nwait 3\ntap " B "Barrier/Enable/UnlockCash\nwait 0.25\n"
                  "expect-visible " B "Kitchen_0/Tutorial2\n",
                  {1}},
        OrderCase{"ElevatorOnAnEmptyShaftBeforeTheFirstFloor",
                  "tap " B "Elevator/Tap\nwait 5\ntap " B "Barrier/Enable/UnlockCash\nwait 0.25\n"
                  "expect-visible " B "Kitchen_0/Tutorial2\n",
                  {1}},
        OrderCase{"ElevatorBeforeTheFirstLoad",
                  "tap " B "Barrier/Enable/UnlockCash\ntap " B "Kitchen_0/Tap\ntap " B "Elevator/Tap\n"
                  "wait 0.5\nexpect-hidden " B "Elevator/Tutorial3\nwait-for " B "Elevator/Tutorial3 60\n",
                  {1, 2}},
        OrderCase{"RestaurantBeforeTheElevatorBroughtAnything",
                  FIRST_LOAD "tap " B "Restaurant/Tap\nwait 3\nexpect-visible " B "Elevator/Tutorial3\n",
                  {1, 2}},
        OrderCase{"ManagerSeatBeforeTheFirstLoad",
                  "tap " B "Barrier/Enable/UnlockCash\ntap " B "Kitchen_0/Manager\n"
                  "expect-hidden " PANEL "Tutorial6\ntap " PANEL "Close\nwait 0.25\n"
                  "expect-visible " B "Kitchen_0/Tutorial2\n",
                  {1}},
        // The manager starts the cooks, and the tutorial goes on with the elevator and the
        // waiters; the seat steps are done by the manager who sits there.
        OrderCase{"ManagerHiredForAnAdvertBeforeTheFirstLoad",
                  "tap " B "Barrier/Enable/UnlockCash\ntap " B "Kitchen_0/Manager\ntap " PANEL "HireFree\n"
                  "wait 6\ntap " PANEL "Close\nwait-for " B "Elevator/Tutorial3 60\ntap " B "Elevator/Tap\n"
                  "wait-for " B "Restaurant/Tutorial4 60\ntap " B "Restaurant/Tap\nwait 15\n"
                  "expect-hidden " B "Kitchen_0/Tutorial5\n",
                  {1, 2, 5, 6, 3, 4}},
        OrderCase{"WhileTheFirstLoadCooks", FIRST_LOAD, {1, 2}},
        OrderCase{"ElevatorInOrder", LIFTED "expect-visible " B "Restaurant/Tutorial4\n", {1, 2, 3}},
        OrderCase{"RestaurantInOrder", SERVED "expect-visible " B "Kitchen_0/Tutorial5\n", {1, 2, 3, 4}},
        OrderCase{"ManagerSeatInOrder",
                  SERVED "tap " B "Kitchen_0/Manager\nexpect-visible " PANEL "Tutorial6\n",
                  {1, 2, 3, 4, 5}},
        OrderCase{"ManagerScreenClosedWithoutHiring",
                  SERVED "tap " B "Kitchen_0/Manager\ntap " PANEL "Close\nwait 0.25\n"
                         "expect-visible " B "Kitchen_0/Tutorial5\n",
                  {1, 2, 3, 4, 5}},
        OrderCase{"HiredInOrder",
                  SERVED "tap " B "Kitchen_0/Manager\ntap " PANEL "Hire\nexpect-hidden " PANEL "Tutorial6\n"
                         "tap " PANEL "Close\n",
                  {1, 2, 3, 4, 5, 6}}),
    [](const ::testing::TestParamInfo<OrderCase>& row) { return std::string(row.param.name); });

// A save made while a manager hired for an advert left the seat steps pending: with the first
// floor manned they have nothing left to show, and the hand goes on to the elevator's seat.
class TutorialFromASave : public ScriptFixture {};

TEST_F(TutorialFromASave, AFirstFloorMannedBeforeItsStepsLeadsOnToTheNextSeat) {
    Database save = NewGame();
    save.cash = 1e6;
    save.tutorialCompleted = {1, 2, 3, 4};
    save.Current().kitchen.push_back(KitchenData{1, 0, 0});
    ManagerProfile manager;
    manager.assign = true;
    manager.lastActive = platform::FormatDateTime(clock.UnixTime());
    save.Current().profile.push_back(manager);
    save.Current().kitchenRecruitment = 1;
    StartGame(save);
    EXPECT_EQ(PlayScript("wait 1\nexpect-visible " B "Elevator/ManagerHand\n"), "");
    EXPECT_EQ(Hands(), (std::vector<std::string>{B "Elevator/ManagerHand"}));
}

// ---- after the tutorial -----------------------------------------------------------------------------

// With every seat manned the hand shows a ready skill, once: started from the seat it is done for
// good, and the skill ready again later shows no hand. Then the next floor gets the hand while it
// is affordable and the kitchens cook less than the cabin and the waiters carry, and not while
// the cabin is what holds the cash back.
class AfterTheTutorial : public ScriptFixture {
protected:
    Database Manned(double cash) const {
        Database save = NewGame();
        save.cash = cash;
        save.tutorialCompleted = {1, 2, 3, 4, 5, 6};
        save.Current().kitchen.push_back(KitchenData{1, 0, 0});
        for (Location where : {Location::Kitchen, Location::Elevator, Location::Restaurant}) {
            ManagerProfile m;
            m.assign = true;
            m.location = where;
            m.lastActive = platform::FormatDateTime(clock.UnixTime());
            save.Current().profile.push_back(m);
        }
        save.Current().kitchenRecruitment = save.Current().elevatorRecruitment =
            save.Current().restaurantRecruitment = 1;
        return save;
    }
    GameManager* Gm() const { return GameManager::Instance(); }
};

TEST_F(AfterTheTutorial, AReadySkillIsShownOnceThenTheNextFloorWhenItIsTheBestBuy) {
    StartGame(Manned(0));
    EXPECT_EQ(PlayScript("wait 1\n"), "");
    EXPECT_EQ(Hands(), (std::vector<std::string>{B "Kitchen_0/Manager/SkillHand"}));
    EXPECT_EQ(PlayScript("tap " B "Kitchen_0/Manager/Activate\nwait 1\n"), "");
    EXPECT_TRUE(Hands().empty());
    EXPECT_NE(std::find(Db().tutorialCompleted.begin(), Db().tutorialCompleted.end(), 7),
              Db().tutorialCompleted.end());
    // Long after, the skill is ready again (and the restaurant's too): no hand for them.
    EXPECT_EQ(PlayScript("wait 1200\nexpect-visible " B "Kitchen_0/Manager/Activate\n"), "");
    EXPECT_TRUE(Hands().empty());

    // The floor's price in hand, and the cabin and the waiters carrying more than the floor
    // cooks: the hand points at the purchase.
    Gm()->elevator->elevatorProperties.transportation = 1e9;
    Gm()->restaurant->restaurantProperties.transportation = 1e9;
    Gm()->SetCash(Gm()->barrier->FloorPrice());
    EXPECT_EQ(Hands(), (std::vector<std::string>{B "Barrier/Enable/Tutorial"}));
    // With the cabin the narrow part, a floor would add nothing at once: no hand.
    Gm()->elevator->elevatorProperties.transportation = 1;
    Gm()->SetCash(0);
    EXPECT_TRUE(Hands().empty());
    // Nor while the floor is not affordable, whatever the kitchens make.
    Gm()->elevator->elevatorProperties.transportation = 1e9;
    Gm()->SetCash(-Db().cash);
    EXPECT_TRUE(Hands().empty());
}

// The next floor's button says how long the cash takes at the last minute's income, and says
// nothing once the cash is there; before any income it says nothing either.
TEST_F(AfterTheTutorial, TheFloorButtonCountsDownToAffordable) {
    StartGame(Manned(0));
    const std::string eta = B "Barrier/Enable/UnlockCash/Eta";
    EXPECT_EQ(PlayScript("wait 0.5\nexpect-hidden " + eta + "\n"), "") << "no income yet";
    const double price = Gm()->barrier->FloorPrice();
    EXPECT_EQ(PlayScript("wait-for " + eta + " 60\n"), "");
    const std::string text = Find(eta)->GetComponent<platform::Text>()->text;
    ASSERT_EQ(text.rfind("in ", 0), 0u) << text;
    // The countdown is what is missing over the meter's rate, rounded up to the second.
    const double rate = Gm()->earnings.Rate(engine->clock().GameTime());
    ASSERT_GT(rate, 0);
    EXPECT_EQ(text, AffordableIn((price - Db().cash) / rate));
    Gm()->SetCash(price - Db().cash);
    EXPECT_FALSE(Find(eta)->ActiveInHierarchy());
}

// ---- the first session ---------------------------------------------------------------------------

std::string FirstSession() {
    std::ifstream in(fs::path(KT_CONTENT_DIR).parent_path() / "tests" / "e2e" / "first_session.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FirstSession : public ScriptFixture {};

TEST_F(FirstSession, FollowsOneHandAtATimeToTheThirdManager) {
    const std::string script = ::FirstSession();
    ASSERT_FALSE(script.empty());
    StartGame();
    std::vector<std::string> seen; // each hand as it came, once per showing
    std::string twoHands;
    auto look = [&] {
        const std::vector<std::string> hands = Hands();
        if (hands.size() > 1 && twoHands.empty())
            twoHands = hands[0] + " and " + hands[1];
        if (hands.size() == 1 && (seen.empty() || seen.back() != hands[0]))
            seen.push_back(hands[0]);
    };
    look();
    EXPECT_EQ(PlayScript(script, look), "");
    EXPECT_EQ(twoHands, "") << "two hands at once";
    EXPECT_EQ(seen,
              (std::vector<std::string>{B "Barrier/Enable/Tutorial", B "Kitchen_0/Tutorial2",
                                        B "Elevator/Tutorial3", B "Restaurant/Tutorial4",
                                        B "Kitchen_0/Tutorial5", PANEL "Tutorial6", B "Elevator/ManagerHand",
                                        B "Restaurant/ManagerHand", B "Kitchen_0/Manager/SkillHand"}));
    EXPECT_EQ(Db().tutorialCompleted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Db().Current().profile.size(), 3u);
    EXPECT_GT(Db().Current().idleCash, 0);
}

TEST(FirstSessionScript, PlaysInTheBinaryToItsEnd) {
    const fs::path dir = fs::temp_directory_path() / ("kt-first-session-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = fs::path(KT_CONTENT_DIR).parent_path() / "tests" / "e2e" / "first_session.txt";
    const e2e::GameRun run =
        e2e::RunCommand("cd " + dir.string() + " && " + KT_GAME_BINARY + " --headless --data-dir " +
                        (dir / "data").string() + " --script " + script.string() + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The away rate once the third manager sits: the building earns while the player is away.
    std::istringstream lines(run.output);
    std::string rate;
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 2 && line.compare(line.size() - 2, 2, "/s") == 0)
            rate = line;
    EXPECT_NE(rate, "") << run.output;
    EXPECT_NE(rate, "0/s") << run.output;
    fs::remove_all(dir);
}

} // namespace
