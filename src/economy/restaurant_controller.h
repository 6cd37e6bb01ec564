#pragma once
// The restaurant: its waiters take cash from the elevator's pile, carry it to the counter and
// deliver it, which pays the player (times the income boost). A floating amount shows each
// delivery. Without a manager the waiters make one round per tap on the restaurant.
#include <functional>
#include <vector>

#include "economy/station_properties.h"
#include "platform/behaviour.h"
#include "platform/game_object.h"

namespace platform {
class Text;
} // namespace platform

struct RestaurantData;
class BoostController;
class BoostManager;
class ElevatorController;
class GameManager;
class ManagerController;
class WaiterController;

class HallLife;

class RestaurantController : public platform::Behaviour {
public:
    // Scene parts, set up with the scene.
    platform::Text* levelText = nullptr;
    std::vector<platform::GameObject*> levelUp;
    platform::Prefab waiterPrefab;
    platform::Prefab jumpCashPrefab;
    platform::GameObject* gatheringPoint = nullptr;  // the counter
    platform::GameObject* exploitedPoint = nullptr;  // where waiters take cash at the elevator
    platform::GameObject* restaurantGroup = nullptr; // parent of the waiters
    platform::GameObject* jumpCashPosition = nullptr;
    GameManager* gameManager = nullptr;
    BoostManager* boostManager = nullptr; // the income multiplier; none counts as 1
    BoostController* boostController = nullptr;
    ManagerController* managerController = nullptr;
    ElevatorController* elevatorController = nullptr;
    platform::GameObject* tutorial_4 = nullptr;
    platform::GameObject* managerHand = nullptr; // asks for a manager after the elevator has one
    HallLife* hall = nullptr;                    // the guests a delivery lets in
    platform::GameObject* deliveryFX = nullptr;  // the burst at the counter on a delivery
    platform::GameObject* limitHand = nullptr;   // at the level button, when it limits the away pay

    RestaurantData* restaurantData = nullptr;
    RestaurantProperties restaurantProperties;
    float distance = 0; // scene units from the counter to the elevator's pile
    std::vector<WaiterController*> waiterController;

    static inline std::function<void(RestaurantController&)> showManagerProfile;
    static inline std::function<void(RestaurantController&)> showRestaurantProperties;

    void Initialize();
    // Starts every waiter at rest; a tap on the restaurant, or the manager's work.
    void StartTransport();
    // A delivery of cash: pays it times the income multiplier and shows the amount.
    void SetCash(double cash);
    // Adds waiters until there are count.
    void SetWaiter(int count);
    void Upgrade();
    void OnCashChange(double cash);
    void ShowManagerProfile();
    void ShowRestaurantProperties();

    void OnDestroy() override;

private:
    bool subscribed = false;
};
