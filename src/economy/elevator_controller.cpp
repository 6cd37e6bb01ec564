/*
 * Runs the cabin as one coroutine that visits the floors in list order, fills up to capacity,
 * returns home and adds the load to the elevator's pile. StartTransport launches that coroutine,
 * from a tap or when a manager is assigned, and the transporting flag keeps a second one from
 * starting. Transporting moves the cabin and hands the loading and unloading waits to Transfer,
 * while SetCash and FillProduct show the result. Initialize has to come first with elevatorData
 * set, because it computes the properties a run divides by. Boosts and properties are read again
 * during a run, so an upgrade takes effect without a restart.
 */
#include "economy/elevator_controller.h"

#include <algorithm>

#include "economy/game_manager.h"
#include "economy/game_process.h"
#include "economy/kitchen_controller.h"
#include "economy/scene_units.h"
#include "economy/tutorial.h"
#include "economy/tutorial_guide.h"
#include "managers/boost_controller.h"
#include "managers/manager_controller.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "state/database.h"

using platform::Vec3;

// With no floors it still gives one floor's distance, so the formulas never receive zero; three
// floors give three times floorDistance.
float ElevatorController::TravelDistance() const {
    const std::size_t floors = FloorCount();
    return floors == 0 ? GameManager::floorDistance : GameManager::floorDistance * static_cast<float>(floors);
}

void ElevatorController::Initialize() {
    GameManager* gm = GameManager::Instance();
    // Assigning a manager starts a run at once; the loop at the end of Transporting then keeps it
    // going.
    if (managerController)
        managerController->managerAssign = [this] { StartTransport(); };
    // Initialize can be called again, and the flag keeps the cash handler from being added twice.
    if (!subscribed) {
        gm->onCashChange.Subscribe(this, [this](double cash) { OnCashChange(cash); });
        subscribed = true;
    }
    // The distance goes into the property formulas, so it has to be computed before them.
    distance = TravelDistance();
    elevatorProperties = GameProcess::Instance()->GetElevatorProperties(distance, elevatorData->level);
    StationView::ShowCash(cashText, elevatorData->cash);
    StationView::ShowLevel(levelText, elevatorData->level);
    if (boostController)
        boostController->Refresh();
    FillProduct(0);
    TutorialGuide::Refresh();
}

void ElevatorController::StartTransport() {
    if (FloorCount() > 0 && !transporting) {
        // Set before the coroutine starts and cleared as it ends, so taps during a run change
        // nothing.
        transporting = true;
        StartCoroutine(Transporting());
    }
    // The elevator step is done once a load comes up (SetCash), not on a tap: a trip to empty
    // floors teaches nothing.
    TutorialGuide::Refresh();
}

void ElevatorController::SetCash(double cash) {
    elevatorData->cash += cash;
    StationView::ShowCash(cashText, elevatorData->cash);
    // Taking cash (a negative amount) or adding zero never completes the step.
    if (cash > 0 && !Tutorial::IsDone(3))
        Tutorial::Complete(3); // shows what comes next too
    else
        TutorialGuide::Refresh();
}

void ElevatorController::Process(int value) {
    // A surplus -1 stops at zero, so the next +1 still shows the effect.
    processCount = std::max(0, processCount + value);
    StationView::SetShown(productFX, processCount > 0);
}

// Reads the level already stored in elevatorData and does not raise it, so the level has to be
// changed before this call.
void ElevatorController::Upgrade() {
    distance = TravelDistance();
    elevatorProperties = GameProcess::Instance()->GetElevatorProperties(distance, elevatorData->level);
    StationView::ShowLevel(levelText, elevatorData->level);
}

void ElevatorController::OnCashChange(double cash) {
    // What the player can afford decides some hands (the first floor's price).
    TutorialGuide::Refresh();
    if (levelUp.empty() || !levelUp[0])
        return;
    const int reduce = boostController ? boostController->upgradeCostReduced : 0;
    // The arrow shows when the balance pays for at least one level after the boost's cost
    // reduction.
    const int levels =
        GameProcess::Instance()->GetMaxUpgradeLevel(cash, reduce, elevatorData->level, Location::Elevator, 0);
    levelUp[0]->SetActive(levels > 0);
}

void ElevatorController::ShowManagerProfile() {
    if (showManagerProfile)
        showManagerProfile(*this);
}

void ElevatorController::ShowElevatorProperties() {
    if (showElevatorProperties)
        showElevatorProperties(*this);
}

void ElevatorController::Tutorial_3() {
    TutorialGuide::Refresh();
}

void ElevatorController::FillProduct(double value) {
    double height = value * productFillHeight;
    // An empty cabin keeps height 0, while a small load is lifted to the minimum: 0.1 gives 11.6
    // and becomes 30, 0.5 gives 58, and anything above 1 stops at 116.
    if (height > 0)
        height = std::clamp(height, productFillMinHeight, productFillHeight);
    if (productFill)
        productFill->size.y = static_cast<float>(height);
}

void ElevatorController::ResetRun() {
    cashBeforeTransfer = 0;
    cashAfterTransfer = 0;
    totalCashTransport = 0;
    FillProduct(0);
    StationView::ShowText(cabinText, "0");
}

