// The level-up screens on the real scene: steps, the highest level, milestones and their
// diamonds, the gains listed, and an upgrade-cost skill lowering the price while it runs.
#include "economy/elevator_controller.h"
#include "economy/game_process.h"
#include "foundation/game_utilities.h"
#include "manager_scene.h"
#include "platform/ui.h"

namespace {

class UpgradeScreens : public ManagerScene {
protected:
    static constexpr const char* kKitchen = "UI/KitchenPopup/Popup/Panel/";
    static constexpr const char* kElevator = "UI/ElevatorPopup/Popup/Panel/";

    std::string Sprite(const std::string& path) const {
        platform::GameObject* o = Find(path);
        auto* i = o ? o->GetComponent<platform::Image>() : nullptr;
        return i ? i->sprite : "<no image>";
    }
    float FillOf(const std::string& path) const {
        platform::GameObject* o = Find(path);
        auto* i = o ? o->GetComponent<platform::Image>() : nullptr;
        return i ? i->fillAmount : -1;
    }
    static std::string Cash(double v) { return GameUtilities::Currencies::Convert(v); }
};

TEST_F(UpgradeScreens, StepMaxBelowTheFirstLevelOffersOneLevelOnADisabledButton) {
    StartGame(Save(1, 0));
    ASSERT_TRUE(Tap(std::string(kContent) + "Elevator/LevelButton"));
    ASSERT_TRUE(Tap(std::string(kElevator) + "Steps/StepMax"));
    EXPECT_EQ(Label(std::string(kElevator) + "LevelNumber"), "Level Up x1");
    EXPECT_EQ(Sprite(std::string(kElevator) + "Upgrade"), "button_grey");
    ASSERT_TRUE(Tap(std::string(kElevator) + "Upgrade"));
    EXPECT_EQ(Db().Current().elevator.level, 1);
    EXPECT_EQ(Label(std::string(kElevator) + "Ribbon/Title"), "Elevator Lv.1");
}

TEST_F(UpgradeScreens, ThreeLevelsBelowTheTopStepTenIsRefusedAndMaxBuysThree) {
    config.elevator.maxLevel = 40;
    config.elevator.bonus = {{10, 1}, {45, 7}};
    Database save = Save(1, 1e30);
    save.Current().elevator.level = 37;
    StartGame(save);
    ASSERT_TRUE(Tap(std::string(kContent) + "Elevator/LevelButton"));
    ASSERT_TRUE(Tap(std::string(kElevator) + "Steps/Step10"));
    EXPECT_EQ(Label(std::string(kElevator) + "LevelNumber"), "Level Up x10");
    EXPECT_EQ(Sprite(std::string(kElevator) + "Upgrade"), "button_grey");
    ASSERT_TRUE(Tap(std::string(kElevator) + "Upgrade"));
    EXPECT_EQ(Db().Current().elevator.level, 37);
    EXPECT_EQ(Db().cash, 1e30);

    ASSERT_TRUE(Tap(std::string(kElevator) + "Steps/StepMax"));
    EXPECT_EQ(Label(std::string(kElevator) + "LevelNumber"), "Level Up x3");
    EXPECT_EQ(Sprite(std::string(kElevator) + "Upgrade"), "button_green");
    const double price = GameProcess::Instance()->GetUpgradePrice(37, 3, 0, Location::Elevator, 0);
    ASSERT_TRUE(Tap(std::string(kElevator) + "Upgrade"));
    EXPECT_EQ(Db().Current().elevator.level, 40);
    EXPECT_EQ(Db().cash, 1e30 - price);
    // At the top every gain reads Max and the button stays off.
    EXPECT_EQ(Label(std::string(kElevator) + "LevelNumber"), "Max");
    EXPECT_EQ(Label(std::string(kElevator) + "Upgrade/Price"), "0");
    EXPECT_EQ(Label(std::string(kElevator) + "Stats/Load/Next"), "Max");
    EXPECT_EQ(Sprite(std::string(kElevator) + "Upgrade"), "button_grey");
    EXPECT_EQ(Label(std::string(kContent) + "Elevator/LevelButton/Value"), "Level \n40");
}

TEST_F(UpgradeScreens, MilestonesAtTenTwentyFiveAndFiftyShowTheirTextsFillsAndDiamonds) {
    config.kitchen.bonus = {{10, 1}, {25, 2}, {50, 3}};
    Database save = Save(1, 1e40);
    save.Current().kitchen[0].level = 5;
    StartGame(save);
    const int diamonds = Db().diamond;
    ASSERT_TRUE(Tap(std::string(kContent) + "Kitchen_0/LevelButton"));
    // Below the first milestone the bar counts from 0.
    EXPECT_EQ(Label(std::string(kKitchen) + "Level/Next"), "Next boost at level 10");
    EXPECT_FLOAT_EQ(FillOf(std::string(kKitchen) + "Level/Bar/Current"), 0.5f);
    EXPECT_FLOAT_EQ(FillOf(std::string(kKitchen) + "Level/Bar/Next"), 0.6f);
    EXPECT_FALSE(Shown(std::string(kKitchen) + "Bonus"));

    // 5 -> 12 (step 1 seven times): passing 10 pays its one diamond.
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(Tap(std::string(kKitchen) + "Upgrade"));
    EXPECT_EQ(Db().Current().kitchen[0].level, 12);
    EXPECT_EQ(Db().diamond, diamonds + 1);
    EXPECT_EQ(Label(std::string(kKitchen) + "Level/Next"), "Next boost at level 25");
    EXPECT_FLOAT_EQ(FillOf(std::string(kKitchen) + "Level/Bar/Current"), 2.0f / 15.0f);

    // 12 -> 22 -> 32 in steps of ten: the second step passes 25.
    ASSERT_TRUE(Tap(std::string(kKitchen) + "Steps/Step10"));
    EXPECT_FALSE(Shown(std::string(kKitchen) + "Bonus"));
    ASSERT_TRUE(Tap(std::string(kKitchen) + "Upgrade"));
    EXPECT_TRUE(Shown(std::string(kKitchen) + "Bonus"));
    EXPECT_EQ(Label(std::string(kKitchen) + "Bonus/Value"), "+2");
    // Past the milestone the next fill runs over the end of the bar.
    EXPECT_FLOAT_EQ(FillOf(std::string(kKitchen) + "Level/Bar/Next"), (22 - 10 + 10) / 15.0f);
    ASSERT_TRUE(Tap(std::string(kKitchen) + "Upgrade"));
    EXPECT_EQ(Db().diamond, diamonds + 3);

    // 32 -> 82 passes 50, the last milestone: then no more boosts and no more diamonds.
    ASSERT_TRUE(Tap(std::string(kKitchen) + "Steps/Step50"));
    EXPECT_EQ(Label(std::string(kKitchen) + "Bonus/Value"), "+3");
    ASSERT_TRUE(Tap(std::string(kKitchen) + "Upgrade"));
    EXPECT_EQ(Db().diamond, diamonds + 6);
    EXPECT_EQ(Label(std::string(kKitchen) + "Level/Next"), "Boost maximum.");
    EXPECT_FLOAT_EQ(FillOf(std::string(kKitchen) + "Level/Bar/Current"), 1.0f);
    EXPECT_FALSE(Shown(std::string(kKitchen) + "Bonus"));
    ASSERT_TRUE(Tap(std::string(kKitchen) + "Upgrade"));
    EXPECT_EQ(Db().diamond, diamonds + 6);
    EXPECT_EQ(Label(std::string(kKitchen) + "Ribbon/Title"), "Kitchen Lv.132");
}

TEST_F(UpgradeScreens, TheGainsAreTheDifferenceToTheChosenStep) {
    config.kitchen.bonusTransporterLevel = {10, 20};
    Database save = Save(1, 1e12);
    save.Current().kitchen[0].level = 9;
    StartGame(save);
    ASSERT_TRUE(Tap(std::string(kContent) + "Kitchen_0/LevelButton"));
    EXPECT_EQ(Label(std::string(kKitchen) + "Stats/Cooks/Current"), "1");
    EXPECT_EQ(Label(std::string(kKitchen) + "Stats/Cooks/Next"), "+1"); // level 10 brings a cook
    ASSERT_TRUE(Tap(std::string(kKitchen) + "Steps/Step50"));
    EXPECT_EQ(Label(std::string(kKitchen) + "Stats/Cooks/Next"), "+2");
    ASSERT_TRUE(Tap(std::string(kKitchen) + "Steps/Step1"));
    ASSERT_TRUE(Tap(std::string(kKitchen) + "Upgrade"));
    EXPECT_EQ(Label(std::string(kKitchen) + "Stats/Cooks/Current"), "2");
    EXPECT_EQ(Label(std::string(kKitchen) + "Stats/Cooks/Next"), "+0");
    EXPECT_EQ(Gm()->kitchenController[0]->transporterController.size(), 2u);
    // The cash figures use the cash format and per-second ones end in "/s".
    const KitchenProperties now = Gm()->kitchenController[0]->kitchenProperties;
    EXPECT_EQ(Label(std::string(kKitchen) + "Stats/Total/Current"), Cash(now.totalExtraction) + "/s");
    EXPECT_EQ(Label(std::string(kKitchen) + "Stats/Capacity/Current"), Cash(now.transporterCapacity));
}

TEST_F(UpgradeScreens, AnUpgradeCostSkillOfTwentyTakesAThousandToEightHundredWhileItRuns) {
    // One level from level 1 of floor 0 costs twice the floor price: 2 x 500.
    config.kitchen.baseUnlockPrice = 500;
    config.kitchen.upgradePriceFactor = 100;
    for (auto& row : config.skillEffective)
        row.cooldown = 5;
    Database save = Save(1, 900);
    save.Current().profile.push_back(Manager(Location::Kitchen, ManagerSkill::UpgradeCost));
    StartGame(save);
    const std::string marker = std::string(kContent) + "Kitchen_0/LevelButton/LevelUp";
    ASSERT_TRUE(Tap(std::string(kContent) + "Kitchen_0/LevelButton"));
    EXPECT_EQ(Label(std::string(kKitchen) + "Upgrade/Price"), Cash(1000));
    EXPECT_FALSE(Shown(marker));

    // Activation: the price and the marker follow at once.
    ASSERT_TRUE(Tap(std::string(kContent) + "Kitchen_0/Manager/Activate"));
    EXPECT_EQ(Label(std::string(kKitchen) + "Upgrade/Price"), Cash(800));
    EXPECT_EQ(Sprite(std::string(kKitchen) + "Upgrade"), "button_green");
    EXPECT_TRUE(Shown(marker));

    // The end of the skill.
    RunSeconds(61);
    EXPECT_EQ(Label(std::string(kKitchen) + "Upgrade/Price"), Cash(1000));
    EXPECT_FALSE(Shown(marker));

    // Unassignment while it runs.
    RunSeconds(6);
    ASSERT_TRUE(Tap(std::string(kContent) + "Kitchen_0/Manager/Activate"));
    EXPECT_EQ(Label(std::string(kKitchen) + "Upgrade/Price"), Cash(800));
    ASSERT_TRUE(Tap(std::string(kContent) + "Kitchen_0/Manager"));
    ASSERT_TRUE(Tap(std::string(kScreen) + "Assigned/List/Card_0/Assigned/Unassign"));
    EXPECT_EQ(Label(std::string(kKitchen) + "Upgrade/Price"), Cash(1000));
    EXPECT_FALSE(Shown(marker));

    // Bought while it runs, the upgrade costs the lowered price.
    ASSERT_TRUE(Tap(std::string(kScreen) + "Unassigned/Viewport/List/Card_0/Unassigned/Assign"));
    RunSeconds(6);
    ASSERT_TRUE(Tap(std::string(kContent) + "Kitchen_0/Manager/Activate"));
    ASSERT_TRUE(Tap(std::string(kKitchen) + "Upgrade"));
    EXPECT_EQ(Db().cash, 100);
    EXPECT_EQ(Db().Current().kitchen[0].level, 2);
}

// The elevator's screen lists what the cabin does now, over the shaft it really travels; only
// the preview of the next level estimates the distance from the number of floors.
TEST_F(UpgradeScreens, TheElevatorsCurrentTotalIsWhatTheCabinDoes) {
    StartGame(Save(1, 1e12));
    // Two floors bought under the first one.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(Tap(std::string(kContent) + "Barrier/Enable/UnlockCash"));
    ASSERT_EQ(Db().Current().kitchen.size(), 3u);
    const ElevatorController* elevator = engine->FindObjectOfType<ElevatorController>();
    ASSERT_NE(elevator, nullptr);
    const double real = elevator->elevatorProperties.transportation;
    const double estimate = GameProcess::Instance()
                                ->GetElevatorProperties(2.0f * 3, elevator->elevatorData->level)
                                .transportation;
    ASSERT_NE(Cash(real), Cash(estimate)); // otherwise this test could not tell them apart
    ASSERT_TRUE(Tap(std::string(kContent) + "Elevator/LevelButton"));
    EXPECT_EQ(Label(std::string(kElevator) + "Stats/Total/Current"), Cash(real) + "/s");
}

} // namespace
