#include "economy/tutorial_guide.h"

#include "economy/elevator_controller.h"
#include "economy/game_manager.h"
#include "economy/game_process.h"
#include "economy/kitchen_controller.h"
#include "economy/restaurant_controller.h"
#include "economy/scene_units.h"
#include "economy/tutorial.h"
#include "economy/waiter_controller.h"
#include "managers/manager_controller.h"
#include "managers/manager_popup.h"
#include "rewards/barrier_controller.h"
#include "state/database.h"

#include <algorithm>
#include <vector>

namespace {

// The last hand shown, so a step's start is reported once per showing rather than per event.
int lastShown = 0;
platform::Ref<ManagerController> skillHandAt; // the seat whose skill hand shows

bool ManagerScreenOpen() {
    const ManagerPopup* p = ManagerPopup::instance;
    return p && (p->kitchen || p->elevator || p->restaurant);
}

bool Manned(const ManagerController* slot) {
    return slot && slot->hasManager;
}

bool AWaiterRests(const RestaurantController& r) {
    for (const WaiterController* w : r.waiterController)
        if (w->isIdle)
            return true;
    return false;
}

bool FloorHasCash(const GameManager& gm) {
    for (const KitchenController* k : gm.kitchenController)
        if (k->kitchenData && k->kitchenData->cash > 0)
            return true;
    return false;
}

// Whether a tap on the station's empty seat can end with a manager in it: one off duty waits
// there, or the next hire is affordable. A hand never points at a hire the player cannot pay.
bool SeatCanBeFilled(const GameManager& gm, Location kind) {
    Restaurant& current = gm.database->Current();
    for (const ManagerProfile& p : current.profile)
        if (p.location == kind && !p.assign)
            return true;
    const int count = kind == Location::Kitchen    ? current.kitchenRecruitment
                      : kind == Location::Elevator ? current.elevatorRecruitment
                                                   : current.restaurantRecruitment;
    const GameProcess* gp = GameProcess::Instance();
    return gp && gm.database->cash >= gp->GetManagerPrice(count, kind);
}

// Whether the player can do what step `step` asks right now.
bool Possible(const GameManager& gm, int step) {
    const KitchenController* first = gm.kitchenController.empty() ? nullptr : gm.kitchenController.front();
    const bool popupOpen = ManagerScreenOpen();
    switch (step) {
    case 1: // buy the first floor
        // (the barrier is set up after the stations: until then it offers nothing)
        return gm.barrier && gm.barrier->barrierData && gm.barrier->config && gm.barrier->PurchaseShown() &&
               gm.database->cash >= gm.barrier->FloorPrice();
    case 2: // set the cooks working
        return first && !Manned(first->managerController);
    case 3: // send the elevator for a load that is there
        return gm.elevator && !gm.elevator->transporting && FloorHasCash(gm);
    case 4: // send a resting waiter for what the elevator brought up
        return gm.restaurant && AWaiterRests(*gm.restaurant) && gm.elevator && gm.elevator->elevatorData &&
               gm.elevator->elevatorData->cash > 0;
    case 5: // open the first floor's manager seat
    case 6: // hire there (the manager screen points at its own button while it is open)
        return first && !Manned(first->managerController) && !popupOpen &&
               SeatCanBeFilled(gm, Location::Kitchen);
    default:
        return false;
    }
}

// The first manned station, in the order the cash flows, whose manager's skill is ready.
ManagerController* ReadySkillSlot(const GameManager& gm) {
    auto ready = [](ManagerController* s) {
        return Manned(s) && s->managerProfile && s->managerProfile->state == ManagerState::Ready;
    };
    for (const KitchenController* k : gm.kitchenController)
        if (ready(k->managerController))
            return k->managerController;
    for (ManagerController* s : {gm.elevator ? gm.elevator->managerController : nullptr,
                                 gm.restaurant ? gm.restaurant->managerController : nullptr})
        if (ready(s))
            return s;
    return nullptr;
}

// The next floor is affordable, and more cooking is what the building needs: the floors make no
// more than the cabin and the waiters carry, so a floor raises the income where a level of the
// elevator or the restaurant would not.
bool NextFloorIsTheBestBuy(const GameManager& gm) {
    BarrierController* b = gm.barrier;
    if (!b || !b->barrierData || !b->config || !b->PurchaseShown() || gm.database->cash < b->FloorPrice())
        return false;
    if (!gm.elevator || !gm.restaurant)
        return false;
    double cooks = 0;
    for (const KitchenController* k : gm.kitchenController)
        cooks += k->kitchenProperties.totalExtraction;
    return cooks <= std::min(gm.elevator->elevatorProperties.transportation,
                             gm.restaurant->restaurantProperties.transportation);
}

} // namespace

