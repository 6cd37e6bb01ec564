// The elevator: the head of the shaft, the cabin with its load, bar and progress, and its pile
// in the restaurant where the waiters pick up.
#include "economy/building_layout.h"
#include "economy/building_view.h"
#include "economy/elevator_controller.h"
#include "economy/game_manager.h"
#include "economy/restaurant_controller.h"
#include "economy/tutorial.h"
#include "economy/view_kit.h"
#include "managers/boost_controller.h"
#include "managers/manager_controller.h"
#include <algorithm>

#include "platform/animator.h"
#include "platform/sprite_canvas.h"
#include "platform/ui.h"

using namespace platform;

namespace {

constexpr float kHomeLine = 310; // the cabin's floor at home, level with the dining room
constexpr float kCableTop = 143;

// Keeps the hoist cable running from the pulley to the cabin's roof.
class Cable : public Behaviour {
public:
    GameObject* cabin = nullptr;
    void Update(float) override {
        if (!cabin)
            return;
        GameObject& self = gameObject();
        const float roof = cabin->localPosition.y - cabin->size.y + 4;
        self.size.y = std::max(0.0f, roof - kCableTop);
    }
};

} // namespace

void BuildElevator(GameObject& content, GameManager& gm) {
    GameObject* root = ViewKit::Box(content, "Elevator", 0, 0, 130, BuildingLayout::restaurantHeight);
    auto* e = root->AddComponent<ElevatorController>();
    e->boostController = root->AddComponent<BoostController>();
    e->managerController = root->AddComponent<ManagerController>();
    e->managerController->boostController = e->boostController;

    ViewKit::Picture(*root, "ShaftTop", "kt_shaft_top", 0, 56, 130, BuildingLayout::restaurantHeight - 56);
    ViewKit::TapArea(*root, "Tap", 0, 56, 130, BuildingLayout::restaurantHeight - 56,
                     [e] { e->StartTransport(); });

    // Cable, pulley and cabin.
    GameObject* cable = ViewKit::Box(*root, "Cable", 63, kCableTop, 4, 30);
    auto* rope = cable->AddComponent<Image>();
    rope->color = Rgb(0x1E2129);
    rope->raycastTarget = false;
    ViewKit::Picture(*root, "Pulley", "kt_pulley", 40, 124, 50, 50);
    e->cabinPoint = ViewKit::Point(*root, "CabinPoint", 65, kHomeLine);
    GameObject* cabin = root->CreateChild("Cabin");
    cabin->pivot = {0.5f, 1.0f};
    cabin->Place(65 - 52, kHomeLine - 140, 104, 140);
    auto* body = cabin->AddComponent<Image>();
    body->sprite = "kt_cabin";
    body->raycastTarget = false;
    cable->AddComponent<Cable>()->cabin = cabin;
    e->targetCabin = cabin;
    // The fullness bar down the cabin's right side grows upward from its floor.
    GameObject* slot = ViewKit::Box(*cabin, "BarSlot", 84, 2, 12, 120);
    auto* slotImage = slot->AddComponent<Image>();
    slotImage->color = {0, 0, 0, 0.35f};
    slotImage->cornerRadius = 4;
    slotImage->raycastTarget = false;
    GameObject* bar = cabin->CreateChild("Bar");
    bar->pivot = {0.5f, 1.0f};
    bar->Place(84, 120, 12, 0);
    auto* fill = bar->AddComponent<Image>();
    fill->color = Rgb(0x5BE36A);
    fill->cornerRadius = 4;
    fill->raycastTarget = false;
    e->productFill = bar;
    e->cabinText = ViewKit::Label(*cabin, "Load", 8, 52, 76, 28, 18, Rgb(0xFFF3B0));
    // Loading and unloading progress inside the cabin, under its load: above the cabin it would
    // cover the pulley at home and the floor above on every stop.
    GameObject* progress = ViewKit::Box(*cabin, "Progress", 8, 102, 72, 14);
    auto* back = progress->AddComponent<Image>();
    back->sprite = "bar_bg";
    back->raycastTarget = false;
    e->processFill = ViewKit::Picture(*progress, "Fill", "bar_fill", 2, 2, 68, 10);
    e->processFill->color = Rgb(0x5BE36A);
    e->processFill->fill = FillMethod::Horizontal;
    e->processFill->fillAmount = 0;
    progress->SetActive(false);
    e->progress = progress;

    // The pile in the dining room, with a sparkle while waiters take from it.
    GameObject* pile = ViewKit::Box(*root, "Pile", 138, kHomeLine - 52, 72, 52);
    auto* trolley = pile->AddComponent<Image>();
    trolley->sprite = "kt_trolley";
    trolley->raycastTarget = false;
    e->cashText = ViewKit::PlateLabel(*pile, "Cash", -14, -34, 100, 28, 19);
    // The sparkle bounces beside the trolley, below the plate, so the pile's value stays readable.
    GameObject* fx = ViewKit::Box(*pile, "ProductFX", 72, 10, 26, 26);
    auto* star = fx->AddComponent<Image>();
    star->sprite = "star";
    star->raycastTarget = false;
    auto* twinkle = fx->AddComponent<Animator>();
    AnimationClip spin;
    spin.name = "Twinkle";
    spin.length = 0.6f;
    spin.loop = true;
    spin.rotation = {{0, 0, Ease::Linear}, {0.6f, 360, Ease::Linear}};
    spin.offset = {{0, {0, 0, 0}, Ease::InOutSine},
                   {0.3f, {0, -6, 0}, Ease::InOutSine},
                   {0.6f, {0, 0, 0}, Ease::Linear}};
    twinkle->AddState(std::move(spin));
    twinkle->defaultState = "Twinkle";
    twinkle->MakeDecorative();
    fx->SetActive(false);
    e->productFX = fx;

    // The manager stands at the head of the shaft it runs, in front of the pulley; the level button
    // beside the shaft, at the landing where the cabin unloads.
    ViewKit::MakeManagerSeat(
        *root, 25, 58, *e->managerController, [e] { e->ShowManagerProfile(); }, "Elevator");
    ViewKit::LevelButton level =
        ViewKit::MakeLevelButton(*root, 134, 62, 92, 50, [e] { e->ShowElevatorProperties(); });
    e->levelText = level.label;
    e->levelUp = {level.arrow};
    e->tutorial_3 = Tutorial::MakeMarker(*root, "Tutorial3", {112, 196}, 270); // at the cabin
    // After the tutorial: the hand that asks for a manager here.
    e->managerHand = Tutorial::MakeMarker(*root, "ManagerHand", {65, 150}, 0);
    // When the away pay is asked what holds it back and the cabin is the answer.
    e->limitHand = Tutorial::MakeMarker(*root, "LimitHand", {180, 112}, 0);
    if (gm.restaurant)
        e->tutorial_4 = gm.restaurant->tutorial_4;
    gm.elevator = e;
    if (gm.restaurant)
        gm.restaurant->elevatorController = e;
}
