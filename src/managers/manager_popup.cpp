/*
 * Runs the manager screen: a Show overload records the station, Open fills both lists, and hiring,
 * assigning and unassigning then act on that station until Close clears it. One station pointer is
 * set while the screen is open, and OpenSlot, OpenLocation and the recruitment count follow from
 * it. Slots and cards hold addresses of roster entries, so a hire or a sale takes RosterPointers
 * before touching the vector and calls Repoint straight after. Cards are pooled, and an inactive
 * card counts as free. Cash changes arrive through a subscription made in Start and refresh the
 * price and the hire button.
 */
#include "managers/manager_popup.h"

#include <algorithm>

#include "economy/elevator_controller.h"
#include "economy/game_manager.h"
#include "economy/game_process.h"
#include "economy/kitchen_controller.h"
#include "economy/restaurant_controller.h"
#include "economy/tutorial.h"
#include "economy/tutorial_guide.h"
#include "foundation/game_utilities.h"
#include "foundation/round_half_even.h"
#include "managers/manager_controller.h"
#include "managers/manager_item.h"
#include "managers/sell_manager_popup.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "rewards/ads_control.h"
#include "shell/notification.h"
#include "shell/popup.h"
#include "shell/sound_manager.h"
#include "shell/tracking.h"
#include "state/database.h"

namespace {

constexpr float kCardHeight = 124;
constexpr float kCardGap = 8;
constexpr const char* kNoVideo = "No available video at the moment.";

void NoVideo() {
    if (Notification::instance)
        Notification::instance->Warning(kNoVideo);
    SoundManager::Instance()->Play("Notification");
}

// The last two tutorial steps teach a manager on the first floor (open its seat, hire there):
// once one sits there, however the player got it there (for cash, for an advert, or from the
// managers off duty), both are done.
void FirstFloorManned(const KitchenController* kitchen, platform::GameObject* hand) {
    // Floors count from 0, so this is the kitchen titled "Floor 1". Hires for the elevator or the
    // restaurant arrive with a null kitchen and change nothing.
    if (!kitchen || !kitchen->kitchenData || kitchen->kitchenData->floor != 0)
        return;
    for (int step : {5, 6})
        if (!Tutorial::IsDone(step))
            Tutorial::Complete(step);
    if (hand)
        hand->SetActive(false);
}

} // namespace

void ManagerPopup::Awake() {
    instance = this;
}

void ManagerPopup::Start() {
    GameManager* gm = GameManager::Instance();
    if (!subscribed) {
        gm->onCashChange.Subscribe(this, [this](double cash) { OnCashChange(cash); });
        subscribed = true;
    }
    if (gm->database) {
        targetRestaurant = gm->database->targetRestaurant;
        profile = &gm->database->Current().profile;
    }
    if (tutorial_6)
        tutorial_6->SetActive(gm->IsDoneTutorial(5) && !gm->IsDoneTutorial(6));
}

void ManagerPopup::OnDestroy() {
    // Unsubscribing drops the callback that captured this; a later cash change would otherwise
    // call into a destroyed screen.
    if (GameManager* gm = GameManager::Existing())
        gm->onCashChange.UnsubscribeAll(this);
    if (instance == this)
        instance = nullptr;
}

// Kitchen is also the answer when no station is set, so callers that can run on a closed screen
// test IsOpen first.
Location ManagerPopup::OpenLocation() const {
    if (elevator)
        return Location::Elevator;
    if (restaurant)
        return Location::Restaurant;
    return Location::Kitchen;
}

ManagerController* ManagerPopup::OpenSlot() const {
    if (kitchen)
        return kitchen->managerController;
    if (elevator)
        return elevator->managerController;
    if (restaurant)
        return restaurant->managerController;
    return nullptr;
}