int TutorialGuide::Choose() {
    GameManager* gm = GameManager::Existing();
    if (!gm || !gm->database)
        return 0;
    // Steps are taken in order: a later step waits for the earlier ones to be done.
    bool earlierPending = false;
    const KitchenController* first = gm->kitchenController.empty() ? nullptr : gm->kitchenController.front();
    for (int step = 1; step <= 6; ++step) {
        if (gm->IsDoneTutorial(step))
            continue;
        // A manager on the first floor is what steps 5 and 6 lead to: with one there (a save
        // from before the hire marked them), nothing of them is left to show.
        if (step >= 5 && first && Manned(first->managerController))
            continue;
        // Steps 5 and 6 build on a first delivery; they wait for it even when it came another way.
        if (step >= 5 && earlierPending)
            return 0;
        if (Possible(*gm, step))
            return step;
        earlierPending = true;
    }
    if (earlierPending)
        return 0;
    const bool popupOpen = ManagerScreenOpen();
    if (popupOpen)
        return 0;
    // The tutorial ends on the kitchen's manager; a building pays while the player is away only
    // when the elevator and the restaurant are manned too, so the hand goes on to their seats (and
    // back to the first floor's, should its hire have been refused). One seat at a time, in the
    // order the cash flows.
    if (first && !Manned(first->managerController))
        return SeatCanBeFilled(*gm, Location::Kitchen) ? kKitchenSeat : 0;
    if (gm->elevator && !Manned(gm->elevator->managerController))
        return SeatCanBeFilled(*gm, Location::Elevator) ? kElevatorSeat : 0;
    if (gm->restaurant && !Manned(gm->restaurant->managerController))
        return SeatCanBeFilled(*gm, Location::Restaurant) ? kRestaurantSeat : 0;
    if (!gm->IsDoneTutorial(kSkillStep) && ReadySkillSlot(*gm))
        return kReadySkill;
    if (NextFloorIsTheBestBuy(*gm))
        return kNextFloor;
    return 0;
}

void TutorialGuide::Refresh() {
    GameManager* gm = GameManager::Existing();
    if (!gm)
        return;
    const int chosen = Choose();
    // The first floor carries the kitchen's hands; every other floor's are made hidden and stay
    // so (this runs at every cash change of every floor, so it does not visit them all).
    if (!gm->kitchenController.empty()) {
        KitchenController* k = gm->kitchenController.front();
        StationView::SetShown(k->tutorial_2, chosen == 2);
        StationView::SetShown(k->tutorial_5, chosen == 5 || chosen == 6 || chosen == kKitchenSeat);
    }
    if (gm->barrier)
        StationView::SetShown(gm->barrier->tutorial_1, chosen == 1 || chosen == kNextFloor);
    // The skill hand goes to one seat only. Every seat's is made hidden, so only the seat that
    // shows it and the one that is to are touched (this runs at every cash change of every floor).
    ManagerController* ready = chosen == kReadySkill ? ReadySkillSlot(*gm) : nullptr;
    if (skillHandAt.get() != ready) {
        if (ManagerController* was = skillHandAt.get())
            StationView::SetShown(was->skillHand, false);
        if (ready)
            StationView::SetShown(ready->skillHand, true);
        skillHandAt = ready;
    }
    if (gm->elevator) {
        StationView::SetShown(gm->elevator->tutorial_3, chosen == 3);
        StationView::SetShown(gm->elevator->managerHand, chosen == kElevatorSeat);
    }
    if (gm->restaurant) {
        StationView::SetShown(gm->restaurant->tutorial_4, chosen == 4);
        StationView::SetShown(gm->restaurant->managerHand, chosen == kRestaurantSeat);
    }
    if (chosen != lastShown && chosen >= 1 && chosen <= 6)
        Tutorial::ReportStart(chosen);
    lastShown = chosen;
}
