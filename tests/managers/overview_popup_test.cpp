// The overview on the real scene: a row per station in its order, the floors' total output, and
// activate-all starting exactly the ready managers on duty.
#include "foundation/game_utilities.h"
#include "manager_scene.h"
#include "managers/overview_popup.h"
#include "platform/ui.h"

namespace {

class Overview : public ManagerScene {
protected:
    static constexpr const char* kPanel = "UI/OverviewPopup/Popup/Panel/";
    std::string Row(int i) const {
        return std::string(kPanel) + "Viewport/List/Row_" + std::to_string(i) + "/";
    }
    std::string ButtonFace() const {
        return Find(std::string(kPanel) + "ActivateAll")->GetComponent<platform::Image>()->sprite;
    }
};

TEST_F(Overview, ActivateAllStartsOnlyTheReadyManagersOnDuty) {
    Database save = Save(2);
    save.Current().kitchen[1].level = 7;
    ManagerProfile resting = Manager(Location::Restaurant, ManagerSkill::LoadingSpeed);
    resting.state = ManagerState::Cooldown;
    resting.remainingTime = 200;
    resting.lastActive = Stamp(10);
    save.Current().profile = {Manager(Location::Elevator, ManagerSkill::LoadExpansion), resting,
                              Manager(Location::Kitchen, ManagerSkill::CookingSpeed, true, 1),
                              Manager(Location::Kitchen, ManagerSkill::WalkingSpeed, false)};
    StartGame(save);
    ASSERT_TRUE(Tap("UI/OverviewButton"));
    EXPECT_EQ(Label(Row(0) + "Title"), "Elevator Lv. 1");
    EXPECT_EQ(Label(Row(1) + "Title"), "Restaurant Lv. 1");
    EXPECT_EQ(Label(Row(2) + "Title"), "Floor 1 Lv. 1");
    EXPECT_EQ(Label(Row(3) + "Title"), "Floor 2 Lv. 7");
    EXPECT_FALSE(Shown(Row(2) + "Assigned")); // floor 0 has no manager on duty
    EXPECT_TRUE(Shown(Row(2) + "Unassigned"));
    EXPECT_EQ(Label(Row(3) + "Assigned/Effective"), "x3 Cooking Speed");
    const double floors = Gm()->kitchenController[0]->kitchenProperties.totalExtraction +
                          Gm()->kitchenController[1]->kitchenProperties.totalExtraction;
    EXPECT_EQ(Label(std::string(kPanel) + "Total/Value"), GameUtilities::Currencies::Convert(floors) + "/s");
    EXPECT_EQ(ButtonFace(), "button_green");

    ASSERT_TRUE(Tap(std::string(kPanel) + "ActivateAll"));
    const auto& roster = Roster();
    EXPECT_EQ(roster[0].state, ManagerState::Boosting);
    EXPECT_EQ(roster[1].state, ManagerState::Cooldown); // resting: skipped
    EXPECT_EQ(roster[1].remainingTime, 290);
    EXPECT_EQ(roster[2].state, ManagerState::Boosting);
    EXPECT_EQ(roster[3].state, ManagerState::Ready); // off duty: skipped
    EXPECT_EQ(Gm()->elevator->boostController->loadExpansionBoost, 3.0f);
    EXPECT_EQ(Gm()->kitchenController[1]->boostController->cookingSpeedBoost, 3.0f);
    EXPECT_EQ(ButtonFace(), "button_grey");

    // Shown again, no one is ready: the button keeps its grey face and the rows are made anew.
    ASSERT_TRUE(Tap(std::string(kPanel) + "Close"));
    ASSERT_TRUE(Tap("UI/OverviewButton"));
    EXPECT_EQ(ButtonFace(), "button_grey");
    EXPECT_EQ(Find(std::string(kPanel) + "Viewport/List")->ChildCount(), 4u);
}

struct TitleCase {
    const char* name;
    Location where;
    int floor;
    int level;
    const char* title;
};

class OverviewTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(OverviewTitle, NamesTheStation) {
    const TitleCase& c = GetParam();
    EXPECT_EQ(OverviewItem::Title(c.where, c.floor, c.level), c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OverviewTitle,
    ::testing::Values(TitleCase{"Elevator", Location::Elevator, 0, 3, "Elevator Lv. 3"},
                      TitleCase{"Restaurant", Location::Restaurant, 0, 7, "Restaurant Lv. 7"},
                      TitleCase{"FirstFloor", Location::Kitchen, 0, 1, "Floor 1 Lv. 1"},
                      TitleCase{"ThirdFloor", Location::Kitchen, 2, 70, "Floor 3 Lv. 70"},
                      // The elevator's row ignores a floor it does not have.
                      TitleCase{"ElevatorIgnoresFloor", Location::Elevator, 4, 2, "Elevator Lv. 2"}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A hire while the overview is open grows the roster, which may move it; the rows must still
// reach the managers through their stations, and each row's Activate starts its own station's.
class OverviewDuringAHire : public Overview, public ::testing::WithParamInterface<bool> {};

TEST_P(OverviewDuringAHire, RowsStillReachTheManagersOnDuty) {
    const bool all = GetParam();
    Database save = Save(1, 1e9);
    save.Current().profile = {Manager(Location::Kitchen, ManagerSkill::CookingSpeed, true, 0)};
    save.Current().profile.shrink_to_fit(); // the next hire must move the roster
    StartGame(save);
    ASSERT_TRUE(Tap(std::string(kContent) + "Elevator/Manager"));
    ASSERT_TRUE(Tap("UI/OverviewButton"));
    const ManagerProfile* before = Roster().data();
    ASSERT_TRUE(Tap(std::string(kScreen) + "Hire")); // the screen below, still open
    ASSERT_EQ(Roster().size(), 2u);
    ASSERT_NE(Roster().data(), before);

    ASSERT_TRUE(Tap(all ? std::string(kPanel) + "ActivateAll" : Row(2) + "Assigned/Activate"));
    EXPECT_EQ(Roster()[0].state, ManagerState::Boosting);
    EXPECT_EQ(Gm()->kitchenController[0]->boostController->cookingSpeedBoost, 3.0f);
    // The new elevator manager was not on duty when the rows were made; Activate-all reaches it
    // through its station's row all the same, a single floor row does not.
    EXPECT_EQ(Roster()[1].state, all ? ManagerState::Boosting : ManagerState::Ready);
    EXPECT_TRUE(SlotsPointIntoTheRoster());
}

INSTANTIATE_TEST_SUITE_P(Rows, OverviewDuringAHire, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? std::string("ActivateAll") : std::string("OneRow");
                         });

} // namespace