// Goes by the manager's own location and floor, not by the open station. With three kitchens,
// floors 0 to 2 find a slot, while 3 or -1 gives null.
ManagerController* ManagerPopup::SlotOf(const ManagerProfile& p) const {
    GameManager* gm = GameManager::Instance();
    switch (p.location) {
    case Location::Kitchen:
        if (p.kitchenFloor >= 0 && static_cast<std::size_t>(p.kitchenFloor) < gm->kitchenController.size())
            return gm->kitchenController[static_cast<std::size_t>(p.kitchenFloor)]->managerController;
        return nullptr;
    case Location::Elevator:
        return gm->elevator ? gm->elevator->managerController : nullptr;
    case Location::Restaurant:
        return gm->restaurant ? gm->restaurant->managerController : nullptr;
    }
    return nullptr;
}

// Returns the address of the count in the restaurant's data, so HireManagerApply can raise it in
// place and the next price is worked out from the new count.
int* ManagerPopup::Counter(Location location) const {
    Restaurant& r = GameManager::Instance()->database->Current();
    switch (location) {
    case Location::Kitchen:
        return &r.kitchenRecruitment;
    case Location::Elevator:
        return &r.elevatorRecruitment;
    case Location::Restaurant:
        return &r.restaurantRecruitment;
    }
    return nullptr;
}

// Clearing the other two keeps a single station set. This matters because OpenLocation tests the
// elevator first and OpenSlot the kitchen, so two set pointers could give answers that do not
// match.
void ManagerPopup::Show(KitchenController& station) {
    kitchen = &station;
    elevator = nullptr;
    restaurant = nullptr;
    Open();
}

void ManagerPopup::Show(ElevatorController& station) {
    kitchen = nullptr;
    elevator = &station;
    restaurant = nullptr;
    Open();
}

void ManagerPopup::Show(RestaurantController& station) {
    kitchen = nullptr;
    elevator = nullptr;
    restaurant = &station;
    Open();
}

void ManagerPopup::Open() {
    GameManager* gm = GameManager::Instance();
    if (!profile)
        profile = &gm->database->Current().profile;
    // A screen shown again over itself starts from empty lists.
    for (ManagerItem* card : profileItem)
        card->gameObject().SetActive(false);
    const Location kind = OpenLocation();
    // A kitchen's screen names its floor, as the floor's badge numbers it.
    if (titleText)
        titleText->SetText(kind == Location::Kitchen && kitchen && kitchen->kitchenData
                               ? "Floor " + std::to_string(kitchen->kitchenData->floor + 1) + " Managers"
                               : std::string(EnumName(kind)) + " Managers");
    ManagerController* slot = OpenSlot();
    if (slot && slot->hasManager && slot->managerProfile)
        CreateProfileItem(assignContent, slot->managerProfile);
    // Each card goes in at the top, so a roster of A, B, C shows as C, B, A. Only the kind is
    // compared, so a kitchen is offered the off-duty managers of every floor.
    for (ManagerProfile& p : *profile)
        if (p.location == kind && !p.assign)
            CreateProfileItem(unassignContent, &p);
    OnCashChange(gm->database->cash);
    Popup::Open(targetPopup);
    TutorialGuide::Refresh(); // the seat hand gives way to the screen's own
    if (kitchen) {
        // The hire hand waits while the hire is out of reach; OnCashChange shows it once it is not.
        const bool step6 = gm->IsDoneTutorial(5) && !gm->IsDoneTutorial(6);
        if (tutorial_6)
            tutorial_6->SetActive(step6 && HireAffordable(gm->database->cash));
        if (step6)
            Tracking::Tutorial_Start("Step6");
    } else if (tutorial_6) {
        tutorial_6->SetActive(false);
    }
}

// With all three pointers cleared IsOpen is false, so a hire that arrives while the screen stays
// closed does nothing.
void ManagerPopup::Close() {
    kitchen = nullptr;
    elevator = nullptr;
    restaurant = nullptr;
    for (ManagerItem* card : profileItem)
        card->gameObject().SetActive(false);
    Popup::Close(targetPopup, "ManagerPopup");
    TutorialGuide::Refresh();
}

