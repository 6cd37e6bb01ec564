#pragma once
// The elevator between the kitchen floors and the restaurant. A run takes the cabin down past
// the floors in order, loads what each floor has piled until the cabin is full, brings it back
// up and unloads it into the elevator's own pile, where the waiters take it. Without a manager a
// run starts only on a tap; with one the runs go on by themselves.
#include <functional>
#include <vector>

#include "economy/station_properties.h"
#include "platform/behaviour.h"

namespace platform {
class GameObject;
class Image;
class Text;
} // namespace platform

struct ElevatorData;
class BoostController;
class KitchenController;
class ManagerController;

class ElevatorController : public platform::Behaviour {
public:
    // The height of a full cabin bar and the least height of a bar that holds anything, pixels.
    static constexpr double productFillHeight = 116.0;
    static constexpr double productFillMinHeight = 30.0;

    // Scene parts, set up with the scene.
    platform::Text* cashText = nullptr;  // the elevator's pile
    platform::Text* cabinText = nullptr; // cash in the cabin
    platform::Text* levelText = nullptr;
    platform::Image* processFill = nullptr;     // loading or unloading progress
    platform::GameObject* cabinPoint = nullptr; // the cabin's home, where it unloads
    platform::GameObject* targetCabin = nullptr;
    platform::GameObject* productFX = nullptr; // shown while waiters take from the pile
    platform::GameObject* progress = nullptr;
    std::vector<platform::GameObject*> levelUp;
    platform::GameObject* productFill = nullptr; // cabin fullness bar: its height is set
    BoostController* boostController = nullptr;
    ManagerController* managerController = nullptr;
    platform::GameObject* tutorial_3 = nullptr;
    platform::GameObject* tutorial_4 = nullptr;
    platform::GameObject* managerHand = nullptr; // asks for a manager once the tutorial is over
    platform::GameObject* limitHand = nullptr;   // at the level button, when it limits the away pay

    ElevatorData* elevatorData = nullptr;
    ElevatorProperties elevatorProperties;
    // The floors, shared with the game manager, so floors opened later are served too.
    const std::vector<KitchenController*>* kitchenController = nullptr;
    int processCount = 0;
    bool transporting = false;
    float movementSpeed = 0;
    float transferDuration = 0;
    double cashBeforeTransfer = 0;
    double cashAfterTransfer = 0;
    double totalCashTransport = 0;
    float distance = 0; // travel distance used by the formulas, scene units

    static inline std::function<void(ElevatorController&)> showManagerProfile;
    static inline std::function<void(ElevatorController&)> showElevatorProperties;

    void Initialize();
    // Starts a run when none runs and there is a floor to serve.
    void StartTransport();
    // Adds to the pile (negative to take).
    void SetCash(double cash);
    // Counts the waiters taking from the pile (+1 when one starts, -1 when it ends).
    void Process(int value);
    void Upgrade();
    void OnCashChange(double cash);
    void ShowManagerProfile();
    void ShowElevatorProperties();
    void Tutorial_3();
    // The cabin bar for a fullness from 0 to 1.
    void FillProduct(double value);

    void OnDestroy() override;

private:
    platform::Task Transporting();
    platform::Task Transfer(float seconds);
    void ResetRun();
    float TravelDistance() const;
    std::size_t FloorCount() const { return kitchenController ? kitchenController->size() : 0; }
    bool subscribed = false;
};
