/*
 * Brings the saved game to life and keeps the player's balances and the idle income. At start it
 * repairs the loaded record, then builds the floors and hands each station a pointer to its part
 * of that record, and only after that seats the managers, who are found through the stations.
 * Since stations point straight into the saved lists, a list that grows must be followed by
 * rebinding. Later calls change cash and diamonds, add floors, and work out the idle rate from the
 * slowest managed part of the chain, with the labels rewritten along the way.
 */
#include "economy/game_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "economy/building_layout.h"
#include "economy/elevator_controller.h"
#include "economy/game_process.h"
#include "economy/kitchen_controller.h"
#include "economy/restaurant_controller.h"
#include "economy/scene_units.h"
#include "economy/tutorial_guide.h"
#include "foundation/game_utilities.h"
#include "foundation/round_half_even.h"
#include "managers/manager_controller.h"
#include "platform/log.h"
#include "rewards/barrier_controller.h"
#include "rewards/boost_manager.h"
#include "state/data_manager.h"

namespace {

void Warn(const std::string& text) {
    platform::LogLine(platform::LogLevel::Warning, "GameManager: " + text);
}

// A level outside [1, maxLevel] goes to the nearer end.
void RepairLevel(int& level, int maxLevel, const std::string& what) {
    // The inner maximum keeps the bounds in order when the configured top is 0 or less, since
    // std::clamp needs low not above high. With a top of 50, level 0 becomes 1 and level 80
    // becomes 50.
    const int fixed = std::clamp(level, 1, std::max(1, maxLevel));
    if (fixed != level) {
        Warn(what + " level " + std::to_string(level) + " is out of range; using " + std::to_string(fixed));
        level = fixed;
    }
}

// A pile holds nothing below zero; a pile that is not a number holds nothing.
void RepairPile(double& cash, const std::string& what) {
    // The finite test is needed beside the comparison: positive infinity would pass as not below
    // zero.
    if (std::isfinite(cash) && cash >= 0)
        return;
    Warn(what + " pile " + std::to_string(cash) + " is not a valid amount; using 0");
    cash = 0;
}

// An enumeration read as a number outside its values goes to the nearer end.
template <class E> void RepairEnum(E& value, int count, const std::string& what) {
    // Works for enumerations whose values run from 0 without gaps. With a count of 3, a stored 7
    // becomes 2 and a stored -1 becomes 0.
    const int raw = static_cast<int>(value);
    const int fixed = std::clamp(raw, 0, count - 1);
    if (fixed != raw) {
        Warn(what + " " + std::to_string(raw) + " is out of range; using " + std::to_string(fixed));
        value = static_cast<E>(fixed);
    }
}

} // namespace

void GameManager::Awake() {
    engine().targetFrameRate = 60;
}

// The order matters. Both pointers are set first because the rest reads them, the repair comes
// before any station takes a pointer into the lists, and the stations exist before managers are
// seated in them.
void GameManager::Start() {
    // 1. The live record.
    database = &DataManager::Instance()->database;
    configuration = &GameConfiguration();
    RepairSave();
    // 2. Labels.
    RefreshDiamondLabels();
    RefreshCashLabels();
    // Shows the saved rate before the stations are up; it is shown again below, once the limiting
    // station is known.
    ShowIdleCash(database->Current().idleCash);
    // 3-7. The stations, their managers, the barrier and the boosts.
    InitKitchen();
    InitElevator();
    InitRestaurant();
    // Must follow the three stations: it looks up each manager's seat through their controllers.
    InitManager();
    if (barrier)
        barrier->Initialize();
    if (boostManager)
        boostManager->Initialize();
    // The saved rate stands; what holds it back is read from the stations as built.
    ManagedFlow(idleLimit);
    // Repeated because the label also names the limiting station, which the call above has just
    // filled in. The returned flow is dropped on purpose: the stored rate is not recalculated
    // here.
    ShowIdleCash(database->Current().idleCash);
    // 8. Everyone who shows affordability learns the balance.
    onCashChange.Raise(database->cash);
}

