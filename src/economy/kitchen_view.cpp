// The kitchen floor and cook templates.
#include "economy/building_layout.h"
#include "economy/building_view.h"
#include "economy/kitchen_controller.h"
#include "economy/random_chef.h"
#include "economy/transporter_controller.h"
#include "economy/tutorial.h"
#include "economy/view_kit.h"
#include "managers/boost_controller.h"
#include "managers/manager_controller.h"
#include "platform/figure.h"
#include "platform/sprite_canvas.h"
#include "platform/ui.h"

using namespace platform;

namespace {

// Where things stand on a floor (its rectangle is 540 by 200; the shaft takes the left 130).
constexpr float kFloorLine = 180; // where feet and piles rest
// The crate is 64 wide and centred here, so it spans 136 to 200 and clears the shaft, which ends
// at 130. Moving this also changes how far the cooks walk: 450 - 168 = 282 units to the stove.
constexpr float kDropOffX = 168;  // the pile at the drop-off
constexpr float kStoveX = 450;    // where a cook stands to stir

} // namespace

// The pivot is the middle of the bottom edge, so a cook placed at a point on the floor line has
// its feet on that point and its 84 units of height above it.
Prefab MakeCookPrefab() {
    Prefab prefab;
    prefab.name = "Cook";
    prefab.build = [](GameObject& root) {
        root.pivot = {0.5f, 1.0f};
        root.size = {56, 84};
        auto* figure = root.AddComponent<Figure>();
        figure->SetModel("cook");
        figure->Play("Idle_01");
        auto* cook = root.AddComponent<TransporterController>();
        cook->figure = figure;
        cook->movement = 1.0f;
    };
    return prefab;
}

Prefab MakeKitchenPrefab() {
    Prefab prefab;
    prefab.name = "Kitchen";
    prefab.build = [](GameObject& root) {
        root.pivot = {0, 0};
        root.size = {540, BuildingLayout::floorHeight};
        auto* k = root.AddComponent<KitchenController>();
        k->boostController = root.AddComponent<BoostController>();
        k->managerController = root.AddComponent<ManagerController>();
        // Floor and manager point at the one BoostController on this root, so they do not work
        // from separate boost states.
        k->managerController->boostController = k->boostController;

        ViewKit::Picture(root, "Shaft", "kt_shaft", 0, 0, 130, 200);
        ViewKit::Picture(root, "Wall", "kt_kitchen_wall", 130, 0, 410, kFloorLine);
        ViewKit::Picture(root, "Floor", "kt_kitchen_floor", 0, kFloorLine, 540, 20);
        // The top is 180 - 96 = 84, which puts the bottom edge on the floor line. The cooks' stop
        // at 450 falls 12 units inside the stove's left edge.
        ViewKit::Picture(root, "Stove", "kt_stove", 438, kFloorLine - 96, 96, 96);
        Figure* chefFigure = ViewKit::MakeFigure(root, "Chef", "chef", 364, kFloorLine - 22, 56, 84);
        auto* chef = chefFigure->gameObject().AddComponent<RandomChef>();
        chef->figure = chefFigure;
        chef->changeTime = 4;
        ViewKit::Picture(root, "Table", "kt_prep_table", 316, kFloorLine - 56, 96, 56);

        GameObject* pile = ViewKit::Box(root, "Pile", kDropOffX - 32, kFloorLine - 46, 64, 48);
        auto* crate = pile->AddComponent<Image>();
        crate->sprite = "kt_cash_crate";
        // The crate lies within the floor's tap area, so it must not catch the taps meant for it.
        crate->raycastTarget = false;
        // Above the cooks' hats, so the pile reads while they stand at rest.
        k->cashText = ViewKit::PlateLabel(*pile, "Cash", -20, -70, 104, 28, 19);
        k->gatheringPoint = ViewKit::Point(root, "GatheringPoint", kDropOffX, kFloorLine);
        k->exploitedPoint = ViewKit::Point(root, "ExploitedPoint", kStoveX, kFloorLine);
        k->kitchenGroup = ViewKit::Box(root, "Cooks", 0, 0, 540, BuildingLayout::floorHeight);
        k->transporterPrefab = MakeCookPrefab();

        GameObject* badge = ViewKit::Box(root, "FloorNumber", 140, 10, 44, 44);
        auto* plate = badge->AddComponent<Image>();
        plate->sprite = "kt_floor_badge";
        plate->raycastTarget = false;
        k->floorText = ViewKit::Label(*badge, "Value", 0, 0, 44, 44, 20, Rgb(0x6B3B0A));
        k->floorText->outline = false;

        // The manager seat and the level button lie inside this rectangle and are added after it;
        // added later than them, it would cover them and take their taps.
        ViewKit::TapArea(root, "Tap", 130, 0, 410, BuildingLayout::floorHeight, [k] { k->StartWorking(); });
        ViewKit::MakeManagerSeat(
            root, 226, 6, *k->managerController, [k] { k->ShowManagerProfile(); }, "Floor");
        ViewKit::LevelButton level =
            ViewKit::MakeLevelButton(root, 440, 8, 94, 52, [k] { k->ShowKitchenProperties(); });
        k->levelText = level.label;
        // The controller reaches the arrow by index 0, so it has to stay the first entry.
        k->levelUp = {level.arrow};

        k->tutorial_2 = Tutorial::MakeMarker(root, "Tutorial2", {198, 140}, 270); // at the cooks
        k->tutorial_5 = Tutorial::MakeMarker(root, "Tutorial5", {266, 96}, 0);    // at the seat
        // The button spans 440 to 534 and ends at 8 + 52 = 60, so this is the middle of its lower
        // edge. Move both together.
        k->limitHand = Tutorial::MakeMarker(root, "LimitHand", {487, 60}, 0);     // at the level button
    };
    return prefab;
}
