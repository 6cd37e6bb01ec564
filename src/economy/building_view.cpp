#include "economy/building_view.h"

#include "economy/building_layout.h"
#include "economy/coin_item_pool.h"
#include "economy/elevator_controller.h"
#include "economy/figure_art.h"
#include "economy/game_manager.h"
#include "economy/restaurant_controller.h"
#include "economy/station_art.h"
#include "economy/view_kit.h"
#include "platform/sprite_canvas.h"
#include "platform/ui.h"

using namespace platform;

namespace {
constexpr float kTopBarHeight = 118;
// The strip under the building that holds the main screen's fixed buttons ("Managers" and its
// neighbours): the building ends above it, so no button ever lies over a floor's pile.
constexpr float kBottomBarHeight = 96;
} // namespace

void BuildBuilding(GameObject& canvas, GameManager& gm) {
    StationArt::Register();
    FigureArt::Register();

    GameObject* bottomBar = ViewKit::Box(canvas, "BottomBar", 0, canvas.size.y - kBottomBarHeight,
                                         canvas.size.x, kBottomBarHeight);
    auto* strip = bottomBar->AddComponent<Image>();
    strip->color = {0.16f, 0.12f, 0.22f, 1}; // the top bar's shade: a frame round the building
    GameObject* building = ViewKit::Box(canvas, "Building", 0, kTopBarHeight, canvas.size.x,
                                        canvas.size.y - kTopBarHeight - kBottomBarHeight);
    GameObject* viewport = ViewKit::Box(*building, "Viewport", 0, 0, building->size.x, building->size.y);
    auto* scroll = viewport->AddComponent<ScrollRect>();
    GameObject* content =
        ViewKit::Box(*viewport, "Content", 0, 0, building->size.x, BuildingLayout::restaurantHeight);
    scroll->content = content;

    // Restaurant first: the floors are put in after it, and the elevator (drawn over the shaft)
    // after them.
    BuildRestaurant(*content, gm);
    BuildElevator(*content, gm);
    GameObject* ground = ViewKit::Box(*content, "Ground", 0, 0, content->size.x, 160);
    auto* soil = ground->AddComponent<Image>();
    soil->sprite = "kt_ground";
    soil->raycastTarget = false;

    auto* layout = content->AddComponent<BuildingLayout>();
    layout->content = content;
    layout->restaurant = &gm.restaurant->gameObject();
    layout->elevator = &gm.elevator->gameObject();
    layout->ground = ground;
    layout->elevatorTap = gm.elevator->gameObject().Find("Tap");
    layout->elevatorTapTop = 56;

    gm.kitchenPrefab = MakeKitchenPrefab();
    gm.kitchenContent = content;
    gm.layout = layout;
    layout->Arrange();

    BuildCoinItemPool(canvas);
}