// Takes the first inactive card, whichever list it sat in, and builds a new one only when none is
// free. Returns null when there is no list to put it in.
ManagerItem* ManagerPopup::CreateProfileItem(platform::GameObject* parent, ManagerProfile* p) {
    if (!parent)
        return nullptr;
    ManagerItem* card = nullptr;
    for (ManagerItem* c : profileItem)
        if (!c->gameObject().ActiveSelf()) {
            card = c;
            break;
        }
    if (!card) {
        platform::GameObject* o = engine().Instantiate(managerItem, parent);
        card = o->GetComponent<ManagerItem>();
        if (!card)
            card = o->AddComponent<ManagerItem>();
        profileItem.push_back(card);
    }
    platform::GameObject& o = card->gameObject();
    // The card must be active before Arrange, which would otherwise treat it as pooled. Index 0
    // puts it above the cards already there.
    o.SetActive(true);
    o.SetParent(parent, 0);
    card->Initialize(p);
    if (unassignContent)
        if (auto* scroll = unassignContent->Parent()
                               ? unassignContent->Parent()->GetComponent<platform::ScrollRect>()
                               : nullptr) {
            scroll->offset = 0;
            scroll->Apply();
        }
    Arrange(parent);
    return card;
}

void ManagerPopup::Arrange(platform::GameObject* list) {
    if (!list)
        return;
    // Named by their place in the list, so the top card is always Card_0.
    float y = 0;
    int shown = 0;
    for (std::size_t i = 0; i < list->ChildCount(); ++i) {
        platform::GameObject* child = list->Child(i);
        if (!child->ActiveSelf()) {
            child->name = "Pooled";
            continue;
        }
        child->name = "Card_" + std::to_string(shown++);
        child->Place(0, y, child->size.x, child->size.y);
        y += kCardHeight + kCardGap;
    }
    // Three shown cards land at 0, 132 and 264, and the list becomes 396 - 8 = 388 high. With no
    // card shown the sum would be -8, so the height is held at 0.
    list->size.y = std::max(y - kCardGap, 0.0f);
}

void ManagerPopup::OnCashChange(double cash) {
    const double price =
        IsOpen() ? GameProcess::Instance()->GetManagerPrice(*Counter(OpenLocation()), OpenLocation()) : 0;
    if (managerPriceText)
        managerPriceText->SetText(GameUtilities::Currencies::Convert(price));
    // Only the look changes here; whether the hire goes through is decided by the cash test in
    // HireManagerApply. Having exactly the price is enough.
    if (hireManagerButton)
        hireManagerButton->sprite = price <= cash ? enableSprite : disableSprite;
    if (tutorial_6 && kitchen) {
        GameManager* gm = GameManager::Instance();
        tutorial_6->SetActive(gm->IsDoneTutorial(5) && !gm->IsDoneTutorial(6) && price <= cash);
    }
}

bool ManagerPopup::HireAffordable(double cash) const {
    return IsOpen() &&
           GameProcess::Instance()->GetManagerPrice(*Counter(OpenLocation()), OpenLocation()) <= cash;
}

// True pays with an advert, false with cash.
void ManagerPopup::HireManager(bool value) {
    if (value) {
        AdsControl* ads = AdsControl::Instance();
        if (!ads || !ads->GetRewardAvailable()) {
            NoVideo();
            return;
        }
        // The video outlasts this call, so the callback holds a Ref and finds null if the screen
        // has been destroyed meanwhile.
        platform::Ref<ManagerPopup> self(this);
        ads->PlayDelegateRewardVideo([self](bool) {
            if (ManagerPopup* p = self.get())
                p->HireManagerApply(true);
            Tracking::Ads_Impress("reward", "HireManager");
        });
    } else {
        HireManagerApply(false);
        GameManager* gm = GameManager::Instance();
        if (gm->IsDoneTutorial(5) && !gm->IsDoneTutorial(6)) {
            Tutorial::Complete(6);
            if (tutorial_6)
                tutorial_6->SetActive(false);
        }
    }
    Tracking::UI_Interaction("ManagerPopup", "HireManager");
}

