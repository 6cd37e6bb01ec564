// The restaurant at the top of the building and the waiter template.
#include "economy/building_layout.h"
#include "economy/building_view.h"
#include "economy/game_manager.h"
#include "economy/hall_life.h"
#include "economy/jump_cash.h"
#include "economy/restaurant_controller.h"
#include "economy/sparkle.h"
#include "economy/tutorial.h"
#include "economy/view_kit.h"
#include "economy/waiter_controller.h"
#include "managers/boost_controller.h"
#include "managers/manager_controller.h"
#include "platform/figure.h"
#include "platform/sprite_canvas.h"
#include "platform/ui.h"

using namespace platform;

namespace {
constexpr float kRestaurantFloor = 310; // the dining room's floor line in the content
} // namespace

Prefab MakeWaiterPrefab() {
    Prefab prefab;
    prefab.name = "Waiter";
    prefab.build = [](GameObject& root) {
        root.pivot = {0.5f, 1.0f};
        root.size = {56, 84};
        auto* figure = root.AddComponent<Figure>();
        figure->SetModel("waiter");
        figure->Play("Idle_01");
        figure->SetFacingLeft(true); // they rest at the counter, looking toward the elevator
        auto* waiter = root.AddComponent<WaiterController>();
        waiter->figure = figure;
        waiter->movement = 1.0f;
        waiter->cashText = ViewKit::Label(root, "Carry", -22, -22, 100, 22, 16, Rgb(0xFFF27A));
    };
    return prefab;
}

void BuildRestaurant(GameObject& content, GameManager& gm) {
    GameObject* root = ViewKit::Box(content, "Restaurant", 0, 0, 540, BuildingLayout::restaurantHeight);
    auto* r = root->AddComponent<RestaurantController>();
    r->boostController = root->AddComponent<BoostController>();
    r->managerController = root->AddComponent<ManagerController>();
    r->managerController->boostController = r->boostController;
    r->gameManager = &gm;

    ViewKit::Picture(*root, "Awning", "kt_awning", 0, 0, 540, 56);
    GameObject* sign = ViewKit::Box(*root, "Sign", 180, 6, 180, 38);
    auto* board = sign->AddComponent<Image>();
    board->color = Rgb(0x5A3420);
    board->cornerRadius = 12;
    board->raycastTarget = false;
    ViewKit::Label(*sign, "Value", 0, 0, 180, 38, 22, Rgb(0xFFE7B0))->text = "Restaurant";
    ViewKit::Picture(*root, "Wall", "kt_restaurant_wall", 130, 56, 410, 274);
    ViewKit::Picture(*root, "Table1", "kt_table", 238, kRestaurantFloor - 70, 100, 60);
    ViewKit::Picture(*root, "Counter", "kt_counter", 420, kRestaurantFloor - 80, 120, 84);

    r->gatheringPoint = ViewKit::Point(*root, "GatheringPoint", 442, kRestaurantFloor);
    r->exploitedPoint = ViewKit::Point(*root, "ExploitedPoint", 216, kRestaurantFloor);
    // The guests, behind the waiters.
    r->hall = BuildHallCustomers(*root);
    r->restaurantGroup = ViewKit::Box(*root, "Waiters", 0, 0, 540, BuildingLayout::restaurantHeight);
    r->waiterPrefab = MakeWaiterPrefab();
    r->jumpCashPrefab = JumpCash::MakePrefab();

    ViewKit::TapArea(*root, "Tap", 130, 56, 410, BuildingLayout::restaurantHeight - 56,
                     [r] { r->StartTransport(); });
    ViewKit::MakeManagerSeat(
        *root, 340, 62, *r->managerController, [r] { r->ShowManagerProfile(); }, "Restaurant");
    // Level button between the two seats: the top right corner of the screen holds the free gift.
    ViewKit::LevelButton level =
        ViewKit::MakeLevelButton(*root, 240, 64, 92, 50, [r] { r->ShowRestaurantProperties(); });
    r->levelText = level.label;
    r->levelUp = {level.arrow};
    // Paid amounts rise from the counter, over everything else in the restaurant.
    r->jumpCashPosition = ViewKit::Point(*root, "JumpCash", 462, 232);
    r->deliveryFX = Sparkle::Make(*root, "DeliveryFX", 440, 262);
    // One marker for the step that asks for the first delivery; the elevator shows it, the
    // restaurant hides it.
    r->tutorial_4 = Tutorial::MakeMarker(*root, "Tutorial4", {414, 262}, 90); // at the waiters
    // After the tutorial and the elevator's manager: the hand that asks for one here.
    r->managerHand = Tutorial::MakeMarker(*root, "ManagerHand", {380, 152}, 0);
    // When the away pay is asked what holds it back and the waiters are the answer.
    r->limitHand = Tutorial::MakeMarker(*root, "LimitHand", {286, 114}, 0);
    gm.restaurant = r;
}