// Changes the record in place and warns about each value it replaces. It has to run while nothing
// points into the lists yet, as it may shorten the list of floors.
void GameManager::RepairSave() {
    Restaurant& r = database->Current();
    const Configuration& c = *configuration;
    if (!std::isfinite(database->cash)) {
        Warn("the cash balance is not a number; using 0");
        // Only a value that is not finite is replaced. A negative balance is kept, unlike a
        // negative pile.
        database->cash = 0;
    }
    if (!std::isfinite(r.idleCash) || r.idleCash < 0) {
        Warn("the idle rate " + std::to_string(r.idleCash) + " is not valid; using 0");
        r.idleCash = 0;
    }
    // A kitchen has at most maxFloor floors; a save with more (damage, or a tool) would build a
    // row of the building for each of them.
    const auto maxFloors = static_cast<std::size_t>(std::max(c.kitchen.maxFloor, 0));
    if (r.kitchen.size() > maxFloors) {
        Warn("the save holds " + std::to_string(r.kitchen.size()) + " kitchen floors, more than the " +
             std::to_string(maxFloors) + " a kitchen has; the floors above are dropped");
        // The lowest floors survive: with 12 saved and 10 allowed, numbers 10 and 11 go.
        r.kitchen.resize(maxFloors);
    }
    for (std::size_t i = 0; i < r.kitchen.size(); ++i) {
        KitchenData& k = r.kitchen[i];
        const std::string name = "floor " + std::to_string(i);
        // A floor's number must equal its place in the list, because controllers, records and
        // screen positions are all matched by that index.
        if (k.floor != static_cast<int>(i)) {
            Warn(name + " carries the number " + std::to_string(k.floor) + "; using " + std::to_string(i));
            k.floor = static_cast<int>(i);
        }
        RepairLevel(k.level, c.kitchen.maxLevel, name);
        RepairPile(k.cash, name);
    }
    RepairLevel(r.elevator.level, c.elevator.maxLevel, "elevator");
    RepairPile(r.elevator.cash, "elevator");
    RepairLevel(r.restaurant.level, c.restaurant.maxLevel, "restaurant");

    // Every assigned manager must sit in a slot that exists, one manager per slot.
    const int floors = static_cast<int>(r.kitchen.size());
    // One flag per floor. The first manager in the list to claim a place keeps it, and later
    // claimants are unassigned.
    std::vector<bool> floorTaken(r.kitchen.size(), false);
    bool elevatorTaken = false, restaurantTaken = false;
    for (std::size_t i = 0; i < r.profile.size(); ++i) {
        ManagerProfile& p = r.profile[i];
        const std::string name = "manager " + std::to_string(i);
        // These are repaired for unassigned managers as well. The location is not pulled into
        // range; an unknown one unassigns the manager in the default case below.
        RepairEnum(p.skill, kManagerSkillCount, name + " skill");
        RepairEnum(p.state, 3, name + " state");
        RepairEnum(p.experience, kExperienceCount, name + " experience");
        if (p.remainingTime < 0) {
            Warn(name + " has " + std::to_string(p.remainingTime) + " s left; using 0");
            p.remainingTime = 0;
        }
        if (!p.assign)
            continue;
        // Clears the flag only; location and floor number stay as they were saved.
        auto unassign = [&](const std::string& why) {
            Warn(name + " " + why + "; it is now unassigned");
            p.assign = false;
        };
        switch (p.location) {
        case Location::Kitchen: {
            if (floors == 0) {
                unassign("works on a floor that does not exist");
                break;
            }
            // With 3 floors a manager saved on floor 5 moves to floor 2, and is then unassigned if
            // that floor is already taken. The case of no floors was handled above, as it would
            // leave the clamp an upper bound of -1.
            const int floor = std::clamp(p.kitchenFloor, 0, floors - 1);
            if (floor != p.kitchenFloor) {
                Warn(name + " works on floor " + std::to_string(p.kitchenFloor) +
                     ", which does not exist; moved to floor " + std::to_string(floor));
                p.kitchenFloor = floor;
            }
            if (floorTaken[static_cast<std::size_t>(floor)])
                unassign("shares floor " + std::to_string(floor) + " with another manager");
            else
                floorTaken[static_cast<std::size_t>(floor)] = true;
            break;
        }
        case Location::Elevator:
            if (elevatorTaken)
                unassign("shares the elevator with another manager");
            elevatorTaken = true;
            break;
        case Location::Restaurant:
            if (restaurantTaken)
                unassign("shares the restaurant with another manager");
            restaurantTaken = true;
            break;
        default:
            unassign("works at an unknown place (" + std::to_string(static_cast<int>(p.location)) + ")");
            break;
        }
    }
}

