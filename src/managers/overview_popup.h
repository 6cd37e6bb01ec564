#pragma once
// The overview of every station's manager: one row per station (elevator, restaurant, then the
// floors) with its manager's grade, skill and output, and a button that starts every ready skill
// at once.
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/game_object.h"
#include "state/enumerations.h"

namespace platform {
class Button;
class Image;
class Text;
} // namespace platform

struct ManagerProfile;
class ElevatorController;
class KitchenController;
class RestaurantController;

class OverviewItem : public platform::Behaviour {
public:
    // The row's station. A row names its station, never a manager record: a hire while the
    // overview is open moves the roster, and a pointer into it would then read freed memory.
    Location location = Location::Kitchen;
    int floor = 0; // the kitchen floor of a floor's row
    platform::Text* title = nullptr;
    platform::Text* duration = nullptr;
    platform::Text* effective = nullptr;
    platform::Text* experience = nullptr;
    platform::Text* performance = nullptr;
    platform::Image* skillImage = nullptr;
    platform::Image* avatarImage = nullptr;
    platform::GameObject* assignLayout = nullptr;
    platform::GameObject* unassignLayout = nullptr;

    void Initialize(Location where, int kitchenFloor, double totalExtraction, int level);
    // The manager on duty at the row's station now, or null.
    ManagerProfile* Profile() const;
    // The row's heading names its station, so two floors' rows can be told apart:
    // "Elevator Lv. 3", "Restaurant Lv. 7", "Floor 3 Lv. 70".
    static std::string Title(Location where, int floor, int level);
    void ManagerActivate();
};

class OverviewPopup : public platform::Behaviour {
public:
    static inline OverviewPopup* instance = nullptr;

    const std::vector<KitchenController*>* kitchen = nullptr;
    std::vector<OverviewItem*> overviewItem;
    std::string enableSprite = "button_green";
    std::string disableSprite = "button_grey";
    platform::Image* activateButton = nullptr;
    platform::Text* totalExtractionText = nullptr;
    platform::GameObject* overviewContent = nullptr;
    platform::GameObject* overviewPopup = nullptr;
    platform::Prefab overviewItemPrefab;
    ElevatorController* elevator = nullptr;
    RestaurantController* restaurant = nullptr;

    void Show();
    void Close();
    void ActiveAllManager();

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this)
            instance = nullptr;
    }

private:
    OverviewItem* AddRow(float y);
};

// Builds the overview under the canvas, and its button on the main screen:
//   UI/OverviewButton                                    opens the overview
//   UI/OverviewPopup/Popup                               the screen
//   …/Popup/Panel/Total/Value                            the floors' total output, e.g. "1.2K/s"
//   …/Popup/Panel/ActivateAll                            starts every ready skill
//   …/Popup/Panel/Viewport/List/Row_<i>                  rows: 0 elevator, 1 restaurant, then floors
//   …/Row_<i>/Title, …/Assigned/Performance, …/Assigned/Activate
//   …/Popup/Panel/Close
void BuildOverviewPopup(platform::GameObject& canvas);
