#pragma once
// One kitchen floor: its cooks walk from the drop-off to the stove, cook a load, carry it back
// and pile its cash value at the drop-off, where the elevator collects it. Without a manager the
// cooks make one round per tap on the floor; with one they go on by themselves.
#include <functional>
#include <vector>

#include "economy/station_properties.h"
#include "platform/behaviour.h"
#include "platform/game_object.h"

namespace platform {
class Text;
} // namespace platform

struct KitchenData;
class BoostController;
class ManagerController;
class TransporterController;

class KitchenController : public platform::Behaviour {
public:
    // Scene parts, set up with the floor's template.
    platform::Text* cashText = nullptr;
    platform::Text* levelText = nullptr;
    platform::Text* floorText = nullptr;
    std::vector<platform::GameObject*> levelUp; // [0]: shown while a level is affordable
    platform::Prefab transporterPrefab;
    platform::GameObject* kitchenGroup = nullptr;   // parent of the cooks
    platform::GameObject* exploitedPoint = nullptr; // the stove
    platform::GameObject* gatheringPoint = nullptr; // the drop-off
    BoostController* boostController = nullptr;
    ManagerController* managerController = nullptr;
    platform::GameObject* tutorial_2 = nullptr;
    platform::GameObject* tutorial_5 = nullptr;
    platform::GameObject* limitHand = nullptr; // at the level button, when it limits the away pay

    KitchenData* kitchenData = nullptr; // the floor's entry in the save
    KitchenProperties kitchenProperties;
    float distance = 0; // scene units from the drop-off to the stove, measured at build
    std::vector<TransporterController*> transporterController;

    // The screens a floor opens (manager choice, level-up); set by those screens.
    static inline std::function<void(KitchenController&)> showManagerProfile;
    static inline std::function<void(KitchenController&)> showKitchenProperties;

    void Initialize();
    // Starts every cook standing at rest; a tap on the floor, or the manager's work.
    void StartWorking();
    // Adds to the pile at the drop-off (negative to take).
    void SetCash(double cash);
    // After the level changed: new numbers, and more cooks when the level brings them.
    void Upgrade();
    void OnCashChange(double cash);
    void ShowManagerProfile();
    void ShowKitchenProperties();
    void Tutorial_5();
    // Adds cooks until there are count.
    void SetTransporter(int count);

    void OnDestroy() override;

private:
    bool subscribed = false;
};