// Makes the view and its controller but neither binds a record nor adds it to the list; the caller
// does both. Name and position come from the list's current size, so the call must come before the
// new floor is pushed.
KitchenController* GameManager::MakeFloor() {
    // Without a parent or a template there is nothing to build, and callers must handle the null
    // result.
    if (!kitchenContent || !kitchenPrefab.build)
        return nullptr;
    platform::GameObject* view = engine().Instantiate(kitchenPrefab, kitchenContent);
    // Each new floor goes in at index 1, ahead of the floors built before it.
    view->SetSiblingIndex(1);
    view->name = "Kitchen_" + std::to_string(kitchenController.size());
    if (layout)
        view->Place(0, BuildingLayout::FloorTop(static_cast<int>(kitchenController.size())), view->size.x,
                    view->size.y);
    // The template may bring its own controller; one is added only if it does not, so a view never
    // ends up with two from here.
    auto* k = view->GetComponent<KitchenController>();
    if (!k)
        k = view->AddComponent<KitchenController>();
    return k;
}

// Gives one controller to each saved floor, in the same order. The pointers lead into the record
// list itself and hold only while that list is not reallocated.
void GameManager::InitKitchen() {
    kitchenController.clear();
    std::vector<KitchenData>& records = database->Current().kitchen;
    for (std::size_t i = 0; i < records.size(); ++i) {
        KitchenController* k = MakeFloor();
        // The records stay in the save when no view can be made; only the building on screen is
        // left without floors.
        if (!k) {
            Warn("no kitchen template in this scene; the floors are not built");
            break;
        }
        // The record is bound before Initialize, so the controller already has its data when it
        // starts.
        k->kitchenData = &records[i];
        k->Initialize();
        kitchenController.push_back(k);
    }
    // Once, after the loop, when the final number of floors is known.
    if (layout)
        layout->Arrange();
}

void GameManager::InitElevator() {
    if (!elevator)
        return;
    elevator->elevatorData = &database->Current().elevator;
    // This is the address of the list, not a copy, so the elevator has the floors added by
    // UnlockKitchen without being wired again.
    elevator->kitchenController = &kitchenController;
    elevator->Initialize();
}

void GameManager::InitRestaurant() {
    if (!restaurant)
        return;
    restaurant->restaurantData = &database->Current().restaurant;
    restaurant->gameManager = this;
    // References already set are kept; only the missing ones are filled in from here.
    if (!restaurant->boostManager)
        restaurant->boostManager = boostManager;
    if (!restaurant->elevatorController)
        restaurant->elevatorController = elevator;
    restaurant->Initialize();
}

// Seats each assigned manager from the save. The seat gets the address of the stored profile, so
// the profile list must not be reallocated while seats hold it.
void GameManager::InitManager() {
    for (ManagerProfile& p : database->Current().profile) {
        if (!p.assign)
            continue;
        ManagerController* slot = nullptr;
        switch (p.location) {
        case Location::Kitchen:
            // Checked against the floors actually built, which are fewer than the records when the
            // template is missing.
            if (p.kitchenFloor >= 0 && static_cast<std::size_t>(p.kitchenFloor) < kitchenController.size())
                slot = kitchenController[static_cast<std::size_t>(p.kitchenFloor)]->managerController;
            break;
        case Location::Elevator:
            slot = elevator ? elevator->managerController : nullptr;
            break;
        case Location::Restaurant:
            slot = restaurant ? restaurant->managerController : nullptr;
            break;
        }
        // A station that is absent, or has no manager seat, leaves its manager's record unchanged.
        if (!slot)
            continue;
        // The profile has to be in place before ManagerAssign is called on the seat.
        slot->managerProfile = &p;
        slot->ManagerAssign();
    }
}

// Controller and record share an index. It stops at the shorter list, because during UnlockKitchen
// the records are already one longer than the controllers.
void GameManager::RebindFloorRecords() {
    std::vector<KitchenData>& records = database->Current().kitchen;
    for (std::size_t i = 0; i < kitchenController.size() && i < records.size(); ++i)
        kitchenController[i]->kitchenData = &records[i];
}

