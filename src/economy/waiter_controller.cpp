#include "economy/waiter_controller.h"

#include <algorithm>

#include "economy/elevator_controller.h"
#include "economy/restaurant_controller.h"
#include "economy/scene_units.h"
#include "economy/tutorial_guide.h"
#include "managers/boost_controller.h"
#include "managers/manager_controller.h"
#include "platform/engine.h"
#include "platform/figure.h"
#include "platform/ui.h"
#include "state/database.h"

void WaiterController::Initialize(ElevatorController* elevator, RestaurantController* restaurant) {
    elevatorController = elevator;
    restaurantController = restaurant;
    if (!figure)
        figure = gameObject().GetComponentInChildren<platform::Figure>(true);
    restingPosition = gameObject().localPosition;
    const platform::GameObject* parent = gameObject().Parent();
    if (parent && restaurant->gatheringPoint && restaurant->exploitedPoint) {
        gatheringPoint = SceneUnits::ToLocal(*parent, restaurant->gatheringPoint->WorldPosition());
        exploitedPoint = SceneUnits::ToLocal(*parent, restaurant->exploitedPoint->WorldPosition());
        // Waiters started together walk together: each stands a step aside of the one before at
        // the pile and at the counter, queueing toward the counter (both ends moved alike, so every
        // way keeps its length).
        const std::size_t count = restaurant->waiterController.size();
        const int place = static_cast<int>(count > 0 ? count - 1 : 0) % 4;
        const platform::Vec3 aside{static_cast<float>(place) * 20.0f, static_cast<float>(place) * -3.0f, 0};
        gatheringPoint = gatheringPoint + aside;
        exploitedPoint = exploitedPoint + aside;
    }
    if (cashText)
        cashText->gameObject().SetActive(false);
    isIdle = true;
}

void WaiterController::StartTransport() {
    if (!isIdle)
        return;
    // Set before the coroutine starts, so a second call cannot launch another round beside this
    // one.
    isIdle = false;
    StartCoroutine(Transporting());
}

// The two running clips also set the walking speed, so this must be called before a walk. A
// walking speed of 2 with a boost of 1.5 and movement 1 gives 3 units per second. The boost is
// read once per leg; a change on the way counts from the next leg.
void WaiterController::ApplyAnimationSpeed(std::string_view clip, float speed) {
    if (clip == "Run_01" || clip == "Run_02")
        walkingSpeed = restaurantController->restaurantProperties.walkingSpeed * speed * movement;
    if (figure) {
        figure->timeScale = speed;
        figure->Play(clip, true);
    }
}

platform::Task WaiterController::Transporting() {
    platform::GameObject& self = gameObject();
    const BoostController* boost = restaurantController->boostController;
    auto walkBoost = [boost] { return boost ? boost->walkingSpeedBoost : 1.0f; };
    auto loadBoost = [boost] { return boost ? boost->loadExpansionBoost : 1.0f; };
    auto loadingBoost = [boost] { return boost ? boost->loadingSpeedBoost : 1.0f; };
    auto step = [this] {
        return walkingSpeed * SceneUnits::pixelsPerUnit * static_cast<float>(engine().clock().DeltaTime());
    };
    // A reference, so an upgrade bought during a round is seen at the next read.
    const RestaurantProperties& props = restaurantController->restaurantProperties;
    for (;;) {
        const std::int64_t passFrame = engine().clock().FrameCount();
        isIdle = false;
        ApplyAnimationSpeed("Run_01", walkBoost());
        totalCashTransfer = 0;
        // To the elevator.
        while (!SceneUnits::StepToward(self.localPosition, exploitedPoint, step()))
            co_await platform::NextFrame{};
        cashBeforeTransfer = elevatorController ? elevatorController->elevatorData->cash : 0;
        if (cashBeforeTransfer > 0) {
            // Paired with Process(-1) after the loading; both must run for a visit, or the
            // elevator's count would drift.
            elevatorController->Process(+1);
            ApplyAnimationSpeed("Idle_02", 1.0f);
            double capacity = props.loadPerWaiter * loadBoost();
            // This amount just sets the waiting time; nothing is taken yet. With 500 in the pile,
            // a tray of 200 and a loading speed of 50, the wait is 4 seconds.
            const double amount = std::min(cashBeforeTransfer, capacity);
            loadingTime = static_cast<float>(amount / (props.loadingSpeed * loadingBoost()));
            co_await platform::WaitForSeconds{loadingTime};
            // Another waiter may have emptied the pile meanwhile: take only what is left.
            cashAfterTransfer = elevatorController->elevatorData->cash;
            if (cashAfterTransfer > 0) {
                // Computed again because the boost may have changed during the wait. If the pile
                // has shrunk to 120 meanwhile, a tray of 200 takes 120.
                capacity = props.loadPerWaiter * loadBoost();
                totalCashTransfer = std::min(cashAfterTransfer, capacity);
                // There is no wait between reading the pile and taking from it, so two waiters
                // cannot take the same cash.
                elevatorController->SetCash(-totalCashTransfer);
                if (cashText) {
                    StationView::ShowCash(cashText, totalCashTransfer);
                    cashText->gameObject().SetActive(true);
                }
            }
            elevatorController->Process(-1);
        }
        // To the counter.
        if (figure)
            figure->TurnAround();
        // The figure turns here and once more before the walk to rest, so it faces the elevator
        // again when the next round begins.
        ApplyAnimationSpeed(totalCashTransfer > 0 ? "Run_02" : "Run_01", walkBoost());
        while (!SceneUnits::StepToward(self.localPosition, gatheringPoint, step()))
            co_await platform::NextFrame{};
        // Unloading takes time too, and the restaurant is credited after it. Until then the cash
        // exists only in totalCashTransfer.
        if (totalCashTransfer > 0) {
            ApplyAnimationSpeed("Idle_02", 1.0f);
            co_await platform::WaitForSeconds{totalCashTransfer / (props.loadingSpeed * loadingBoost())};
            restaurantController->SetCash(totalCashTransfer);
            if (cashText) {
                cashText->text.clear();
                cashText->gameObject().SetActive(false);
            }
        }
        // Back to rest.
        if (figure)
            figure->TurnAround();
        ApplyAnimationSpeed("Run_01", walkBoost());
        while (!SceneUnits::StepToward(self.localPosition, restingPosition, step()))
            co_await platform::NextFrame{};
        // Looked up at the end of each round, so a manager who arrives or leaves midway takes
        // effect here.
        const ManagerController* slot = restaurantController->managerController;
        if (slot && slot->hasManager) {
            // A waiter fast enough to cover every way within one step, with no cash to carry,
            // would go round within the frame for ever; each pass takes at least a frame.
            if (engine().clock().FrameCount() == passFrame)
                co_await platform::NextFrame{};
            continue;
        }
        if (figure)
            figure->Play("Idle_01", true); // the playback speed stays as it was
        // Must come before the refresh, so that anything it reads finds the waiter free.
        isIdle = true;
        TutorialGuide::Refresh(); // a tap on the restaurant sends someone again
        co_return;
    }
}