platform::Task ElevatorController::Transfer(float seconds) {
    transferDuration = seconds;
    StationView::SetShown(progress, true);
    float elapsed = 0;
    // A duration of zero or less skips the loop, so the transfer ends without waiting a frame.
    while (elapsed < transferDuration) {
        if (processFill)
            processFill->fillAmount = elapsed / transferDuration;
        co_await platform::NextFrame{};
        elapsed += static_cast<float>(engine().clock().DeltaTime());
    }
    StationView::SetShown(progress, false);
}

platform::Task ElevatorController::Transporting() {
    platform::GameObject* cabin = targetCabin;
    // Skill effects are read as each phase begins, so a skill that starts mid-run counts from the
    // next phase on.
    auto movementBoost = [this] { return boostController ? boostController->movementSpeedBoost : 1.0f; };
    auto loadBoost = [this] { return boostController ? boostController->loadExpansionBoost : 1.0f; };
    auto loadingBoost = [this] { return boostController ? boostController->loadingSpeedBoost : 1.0f; };
    auto step = [this] {
        return movementSpeed * SceneUnits::pixelsPerUnit * static_cast<float>(engine().clock().DeltaTime());
    };
    // Moves along y alone and reports arrival. Without a cabin it reports true, so the waiting
    // loops end and cash is still carried.
    auto moveTo = [&](float localY) {
        return cabin
                   ? SceneUnits::StepToward(cabin->localPosition, {cabin->localPosition.x, localY, 0}, step())
                   : true;
    };
    do {
        const std::int64_t passFrame = engine().clock().FrameCount();
        ResetRun();
        movementSpeed = elevatorProperties.movementSpeed * movementBoost();
        // The count is read on each turn, so a floor opened during the run is still visited.
        for (std::size_t i = 0; i < FloorCount(); ++i) {
            KitchenController* floor = (*kitchenController)[i];
            // Down (or up) to the floor's drop-off.
            if (cabin && cabin->Parent() && floor->gatheringPoint) {
                // The drop-off has another parent, so its position is converted to the space the
                // cabin's localPosition uses.
                const float y =
                    SceneUnits::ToLocal(*cabin->Parent(), floor->gatheringPoint->WorldPosition()).y;
                while (!moveTo(y))
                    co_await platform::NextFrame{};
            }
            cashBeforeTransfer = floor->kitchenData->cash;
            // Checked after the cabin has arrived, so cash piled during the ride counts; an empty
            // floor costs the travel but no loading time.
            if (cashBeforeTransfer == 0)
                continue;
            double capacity = elevatorProperties.load * loadBoost();
            // The wait is sized by what fits: with capacity 100, 70 aboard and a pile of 50,
            // amount is 30, and at loading speed 10 that takes 3 seconds.
            const double amount = totalCashTransport + cashBeforeTransfer <= capacity
                                      ? cashBeforeTransfer
                                      : capacity - totalCashTransport;
            co_await Transfer(
                static_cast<float>(amount / (elevatorProperties.loadingSpeed * loadingBoost())));
            // Cooks may have piled more meanwhile: that is taken too, as far as there is room.
            cashAfterTransfer = floor->kitchenData->cash;
            // The boost may have changed during the wait, so the room is worked out again. If the
            // pile grew from 50 to 60 with 70 of 100 aboard, 30 is taken and 30 stays.
            capacity = elevatorProperties.load * loadBoost();
            const double taken = totalCashTransport + cashAfterTransfer <= capacity
                                     ? cashAfterTransfer
                                     : capacity - totalCashTransport;
            floor->SetCash(-taken);
            // min stores the capacity itself when the cabin fills, which is why the exact
            // comparison below works on doubles.
            totalCashTransport = std::min(totalCashTransport + cashAfterTransfer, capacity);
            FillProduct(totalCashTransport / capacity);
            StationView::ShowCash(cabinText, totalCashTransport);
            if (totalCashTransport == capacity)
                break;
        }
        // Home.
        movementSpeed = elevatorProperties.movementSpeed * movementBoost();
        if (cabin && cabin->Parent() && cabinPoint) {
            const float y = SceneUnits::ToLocal(*cabin->Parent(), cabinPoint->WorldPosition()).y;
            while (!moveTo(y))
                co_await platform::NextFrame{};
        }
        // An empty cabin skips unloading. Otherwise the pile grows only after the wait, and the
        // cabin is cleared so the same load is not paid twice.
        if (totalCashTransport > 0) {
            co_await Transfer(
                static_cast<float>(totalCashTransport / (elevatorProperties.loadingSpeed * loadingBoost())));
            SetCash(totalCashTransport);
            ResetRun();
        }
        // A cabin fast enough to cover every distance within one step, with no cash anywhere,
        // goes round without waiting for anything; each pass takes at least a frame, so the frame
        // ends and the cooks get to pile cash.
        if (engine().clock().FrameCount() == passFrame)
            co_await platform::NextFrame{};
    } while (managerController && managerController->hasManager);
    // Reached when a pass ends without a manager; from here StartTransport accepts a tap again.
    transporting = false;
    TutorialGuide::Refresh(); // back at rest: a pile left below can be sent for again
}

// The handler captures this, so it must be removed before the controller is gone.
void ElevatorController::OnDestroy() {
    if (GameManager* gm = GameManager::Existing())
        gm->onCashChange.UnsubscribeAll(this);
}
