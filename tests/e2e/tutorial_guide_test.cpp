// The pointing hand on a new game of the shipped content: taps out of order do not use a step up,
// a step is done only by what it teaches, and never more than one hand shows. A player who follows
// the hand is led from the first floor to the third manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/ui.h"

namespace {

const std::string kContent = "UI/Building/Viewport/Content/";
const std::string kPanel = "UI/ManagerPopup/Popup/Panel/";

std::string PathOf(const platform::GameObject& o) {
    std::string path = o.name;
    for (const platform::GameObject* p = o.Parent(); p && p->Parent(); p = p->Parent())
        path = p->name + "/" + path;
    return path;
}

// Every hand in view, by the path of its marker (the holder of a "Hand", or the picture itself).
void CollectHands(const platform::GameObject& o, std::vector<std::string>& out) {
    if (!o.ActiveInHierarchy())
        return;
    if (const auto* image = o.GetComponent<platform::Image>())
        if (image->sprite == "hand_pointer")
            out.push_back(o.name == "Hand" && o.Parent() ? PathOf(*o.Parent()) : PathOf(o));
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
        CollectHands(*o.Child(i), out);
}

// One thing the player does: a tap on the button at `path` (under the building's content unless
// it starts with "UI/"), or, with no path, a wait of `seconds`.
struct Act {
    std::string path;
    double seconds = 0;
};
Act TapOn(std::string path) {
    return {path.rfind("UI/", 0) == 0 ? path : kContent + path, 0};
}
Act Wait(double seconds) {
    return {"", seconds};
}

struct GuideCase {
    const char* name;
    std::vector<Act> acts;
    std::vector<int> done; // the saved steps at the end
    std::string hand;      // the one hand then shown ("" none)
};

class TutorialGuideTest : public GameFixture {
protected:
    std::vector<std::string> Hands() {
        std::vector<std::string> hands;
        if (platform::GameObject* ui = Find("UI"))
            CollectHands(*ui, hands);
        return hands;
    }
    // Runs time in small slices, checking after each that at most one hand is shown.
    void Play(double seconds) {
        for (double t = 0; t < seconds; t += 0.25) {
            RunSeconds(0.25);
            const std::vector<std::string> hands = Hands();
            ASSERT_LE(hands.size(), 1u) << "two hands: " << hands[0] << " and " << hands[1];
        }
    }
    std::string Hand() {
        const std::vector<std::string> hands = Hands();
        return hands.empty() ? "" : hands.front();
    }
};

class TutorialOrder : public TutorialGuideTest, public ::testing::WithParamInterface<GuideCase> {};

TEST_P(TutorialOrder, OneHandForTheEarliestStepThePlayerCanTake) {
    const GuideCase& c = GetParam();
    StartGame();
    ASSERT_LE(Hands().size(), 1u);
    for (const Act& act : c.acts) {
        if (act.path.empty()) {
            Play(act.seconds);
        } else {
            ASSERT_TRUE(Tap(act.path));
            Play(0.25);
        }
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(Db().tutorialCompleted, c.done);
    EXPECT_EQ(Hand(), c.hand.empty() ? "" : (c.hand.rfind("UI/", 0) == 0 ? c.hand : kContent + c.hand));
}

const std::vector<Act> kFirstLoad = {TapOn("Barrier/Enable/UnlockCash"), TapOn("Kitchen_0/Tap"), Wait(10)};

std::vector<Act> Then(std::vector<Act> first, const std::vector<Act>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

const std::vector<Act> kLifted = Then(kFirstLoad, {TapOn("Elevator/Tap"), Wait(12)});
const std::vector<Act> kServed = Then(kLifted, {TapOn("Restaurant/Tap"), Wait(15)});

INSTANTIATE_TEST_SUITE_P(
    Taps, TutorialOrder,
    ::testing::Values(GuideCase{"NothingTapped", {Wait(2)}, {}, "Barrier/Enable/Tutorial"},
                      GuideCase{"RestaurantBeforeTheFirstFloor",
                                {TapOn("Restaurant/Tap"), Wait(3)},
                                {},
                                "Barrier/Enable/Tutorial"},
                      GuideCase{"RestaurantBeforeTheFirstFloorThenTheFloor",
                                {TapOn("Restaurant/Tap"), Wait(3), TapOn("Barrier/Enable/UnlockCash")},
                                {1},
                                "Kitchen_0/Tutorial2"},
                      GuideCase{"ElevatorBeforeTheFirstLoad",
                                {TapOn("Barrier/Enable/UnlockCash"), TapOn("Kitchen_0/Tap"),
                                 TapOn("Elevator/Tap"), Wait(25)},
                                {1, 2},
                                "Elevator/Tutorial3"},
                      GuideCase{"ElevatorOnAnEmptyShaftBeforeTheFirstFloor",
                                {TapOn("Elevator/Tap"), Wait(5), TapOn("Barrier/Enable/UnlockCash")},
                                {1},
                                "Kitchen_0/Tutorial2"},
                      GuideCase{"RestaurantBeforeTheElevatorBroughtAnything",
                                Then(kFirstLoad, {TapOn("Restaurant/Tap"), Wait(3)}),
                                {1, 2},
                                "Elevator/Tutorial3"},
                      GuideCase{"WhileTheFirstLoadCooks", Then(kFirstLoad, {}), {1, 2}, "Elevator/Tutorial3"},
                      GuideCase{"ElevatorInOrder", kLifted, {1, 2, 3}, "Restaurant/Tutorial4"},
                      GuideCase{"RestaurantInOrder", kServed, {1, 2, 3, 4}, "Kitchen_0/Tutorial5"},
                      GuideCase{"ManagerSeatInOrder",
                                Then(kServed, {TapOn("Kitchen_0/Manager")}),
                                {1, 2, 3, 4, 5},
                                kPanel + "Tutorial6"},
                      GuideCase{"ManagerScreenClosedWithoutHiring",
                                Then(kServed, {TapOn("Kitchen_0/Manager"), TapOn(kPanel + "Close")}),
                                {1, 2, 3, 4, 5},
                                "Kitchen_0/Tutorial5"}),
    [](const ::testing::TestParamInfo<GuideCase>& row) { return std::string(row.param.name); });

// A player who taps what the hand points at, and otherwise keeps the elevator and the restaurant
// going, until the three stations have managers.
TEST_F(TutorialGuideTest, AFirstSessionFollowsOneHandToTheThirdManager) {
    StartGame();
    // Where a tap goes for each hand.
    const std::vector<std::pair<std::string, std::string>> targets = {
        {kContent + "Barrier/Enable/Tutorial", kContent + "Barrier/Enable/UnlockCash"},
        {kContent + "Kitchen_0/Tutorial2", kContent + "Kitchen_0/Tap"},
        {kContent + "Elevator/Tutorial3", kContent + "Elevator/Tap"},
        {kContent + "Restaurant/Tutorial4", kContent + "Restaurant/Tap"},
        {kContent + "Kitchen_0/Tutorial5", kContent + "Kitchen_0/Manager"},
        {kPanel + "Tutorial6", kPanel + "Hire"},
        {kContent + "Elevator/ManagerHand", kContent + "Elevator/Manager"},
        {kContent + "Restaurant/ManagerHand", kContent + "Restaurant/Manager"},
    };
    std::vector<std::string> seen;
    auto manned = [&](const std::string& seat) { return Shown(kContent + seat + "/Figure"); };
    int second = 0;
    for (; second < 3600; ++second) {
        if (manned("Kitchen_0/Manager") && manned("Elevator/Manager") && manned("Restaurant/Manager"))
            break;
        const std::string hand = Hand();
        if (!hand.empty() && (seen.empty() || seen.back() != hand))
            seen.push_back(hand);
        bool tapped = false;
        for (const auto& [marker, button] : targets)
            if (hand == marker) {
                ASSERT_TRUE(Tap(button)) << "following " << hand;
                tapped = true;
            }
        if (!tapped && Shown(kPanel + "Close")) {
            // A seat the hand led to: hire there (the hand shows only while it is affordable),
            // then back to the building.
            if (!Shown(kPanel + "Assigned/List/Card_0")) {
                const double before = Db().cash;
                ASSERT_TRUE(Tap(kPanel + "Hire"));
                EXPECT_LT(Db().cash, before) << "the hand led to a hire the player could not pay";
            }
            ASSERT_TRUE(Tap(kPanel + "Close"));
        } else if (!tapped && Db().tutorialCompleted.size() == 6 && second % 4 == 0) {
            ASSERT_TRUE(Tap(kContent + "Elevator/Tap"));
            ASSERT_TRUE(Tap(kContent + "Restaurant/Tap"));
        }
        Play(1);
        if (HasFatalFailure())
            return;
    }
    RecordProperty("seconds to the third manager", second);
    EXPECT_TRUE(manned("Kitchen_0/Manager"));
    EXPECT_TRUE(manned("Elevator/Manager"));
    EXPECT_TRUE(manned("Restaurant/Manager"));
    EXPECT_EQ(Db().tutorialCompleted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Hand(), "") << "every seat is manned";
    // The hands came in the order the loop is learnt, each once.
    std::vector<std::string> expected;
    for (const auto& [marker, button] : targets)
        expected.push_back(marker);
    EXPECT_EQ(seen, expected);
}

} // namespace