// noJunior marks the advert hire: it skips the price and the cash test, and is passed on to the
// draw. Nothing is changed before the cash test, so a hire that fails it leaves counter, roster
// and cash alone.
void ManagerPopup::HireManagerApply(bool noJunior) {
    if (!IsOpen() || !profile)
        return;
    GameManager* gm = GameManager::Instance();
    const GameProcess* gp = GameProcess::Instance();
    const Location kind = OpenLocation();
    int* counter = Counter(kind);
    double price = 0;
    if (!noJunior) {
        price = gp->GetManagerPrice(*counter, kind);
        if (gm->database->cash < price)
            return;
    }
    ManagerProfile drawn = gp->GetManagerProfile(kind, price, noJunior);
    *counter += 1;
    ManagerController* slot = OpenSlot();
    // A free seat is filled at once; otherwise the newcomer waits off duty. The flag and the floor
    // are set on the local copy before it is stored, so the card made later shows the right face.
    const bool seatFree = slot && !slot->hasManager;
    if (seatFree) {
        drawn.assign = true;
        if (kitchen)
            drawn.kitchenFloor = kitchen->kitchenData->floor;
    }
    // The roster may move as it grows: everything pointing into it follows.
    const std::vector<Pointer> pointers = RosterPointers();
    profile->push_back(drawn);
    Repoint(pointers, -1);
    // Taken after push_back, because a reallocation would leave an earlier address dangling.
    ManagerProfile* hired = &profile->back();
    if (seatFree) {
        slot->managerProfile = hired;
        slot->ManagerAssign();
        CreateProfileItem(assignContent, hired);
        FirstFloorManned(kitchen, tutorial_6);
    } else {
        CreateProfileItem(unassignContent, hired);
    }
    // SetCash takes a change, not a new balance: negative here, positive in SellFor.
    if (price != 0)
        gm->SetCash(-price);
    else
        OnCashChange(gm->database->cash); // a free hire raises the next price all the same
    SoundManager::Instance()->Play("Paper");
    gm->IdleCashCompute();
}

void ManagerPopup::Assign(ManagerProfile* target) {
    ManagerController* slot = OpenSlot();
    if (!slot || !target)
        return;
    // Set on every assignment, because an off-duty kitchen manager may come from another floor and
    // SlotOf finds the seat by this number.
    if (kitchen)
        target->kitchenFloor = kitchen->kitchenData->floor;
    // The sitting manager leaves before the newcomer is put in, since ManagerUnassign acts on the
    // slot and is not told whom to remove. The card's own Unassign is preferred because it also
    // clears the flag and hides the card.
    if (slot->hasManager) {
        ManagerItem* present = nullptr;
        if (assignContent)
            for (std::size_t i = 0; i < assignContent->ChildCount(); ++i)
                if (assignContent->Child(i)->ActiveSelf())
                    if (auto* c = assignContent->Child(i)->GetComponent<ManagerItem>())
                        present = c;
        if (present) {
            present->Unassign();
        } else if (slot->managerProfile) {
            slot->managerProfile->assign = false;
            Unassign(slot->managerProfile);
        }
    }
    CreateProfileItem(assignContent, target);
    slot->managerProfile = target;
    slot->ManagerAssign();
    FirstFloorManned(kitchen, tutorial_6);
    GameManager::Instance()->IdleCashCompute();
}

// Expects assign to be false already, because the new card's face is chosen from it. Hiding the
// old card is left to the caller.
void ManagerPopup::Unassign(ManagerProfile* target) {
    if (ManagerController* slot = OpenSlot())
        slot->ManagerUnassign();
    CreateProfileItem(unassignContent, target);
    GameManager::Instance()->IdleCashCompute();
}

