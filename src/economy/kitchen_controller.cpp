/*
 * Runs one kitchen floor: derives its numbers from the save entry, keeps enough cooks for the
 * level and updates the labels and the level-up marker. kitchenData must be set before Initialize,
 * which measures the distance that Upgrade later reuses. Cooks start through StartWorking, reached
 * from a tap, from a manager being assigned, or from SetTransporter when a manager is already
 * there. Cash changes arrive by subscription until OnDestroy ends it.
 */
#include "economy/kitchen_controller.h"

#include "economy/elevator_controller.h"
#include "economy/game_manager.h"
#include "economy/game_process.h"
#include "economy/scene_units.h"
#include "economy/transporter_controller.h"
#include "economy/tutorial.h"
#include "economy/tutorial_guide.h"
#include "managers/boost_controller.h"
#include "managers/manager_controller.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "state/database.h"

namespace {
constexpr float kCookSpacing = 0.2f; // scene units between two cooks at rest
} // namespace

void KitchenController::Initialize() {
    GameManager* gm = GameManager::Instance();
    if (managerController)
        managerController->managerAssign = [this] { StartWorking(); };
    // The flag keeps a repeated Initialize from adding a second cash handler for the same floor.
    if (!subscribed) {
        gm->onCashChange.Subscribe(this, [this](double cash) { OnCashChange(cash); });
        subscribed = true;
    }
    transporterController.clear();
    // Has to come before GetKitchenProperties, which takes the distance. It is 0 when either point
    // is missing.
    distance =
        (gatheringPoint && exploitedPoint) ? SceneUnits::Distance(*gatheringPoint, *exploitedPoint) : 0;
    kitchenProperties =
        GameProcess::Instance()->GetKitchenProperties(distance, kitchenData->floor, kitchenData->level);
    // Floors count from 0 in the save and from 1 on the screen, so floor 0 reads "1".
    StationView::ShowText(floorText, std::to_string(kitchenData->floor + 1));
    // The empty seat says whose it is, as the elevator's and the restaurant's do.
    if (platform::GameObject* caption = gameObject().Find("Manager/Empty/Caption"))
        if (auto* label = caption->GetComponent<platform::Text>())
            label->SetText("Floor " + std::to_string(kitchenData->floor + 1));
    StationView::ShowCash(cashText, kitchenData->cash);
    StationView::ShowLevel(levelText, kitchenData->level);
    if (boostController)
        boostController->Refresh();
    SetTransporter(kitchenProperties.transporter);
    TutorialGuide::Refresh();
}

void KitchenController::SetTransporter(int count) {
    // Only ever adds: a count at or below the present number leaves the cooks as they are.
    while (static_cast<int>(transporterController.size()) < count) {
        const float i = static_cast<float>(transporterController.size());
        platform::GameObject* cook = engine().Instantiate(transporterPrefab, kitchenGroup);
        cook->localScale = {1, 1, 1};
        platform::Vec3 at = gatheringPoint ? gatheringPoint->WorldPosition() : kitchenGroup->WorldPosition();
        // The offset uses the number of cooks already there, so the first stands on the drop-off
        // itself and the third 0.4 scene units along from it.
        at.x += kCookSpacing * i * SceneUnits::pixelsPerUnit;
        cook->SetWorldPosition(at);
        auto* t = cook->GetComponent<TransporterController>();
        if (!t)
            t = cook->AddComponent<TransporterController>();
        transporterController.push_back(t);
        t->Initialize(this);
    }
    // Lets newly added cooks join in without a tap. Cooks in the middle of a round are not
    // disturbed, because StartWorking skips those that are not idle.
    if (managerController && managerController->hasManager)
        StartWorking();
}

void KitchenController::StartWorking() {
    for (TransporterController* t : transporterController)
        if (t->isIdle)
            t->StartWorking();
    GameManager* gm = GameManager::Instance();
    // A floor without cooks leaves tutorial step 2 open, since nothing has started working there.
    if (!gm->IsDoneTutorial(2) && !transporterController.empty())
        Tutorial::Complete(2);
}

void KitchenController::SetCash(double cash) {
    kitchenData->cash += cash;
    StationView::ShowCash(cashText, kitchenData->cash);
    // A pile is what the elevator step waits for.
    TutorialGuide::Refresh();
}

void KitchenController::Upgrade() {
    // Reads the level from the save entry, so the caller must have raised it before calling.
    kitchenProperties =
        GameProcess::Instance()->GetKitchenProperties(distance, kitchenData->floor, kitchenData->level);
    if (kitchenProperties.transporter > static_cast<int>(transporterController.size()))
        SetTransporter(kitchenProperties.transporter);
    StationView::ShowLevel(levelText, kitchenData->level);
}

void KitchenController::OnCashChange(double cash) {
    if (levelUp.empty() || !levelUp[0])
        return;
    const int reduce = boostController ? boostController->upgradeCostReduced : 0;
    // The price reduction is a percentage, 0 without a boost controller. One affordable level is
    // enough to show the marker.
    const int levels = GameProcess::Instance()->GetMaxUpgradeLevel(cash, reduce, kitchenData->level,
                                                                   Location::Kitchen, kitchenData->floor);
    levelUp[0]->SetActive(levels > 0);
}

void KitchenController::ShowManagerProfile() {
    GameManager* gm = GameManager::Instance();
    // Step 5 counts only once step 4 is done; opening the seat earlier still shows the screen but
    // completes nothing.
    if (gm->IsDoneTutorial(4) && !gm->IsDoneTutorial(5))
        Tutorial::Complete(5);
    if (showManagerProfile)
        showManagerProfile(*this);
}

void KitchenController::ShowKitchenProperties() {
    if (showKitchenProperties)
        showKitchenProperties(*this);
}

void KitchenController::Tutorial_5() {
    // Whether this floor's seat hand shows is the guide's choice among every pending hand.
    TutorialGuide::Refresh();
}

void KitchenController::OnDestroy() {
    // The handler captured this object, so it must not outlive it. The null check covers a
    // teardown in which no GameManager exists any more.
    if (GameManager* gm = GameManager::Existing())
        gm->onCashChange.UnsubscribeAll(this);
}
