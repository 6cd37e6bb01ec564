/*
 * Lists the stations with their managers and output, and starts managers' skills singly or all
 * together. Show throws away old rows, builds new ones for the elevator, the restaurant and the
 * kitchen floors, and hands each its place, output and level through Initialize. A row keeps only
 * its location and floor; SlotAt and Manned turn these into the current slot and manager whenever
 * they are needed. Texts are painted once, so an open overview shows the values from the moment
 * Show ran. Close destroys the rows again.
 */
#include "managers/overview_popup.h"

#include "economy/elevator_controller.h"
#include "economy/game_manager.h"
#include "economy/game_process.h"
#include "economy/kitchen_controller.h"
#include "economy/restaurant_controller.h"
#include "foundation/game_utilities.h"
#include "managers/manager_controller.h"
#include "managers/manager_item.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "shell/popup.h"
#include "shell/tracking.h"
#include "state/database.h"

namespace {

// Has to agree with kRowH in the overview's view, which gives a row its real height. With the gap,
// rows stand 120 apart: 0, 120, 240 and so on.
constexpr float kRowHeight = 112;
constexpr float kRowGap = 8;

// Finds the slot from scratch on each call. Null means no game manager, no such station or a floor
// out of range; floor is ignored for the elevator and the restaurant. Entries in the kitchen list
// must not be null.
ManagerController* SlotAt(Location location, int floor) {
    GameManager* gm = GameManager::Instance();
    if (!gm)
        return nullptr;
    switch (location) {
    case Location::Kitchen:
        if (floor >= 0 && static_cast<std::size_t>(floor) < gm->kitchenController.size())
            return gm->kitchenController[static_cast<std::size_t>(floor)]->managerController;
        return nullptr;
    case Location::Elevator:
        return gm->elevator ? gm->elevator->managerController : nullptr;
    case Location::Restaurant:
        return gm->restaurant ? gm->restaurant->managerController : nullptr;
    }
    return nullptr;
}

// The slot's manager, or none for an empty slot (one that never had a manager holds none too).
ManagerProfile* Manned(const ManagerController* slot) {
    return slot && slot->hasManager ? slot->managerProfile : nullptr;
}

} // namespace

std::string OverviewItem::Title(Location where, int floor, int level) {
    // Floors are counted from 0 but shown from 1: floor 2 at level 70 gives "Floor 3 Lv. 70".
    const std::string station =
        where == Location::Kitchen ? "Floor " + std::to_string(floor + 1) : std::string(EnumName(where));
    return station + " Lv. " + std::to_string(level);
}

ManagerProfile* OverviewItem::Profile() const {
    return Manned(SlotAt(location, floor));
}

void OverviewItem::Initialize(Location where, int kitchenFloor, double totalExtraction, int level) {
    location = where;
    floor = kitchenFloor;
    // Profile reads location and floor, so both must be set before this call.
    const ManagerProfile* profile = Profile();
    const bool assigned = profile && profile->assign;
    if (assignLayout)
        assignLayout->SetActive(assigned);
    if (unassignLayout)
        unassignLayout->SetActive(!assigned);
    if (title)
        title->SetText(Title(where, floor, level));
    // Without a manager the remaining widgets keep what they had; they belong to the layout just
    // hidden.
    if (!assigned)
        return;
    const GameProcess* gp = GameProcess::Instance();
    if (avatarImage)
        avatarImage->sprite = gp->GetManagerAvatarSprite(profile->experience);
    if (skillImage)
        skillImage->sprite = gp->GetManagerSkillSprite(profile->skill, profile->state == ManagerState::Ready);
    ManagerItem::ShowExperience(experience, profile->experience);
    if (performance)
        performance->SetText(GameUtilities::Currencies::Convert(totalExtraction) + "/s");
    if (duration)
        duration->SetText(ManagerItem::DurationLabel(*profile));
    // An effect text is asked for only when the skill lies in 0 to kManagerSkillCount - 1.
    if (effective && static_cast<int>(profile->skill) >= 0 &&
        static_cast<int>(profile->skill) < kManagerSkillCount)
        effective->SetText(ManagerItem::EffectLabel(*profile));
}

