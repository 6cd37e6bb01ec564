/*
 * Runs the restaurant's waiters and turns their deliveries into the player's cash. Initialize
 * comes first and needs restaurantData set: it finds the GameManager, measures the walk, and
 * derives the station's numbers from distance and level before placing waiters. StartTransport
 * sends them out, and their loads come back through SetCash, which pays and then sets off the
 * effects. Cash changes return through OnCashChange to switch the level arrow.
 */
#include "economy/restaurant_controller.h"

#include "economy/elevator_controller.h"
#include "economy/game_manager.h"
#include "economy/game_process.h"
#include "economy/hall_life.h"
#include "economy/jump_cash.h"
#include "economy/kitchen_controller.h"
#include "economy/scene_units.h"
#include "economy/sparkle.h"
#include "economy/tutorial.h"
#include "economy/tutorial_guide.h"
#include "economy/waiter_controller.h"
#include "foundation/object_pool.h"
#include "managers/boost_controller.h"
#include "managers/manager_controller.h"
#include "platform/engine.h"
#include "rewards/boost_manager.h"
#include "shell/reduced_motion_setting.h"
#include "state/database.h"

namespace {
constexpr float kWaiterSpacing = 0.3f; // scene units between two waiters at rest
} // namespace

void RestaurantController::Initialize() {
    if (!gameManager)
        gameManager = GameManager::Instance();
    waiterController.clear();
    if (managerController)
        managerController->managerAssign = [this] { StartTransport(); };
    // Initialize may run again; without the flag a second subscription would run OnCashChange
    // twice for each change.
    if (!subscribed) {
        gameManager->onCashChange.Subscribe(this, [this](double cash) { OnCashChange(cash); });
        subscribed = true;
    }
    distance =
        (gatheringPoint && exploitedPoint) ? SceneUnits::Distance(*gatheringPoint, *exploitedPoint) : 0;
    restaurantProperties = GameProcess::Instance()->GetRestaurantProperties(distance, restaurantData->level);
    StationView::ShowLevel(levelText, restaurantData->level);
    if (boostController)
        boostController->Refresh();
    SetWaiter(restaurantProperties.waiter);
}

// Only adds: a count below the present number removes no one. With a manager the newcomers set off
// at once, while waiters already on their way are left alone by StartTransport.
void RestaurantController::SetWaiter(int count) {
    while (static_cast<int>(waiterController.size()) < count) {
        const float i = static_cast<float>(waiterController.size());
        platform::GameObject* w = engine().Instantiate(waiterPrefab, restaurantGroup);
        w->localScale = {1, 1, 1};
        platform::Vec3 at =
            gatheringPoint ? gatheringPoint->WorldPosition() : restaurantGroup->WorldPosition();
        // Each newcomer stands further left of the counter: the third has i = 2 and rests 0.6
        // scene units away, converted to pixels for the world position.
        at.x -= kWaiterSpacing * i * SceneUnits::pixelsPerUnit;
        w->SetWorldPosition(at);
        auto* waiter = w->GetComponent<WaiterController>();
        if (!waiter)
            waiter = w->AddComponent<WaiterController>();
        waiterController.push_back(waiter);
        waiter->Initialize(elevatorController, this);
    }
    if (managerController && managerController->hasManager)
        StartTransport();
}

void RestaurantController::StartTransport() {
    for (WaiterController* w : waiterController)
        if (w->isIdle)
            w->StartTransport();
    // The restaurant step is done once a waiter delivers (SetCash), not on a tap: a tap with
    // nothing brought up yet sends the waiters for nothing.
    TutorialGuide::Refresh();
}

void RestaurantController::SetCash(double cash) {
    const double paid = (boostManager ? boostManager->totalEffective : 1) * cash;
    // The meter gets the multiplied amount, the same that reaches the player, so its rate matches
    // how fast cash really grows. A load of 100 at a multiplier of 3 is entered as 300.
    gameManager->earnings.Add(engine().clock().GameTime(), paid);
    gameManager->SetCash(paid);
    // A waiter who comes back with nothing ends here, with no burst, guest or floating amount, and
    // without completing the tutorial step.
    if (cash <= 0)
        return;
    // The hall answers a delivery: a burst at the counter and one more guest coming in.
    Sparkle::Play(deliveryFX);
    if (hall)
        hall->Welcome();
    // With reduced motion the cash figure takes the delivery without an amount rising over it.
    if (jumpCashPosition && !ReducedMotionSetting::Active()) {
        platform::GameObject* jump =
            ObjectPool::Spawn(jumpCashPrefab, jumpCashPosition->WorldPosition(), 0, jumpCashPosition);
        // The label comes from a pool, so its scale is set again on each use.
        jump->localScale = {1, 1, 1};
        if (auto* j = jump->GetComponent<JumpCash>()) {
            j->Init(paid);
            JumpCash::MakeRoom(*jump);
        }
    }
    if (!Tutorial::IsDone(4))
        Tutorial::Complete(4); // and the guide moves on to the manager seat
}

void RestaurantController::Upgrade() {
    distance =
        (gatheringPoint && exploitedPoint) ? SceneUnits::Distance(*gatheringPoint, *exploitedPoint) : 0;
    restaurantProperties = GameProcess::Instance()->GetRestaurantProperties(distance, restaurantData->level);
    // Skipped when the level brings no one new, since SetWaiter would also start the waiters at
    // rest under a manager.
    if (restaurantProperties.waiter > static_cast<int>(waiterController.size()))
        SetWaiter(restaurantProperties.waiter);
    StationView::ShowLevel(levelText, restaurantData->level);
}

void RestaurantController::OnCashChange(double cash) {
    if (levelUp.empty() || !levelUp[0])
        return;
    // The arrow shows when the cash buys at least one level at the reduced cost; without a boost
    // controller the reduction is 0.
    const int reduce = boostController ? boostController->upgradeCostReduced : 0;
    const int levels = GameProcess::Instance()->GetMaxUpgradeLevel(cash, reduce, restaurantData->level,
                                                                   Location::Restaurant, 0);
    levelUp[0]->SetActive(levels > 0);
}

// The callback is static, shared by the class, and set by the screen; until then a tap does
// nothing.
void RestaurantController::ShowManagerProfile() {
    if (showManagerProfile)
        showManagerProfile(*this);
}

void RestaurantController::ShowRestaurantProperties() {
    if (showRestaurantProperties)
        showRestaurantProperties(*this);
}

// The subscription holds this object's pointer, so it must go before the object does, or the next
// cash change would call into a destroyed controller. With no GameManager left there is nothing to
// undo.
void RestaurantController::OnDestroy() {
    if (GameManager* gm = GameManager::Existing())
        gm->onCashChange.UnsubscribeAll(this);
}