void ManagerPopup::SellConfirm(ManagerProfile* target, ManagerItem* card) {
    if (!target)
        return;
    platform::Ref<ManagerPopup> self(this);
    platform::Ref<ManagerItem> item(card);
    // The full-price sale waits for an advert; by then the entry must still be the same manager
    // (off duty, so nothing about it changes meanwhile), or nothing is sold.
    const ManagerProfile seen = *target;
    // IndexOf compares addresses without reading through target, so it has to come first: target
    // may dangle once the roster has moved, and only an address found in the roster is
    // dereferenced.
    auto still = [seen, target](ManagerPopup& p) { return p.IndexOf(target) >= 0 && *target == seen; };
    auto sellHalf = [self, target, item, still] {
        if (ManagerPopup* p = self.get(); p && still(*p))
            p->SellFor(target, item.get(), RoundHalfEven(target->price * 0.5));
    };
    auto sellFull = [self, target, item, still] {
        if (ManagerPopup* p = self.get(); p && still(*p))
            p->SellFor(target, item.get(), RoundHalfEven(target->price));
    };
    if (sellManager)
        sellManager->Show(*target, sellHalf, sellFull);
}

// Matches by address, so two managers with equal values stay distinct. A null pointer, a missing
// roster or an address outside it gives -1.
std::ptrdiff_t ManagerPopup::IndexOf(const ManagerProfile* p) const {
    if (!profile || !p)
        return -1;
    for (std::size_t i = 0; i < profile->size(); ++i)
        if (&(*profile)[i] == p)
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

void ManagerPopup::SellFor(ManagerProfile* target, ManagerItem* card, double amount) {
    // Only managers off duty are offered for sale; one still in a slot leaves it first, so no
    // slot ever points at a manager who is gone.
    if (target->assign) {
        if (ManagerController* slot = SlotOf(*target); slot && slot->managerProfile == target)
            slot->ManagerUnassign();
        target->assign = false;
    }
    GameManager* gm = GameManager::Instance();
    gm->SetCash(amount);
    const std::ptrdiff_t index = IndexOf(target);
    const std::vector<Pointer> pointers = RosterPointers();
    // Later entries shift down by one, so from here on target no longer refers to the sold manager
    // and must not be read.
    profile->erase(profile->begin() + index);
    Repoint(pointers, index);
    if (card) {
        platform::GameObject* list = card->gameObject().Parent();
        card->gameObject().SetActive(false);
        Arrange(list);
    }
    gm->IdleCashCompute();
    if (Notification::instance)
        Notification::instance->Warning("Manager sold for <color=#FBFF00FF>" +
                                        GameUtilities::Currencies::Convert(amount) + "</color> coin");
}

// Stores where each pointer lives together with its index, since the old addresses lose their
// meaning once the vector changes. Pointers that are null or outside the roster get -1 and are
// left out. Pooled cards are included too, as long as their last manager is still in the roster.
std::vector<ManagerPopup::Pointer> ManagerPopup::RosterPointers() const {
    std::vector<Pointer> out;
    auto add = [&](ManagerProfile** where) {
        const std::ptrdiff_t i = IndexOf(*where);
        if (i >= 0)
            out.push_back({where, i});
    };
    GameManager* gm = GameManager::Instance();
    for (KitchenController* k : gm->kitchenController)
        if (k->managerController)
            add(&k->managerController->managerProfile);
    if (gm->elevator && gm->elevator->managerController)
        add(&gm->elevator->managerController->managerProfile);
    if (gm->restaurant && gm->restaurant->managerController)
        add(&gm->restaurant->managerController->managerProfile);
    for (ManagerItem* card : profileItem)
        add(&card->profile);
    return out;
}

// With A, B, C and removed = 1, index 0 stays, 1 becomes null and 2 becomes 1, so whoever held C
// still finds C. With removed = -1 the indices are kept and only the addresses are renewed.
void ManagerPopup::Repoint(const std::vector<Pointer>& pointers, std::ptrdiff_t removed) const {
    for (const Pointer& p : pointers) {
        std::ptrdiff_t i = p.index;
        if (removed >= 0 && i == removed) {
            *p.where = nullptr;
            continue;
        }
        if (removed >= 0 && i > removed)
            --i;
        *p.where = &(*profile)[static_cast<std::size_t>(i)];
    }
}