// Adds the next floor at level 1 with an empty pile. It takes no payment and does not compare with
// the configured maximum, so both are up to the caller.
void GameManager::UnlockKitchen() {
    std::vector<KitchenData>& records = database->Current().kitchen;
    KitchenData data;
    // The next free index: with two floors built, the new one is number 2.
    data.floor = static_cast<int>(kitchenController.size());
    data.level = 1;
    data.cash = 0;
    // Before the controller is added to the list, since the view's name and place are taken from
    // the list's size.
    KitchenController* k = MakeFloor();
    records.push_back(data);
    RebindFloorRecords(); // the list may have moved
    if (k) {
        // Taken after the push, when the new record has its final address. If no view could be
        // made, the record is still kept in the save.
        k->kitchenData = &records.back();
        k->Initialize();
        kitchenController.push_back(k);
        if (layout)
            layout->Arrange();
    }
    if (barrier)
        barrier->Refresh();
    // With the very first floor, an elevator that already has a manager is set going. Later floors
    // do not need this start.
    if (kitchenController.size() == 1 && elevator && elevator->managerController &&
        elevator->managerController->hasManager)
        elevator->StartTransport();
}

// The chain passes on no more than its weakest part. Managed kitchens making 30 and 20 give 50; an
// elevator at 40 cuts that to 40 and becomes the limit; a restaurant at 60 changes nothing, while
// one at 40 would take over as the limit. The limit is written through the reference even when the
// result is 0.
double GameManager::ManagedFlow(IdleLimit& limit) const {
    limit = IdleLimit::None;
    const bool elevatorManaged =
        elevator && elevator->managerController && elevator->managerController->hasManager;
    const bool restaurantManaged =
        restaurant && restaurant->managerController && restaurant->managerController->hasManager;
    // Income needs a manager at both shared stations; if either is missing, nothing flows and no
    // limit is named.
    if (!elevatorManaged || !restaurantManaged)
        return 0;
    double sum = 0;
    // Floors without a manager add nothing, however high their output.
    for (KitchenController* k : kitchenController)
        if (k->managerController && k->managerController->hasManager)
            sum += k->kitchenProperties.totalExtraction;
    // Ties go to the later part of the chain: raising an earlier one would not lift the rate.
    limit = IdleLimit::Kitchens;
    if (elevator->elevatorProperties.transportation <= sum) {
        sum = elevator->elevatorProperties.transportation;
        limit = IdleLimit::Elevator;
    }
    if (restaurant->restaurantProperties.transportation <= sum) {
        sum = restaurant->restaurantProperties.transportation;
        limit = IdleLimit::Restaurant;
    }
    return sum;
}

void GameManager::IdleCashCompute() {
    // The configured rate is a percentage of the flow: a flow of 40 at 50 gives 20. The call also
    // refreshes the limit that the label shows.
    const double rate = RoundHalfEven(ManagedFlow(idleLimit) / 100.0 * configuration->general.idleCashRate);
    // Written as a negation so that a rate that is not a number counts as none too. A rate of 0
    // has no station to blame.
    if (!(rate > 0))
        idleLimit = IdleLimit::None;
    database->Current().idleCash = rate;
    onIdleCashChange.Raise(rate);
    ShowIdleCash(rate);
}

// Adds the amount to the balance rather than replacing it: a negative amount spends, and 0 only
// redraws and notifies. It does not check whether the player can afford the sum.
void GameManager::SetCash(double cash) {
    // Saturating: no sum may turn the player's cash into infinity or NaN, which no save can hold
    // as a number and no screen can show.
    if (std::isnan(cash))
        return;
    const double limit = std::numeric_limits<double>::max();
    // Two huge amounts may add up to infinity, which the clamp brings back to the largest finite
    // double. As the balance is finite already, an infinite amount cannot produce NaN here.
    database->cash = std::clamp(database->cash + cash, -limit, limit);
    RefreshCashLabels();
    // Listeners receive the new balance, not the change.
    onCashChange.Raise(database->cash);
    // Hands that wait for an affordable purchase look again.
    TutorialGuide::Refresh();
}

// Also a change, not a new total. Unlike cash, it raises no event and only rewrites the labels.
void GameManager::SetDiamond(int diamond) {
    // Saturating: a large gift must not wrap around into a debt of diamonds.
    const long long sum = static_cast<long long>(database->diamond) + diamond;
    // The sum is held in a wider type, so 2147483647 plus 5 is first formed correctly and then cut
    // back to 2147483647.
    database->diamond = static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    RefreshDiamondLabels();
}

bool GameManager::IsDoneTutorial(int index) const {
    const auto& done = database->tutorialCompleted;
    return std::find(done.begin(), done.end(), index) != done.end();
}

// Appends without looking for an earlier entry. A repeated index lengthens the saved list but does
// not change the answer of IsDoneTutorial.
void GameManager::TutorialDone(int index) {
    database->tutorialCompleted.push_back(index);
}

