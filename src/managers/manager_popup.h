#pragma once
// The manager screen of one station: its manager (if any), the managers of its kind waiting off
// duty, hiring for cash or for an advert, assigning, unassigning and selling. The roster is the
// restaurant's saved list; stations' slots and the cards point into it, so every change of the
// list points them at the moved entries again.
#include <cstddef>
#include <vector>

#include "platform/behaviour.h"
#include "platform/game_object.h"
#include "state/enumerations.h"

namespace platform {
class Image;
class Text;
} // namespace platform

struct ManagerProfile;
class ElevatorController;
class KitchenController;
class ManagerController;
class ManagerItem;
class RestaurantController;
class SellManagerPopup;

class ManagerPopup : public platform::Behaviour {
public:
    static inline ManagerPopup* instance = nullptr;

    std::string enableSprite = "button_green";
    std::string disableSprite = "button_grey";
    platform::Text* managerPriceText = nullptr;
    platform::Image* hireManagerButton = nullptr;
    platform::GameObject* targetPopup = nullptr;
    platform::Prefab managerItem;
    std::vector<ManagerItem*> profileItem;
    platform::GameObject* assignContent = nullptr;
    platform::GameObject* unassignContent = nullptr;
    platform::GameObject* hireSpecialButton = nullptr;
    SellManagerPopup* sellManager = nullptr;
    platform::GameObject* tutorial_6 = nullptr;
    platform::Text* titleText = nullptr; // names the station's kind

    int targetRestaurant = 0;
    std::vector<ManagerProfile>* profile = nullptr;

    KitchenController* kitchen = nullptr;
    ElevatorController* elevator = nullptr;
    RestaurantController* restaurant = nullptr;

    void Show(KitchenController& station);
    void Show(ElevatorController& station);
    void Show(RestaurantController& station);
    void Close();
    void HireManager(bool value);
    void HireManagerApply(bool noJunior);
    void Assign(ManagerProfile* targetProfile);
    void Unassign(ManagerProfile* targetProfile);
    void SellConfirm(ManagerProfile* targetProfile, ManagerItem* card);
    ManagerItem* CreateProfileItem(platform::GameObject* parent, ManagerProfile* p);
    void OnCashChange(double cash);
    // The slot of the station a manager of that kind works at (the kitchen floor by its index).
    ManagerController* SlotOf(const ManagerProfile& p) const;

    // Cards stack down their list, the newest on top, named by their place (Card_0 on top).
    static void Arrange(platform::GameObject* list);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool IsOpen() const { return kitchen || elevator || restaurant; }
    bool HireAffordable(double cash) const;
    Location OpenLocation() const;
    ManagerController* OpenSlot() const;
    int* Counter(Location location) const;
    void Open();
    // Every pointer into the roster, as an index, before the list changes...
    struct Pointer {
        ManagerProfile** where;
        std::ptrdiff_t index;
    };
    std::vector<Pointer> RosterPointers() const;
    // ...and pointed again afterwards; removed: the index taken out, or -1.
    void Repoint(const std::vector<Pointer>& pointers, std::ptrdiff_t removed) const;
    std::ptrdiff_t IndexOf(const ManagerProfile* p) const;
    void SellFor(ManagerProfile* target, ManagerItem* card, double amount);
    bool subscribed = false;
};

// Builds the manager screen and the sale dialog under the canvas and points the stations' seats
// at it:
//   UI/ManagerPopup/Popup                               the screen (dimmed backdrop)
//   …/Popup/Panel/Close
//   …/Popup/Panel/Assigned/List                         the station's manager (one card)
//   …/Popup/Panel/Unassigned/Viewport/List              managers off duty, newest first
//   …/List/Card_<i>/Assigned/Unassign, …/Assigned/Activate, …/Unassigned/Assign, …/Unassigned/Sell
//   …/List/Card_<i>/Experience, …/Duration, …/Effective  the card's texts
//   …/Popup/Panel/Hire, …/Hire/Price                    hire for cash
//   …/Popup/Panel/HireFree                              hire for an advert
//   …/Popup/Panel/Tutorial6                             the hand of tutorial step 6
//   UI/SellManagerPopup/Popup/Panel/SellHalf, …/SellFull, …/Close, …/Price
void BuildManagerPopup(platform::GameObject& canvas);
