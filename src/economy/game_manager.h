#pragma once
// The centre of the economy: the only writer of the two balances, the owner of the stations it
// builds from the save at scene start, and the keeper of the tutorial progress.
#include <vector>

#include "economy/income_meter.h"
#include "foundation/singleton.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ui.h"

struct Database;
struct Configuration;
class BarrierController;
class BoostManager;
class BuildingLayout;
class ElevatorController;
class KitchenController;
class RestaurantController;

class GameManager : public Singleton<GameManager> {
public:
    // Scene units between two kitchen floors.
    static constexpr float floorDistance = 2.0f;

    // Labels, set up with the scene (any may be missing).
    platform::Text* idleCashText = nullptr;
    // Under the idle rate: which part of the managed chain holds it back ("— restaurant limits").
    platform::Text* idleLimitText = nullptr;
    // The part of the managed chain that sets the idle rate: the least of what the managed floors
    // cook, the cabin carries and the waiters carry (None while the rate is 0).
    enum class IdleLimit { None, Kitchens, Elevator, Restaurant };
    IdleLimit idleLimit = IdleLimit::None;
    // Shown while nothing earns while away: says what would.
    platform::GameObject* idleCashHint = nullptr;
    platform::Text* mainScreenCash = nullptr;
    platform::Text* shopScreenCash = nullptr;
    platform::Text* mainScreenDiamond = nullptr;
    platform::Text* shopScreenDiamond = nullptr;

    // The stations' scene parts, set up with the scene. Without a template or a container no
    // floor is built.
    platform::Prefab kitchenPrefab;
    platform::GameObject* kitchenContent = nullptr;
    BuildingLayout* layout = nullptr; // places the floors in the container; may be missing
    BarrierController* barrier = nullptr;
    BoostManager* boostManager = nullptr;
    ElevatorController* elevator = nullptr;
    RestaurantController* restaurant = nullptr;

    const Configuration* configuration = nullptr;
    Database* database = nullptr;

    // The built floors; entry i is floor i. The elevator reads this same list.
    std::vector<KitchenController*> kitchenController;

    // The restaurant's deliveries of the last minute: the rate the purchase buttons count with.
    IncomeMeter earnings;
    platform::Event<double> onCashChange;
    platform::Event<double> onIdleCashChange;

    // Adds cash (negative to spend), updates the labels and raises onCashChange. Callers check
    // that a spend is affordable.
    void SetCash(double cash);
    // Adds diamonds (negative to spend) and updates the labels.
    void SetDiamond(int diamond);

    // Recomputes the idle income from the managed stations and announces it.
    void IdleCashCompute();
    // Opens the next kitchen floor (the barrier calls it once the player has paid).
    void UnlockKitchen();

    bool IsDoneTutorial(int index) const;
    void TutorialDone(int index);

    // Writes the idle rate to its label as "<cash>/s", and what limits it under it.
    void ShowIdleCash(double rate);
    // Scrolls the building to the station that limits the idle rate and points a hand at its
    // level button for a few seconds (the managed floor of the lowest level for the kitchens).
    void PointAtIdleLimit();
    // Writes every cash figure of the main screen anew (the wallet, the idle rate, the piles, the
    // barrier's prices) and
    // raises onCashChange with the unchanged balance, so open screens write their prices anew:
    // after the number display has changed.
    void RefreshCashFigures();

    void Awake() override;
    void Start() override;

private:
    static constexpr float kLimitPointSeconds = 4.0f;
    platform::TaskId limitPointing{};
    // What the managed chain moves per second (0 unless the elevator and the restaurant are
    // manned), and which part of it sets that.
    double ManagedFlow(IdleLimit& limit) const;
    platform::Task HideLimitHand(platform::GameObject* hand);
    void RefreshCashLabels();
    void RefreshDiamondLabels();
    // Start-up, in this order.
    void RepairSave();
    void InitKitchen();
    void InitElevator();
    void InitRestaurant();
    void InitManager();
    KitchenController* MakeFloor();
    // Floors keep pointers into the save's floor list; after it grows they are pointed anew.
    void RebindFloorRecords();
};