void GameManager::RefreshCashLabels() {
    // Kept alive until both labels are written, as the returned view may point into it.
    GameUtilities::Currencies::Text buf;
    std::string_view text = GameUtilities::Currencies::Convert(database->cash, buf);
    for (platform::Text* label : {mainScreenCash, shopScreenCash})
        if (label)
            GameUtilities::String::ToText(*label, text);
}

// Redraws the money figures without changing the balance. It may be called before Start, when
// there is no record yet, and then does nothing.
void GameManager::RefreshCashFigures() {
    if (!database)
        return;
    SetCash(0);
    ShowIdleCash(database->Current().idleCash);
    for (KitchenController* k : kitchenController)
        if (k)
            k->SetCash(0);
    if (elevator)
        elevator->SetCash(0);
    if (barrier)
        barrier->Refresh(); // its prices are written when it changes, not with the cash
}

void GameManager::RefreshDiamondLabels() {
    // The longest int, -2147483648, takes 11 characters, so the conversion always fits. No
    // terminator is written; the view's length comes from the end pointer.
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, database->diamond);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    for (platform::Text* label : {mainScreenDiamond, shopScreenDiamond})
        if (label)
            GameUtilities::String::ToText(*label, text);
}

// The hint appears exactly when there is no income to show. Each label is optional, and a missing
// rate label also skips the limit beside it.
void GameManager::ShowIdleCash(double rate) {
    if (idleCashHint)
        idleCashHint->SetActive(!(rate > 0));
    if (!idleCashText)
        return;
    GameUtilities::Currencies::Text buf;
    GameUtilities::Currencies::Convert(rate, buf);
    buf.Append("/s");
    GameUtilities::String::ToText(*idleCashText, buf.View());
    if (!idleLimitText)
        return;
    const char* limit = idleLimit == IdleLimit::Kitchens     ? "— kitchens limit"
                        : idleLimit == IdleLimit::Elevator   ? "— elevator limits"
                        : idleLimit == IdleLimit::Restaurant ? "— restaurant limits"
                                                             : "";
    // The rate is tested as well because ManagedFlow names the kitchens even when their sum is 0.
    idleLimitText->gameObject().SetActive(rate > 0 && *limit);
    if (*limit)
        GameUtilities::String::ToText(*idleLimitText, limit);
}

// Scrolls to the station that holds the idle rate back and shows its hand for a while. It relies
// on the limit left by the last ManagedFlow call and does nothing if there is none.
void GameManager::PointAtIdleLimit() {
    platform::GameObject* hand = nullptr;
    // The band to bring into view: the station's level button and the hand under it.
    float top = 0;
    switch (idleLimit) {
    case IdleLimit::Kitchens: {
        KitchenController* lowest = nullptr;
        // Finds the managed floor with the lowest level. The comparison is strict, so a tie keeps
        // the earlier floor: levels 4, 2, 2 pick floor 1.
        for (KitchenController* k : kitchenController)
            if (k->managerController && k->managerController->hasManager && k->kitchenData &&
                (!lowest || k->kitchenData->level < lowest->kitchenData->level))
                lowest = k;
        if (lowest) {
            hand = lowest->limitHand;
            top = BuildingLayout::FloorTop(lowest->kitchenData->floor);
        }
        break;
    }
    case IdleLimit::Elevator:
        if (elevator)
            hand = elevator->limitHand;
        break;
    case IdleLimit::Restaurant:
        if (restaurant)
            hand = restaurant->limitHand;
        break;
    case IdleLimit::None:
        break;
    }
    if (!hand)
        return;
    if (layout)
        layout->ScrollIntoView(top, 190);
    // Without this, a timer from an earlier press could hide the new hand too soon. The stopped
    // timer no longer hides its own hand, so all hands are put away next.
    StopCoroutine(limitPointing);
    for (KitchenController* k : kitchenController)
        StationView::SetShown(k->limitHand, false);
    if (elevator)
        StationView::SetShown(elevator->limitHand, false);
    if (restaurant)
        StationView::SetShown(restaurant->limitHand, false);
    // After the loop above, which has also hidden this hand if it was showing.
    hand->SetActive(true);
    limitPointing = StartCoroutine(HideLimitHand(hand));
}

// The hand is used again after the wait, so it must outlive it. PointAtIdleLimit keeps the handle
// and stops this task before starting another.
platform::Task GameManager::HideLimitHand(platform::GameObject* hand) {
    co_await platform::WaitForSeconds{kLimitPointSeconds};
    hand->SetActive(false);
}