void OverviewItem::ManagerActivate() {
    ManagerController* slot = SlotAt(location, floor);
    const ManagerProfile* profile = Manned(slot);
    // Only a manager on duty with a ready skill gets through, so ActiveAllManager can call this on
    // each row without checking first.
    if (!profile || !profile->assign || profile->state != ManagerState::Ready)
        return;
    // The badge is switched by hand, with false for "not ready", because Initialize is not run
    // again to derive it from the state.
    if (skillImage)
        skillImage->sprite = GameProcess::Instance()->GetManagerSkillSprite(profile->skill, false);
    slot->ManagerActivate();
    Tracking::UI_Interaction("OverviewPopup", "ActiveManager");
}

OverviewItem* OverviewPopup::AddRow(float y) {
    platform::GameObject* o = engine().Instantiate(overviewItemPrefab, overviewContent);
    // Named before the row is added to the list, so the number equals its index: the first is
    // Row_0.
    o->name = "Row_" + std::to_string(overviewItem.size());
    o->Place(0, y, o->size.x, o->size.y);
    // BuildRow already adds the component; a prefab without one gets a bare OverviewItem whose
    // widget pointers are null.
    auto* row = o->GetComponent<OverviewItem>();
    if (!row)
        row = o->AddComponent<OverviewItem>();
    overviewItem.push_back(row);
    return row;
}

void OverviewPopup::Show() {
    GameManager* gm = GameManager::Instance();
    // Points at the game manager's own list, not a copy, and is set again on each Show. The
    // elevator and the restaurant are looked up only while still null.
    kitchen = &gm->kitchenController;
    if (!elevator)
        elevator = gm->elevator;
    if (!restaurant)
        restaurant = gm->restaurant;
    // Show can run again without a Close, so old rows go first. The list must be cleared with
    // them, or it would hold destroyed rows and the names would not restart at 0.
    for (OverviewItem* row : overviewItem)
        engine().Destroy(&row->gameObject());
    overviewItem.clear();

    bool anyReady = false;
    // The same test as in OverviewItem::ManagerActivate, so the button is green just when at least
    // one row would start a skill.
    auto note = [&](const ManagerProfile* p) {
        anyReady = anyReady || (p && p->assign && p->state == ManagerState::Ready);
    };
    float y = 0;
    if (elevator) {
        ManagerProfile* p = Manned(elevator->managerController);
        AddRow(y)->Initialize(Location::Elevator, 0, elevator->elevatorProperties.transportation,
                              elevator->elevatorData ? elevator->elevatorData->level : 1);
        note(p);
        y += kRowHeight + kRowGap;
    }
    if (restaurant) {
        ManagerProfile* p = Manned(restaurant->managerController);
        AddRow(y)->Initialize(Location::Restaurant, 0, restaurant->restaurantProperties.transportation,
                              restaurant->restaurantData ? restaurant->restaurantData->level : 1);
        note(p);
        y += kRowHeight + kRowGap;
    }
    // Only the floors count towards the total; the elevator's and restaurant's transportation is
    // left out. Floors making 700 and 500 give 1200.
    double sum = 0;
    for (std::size_t i = 0; i < kitchen->size(); ++i) {
        KitchenController* k = (*kitchen)[i];
        ManagerProfile* p = Manned(k->managerController);
        AddRow(y)->Initialize(Location::Kitchen, static_cast<int>(i), k->kitchenProperties.totalExtraction,
                              k->kitchenData->level);
        sum += k->kitchenProperties.totalExtraction;
        note(p);
        y += kRowHeight + kRowGap;
    }
    // Drops the gap after the last row: four rows leave y at 480 and the list 472 high. With no
    // rows, -8 is raised to 0.
    if (overviewContent)
        overviewContent->size.y = std::max(0.0f, y - kRowGap);
    if (totalExtractionText)
        totalExtractionText->SetText(GameUtilities::Currencies::Convert(sum) + "/s");
    // Only the picture changes. A press on the grey button still runs ActiveAllManager, where the
    // rows turn it down one by one.
    if (activateButton)
        activateButton->sprite = anyReady ? enableSprite : disableSprite;
    Popup::Open(overviewPopup);
}

void OverviewPopup::ActiveAllManager() {
    // Goes grey straight away and stays so until the next Show works it out again.
    if (activateButton)
        activateButton->sprite = disableSprite;
    for (OverviewItem* row : overviewItem)
        row->ManagerActivate();
    Tracking::UI_Interaction("OverviewPopup", "ActiveAllManager");
}

void OverviewPopup::Close() {
    for (OverviewItem* row : overviewItem)
        engine().Destroy(&row->gameObject());
    overviewItem.clear();
    Popup::Close(overviewPopup);
    Tracking::UI_Interaction("OverviewPopup", "ClosePopup");
}
