#pragma once
// What sits under the last kitchen floor: either the purchase of the next floor or the barrier
// that has to be removed (pay cash to start a timed removal, shorten it with adverts or finish it
// with diamonds, then confirm). Also opens the rating invitation after the first barrier.
#include <string>

#include "platform/behaviour.h"
#include "state/configuration.h"
#include "state/database.h"

namespace platform {
class GameObject;
class Text;
class Image;
class Button;
} // namespace platform

class Rating;

class BarrierController : public platform::Behaviour {
public:
    bool processRunning = false;
    int targetRestaurant = 0;
    float waiting = 1.0f;
    BarrierData* barrierData = nullptr;
    const Configuration* config = nullptr;

    // General
    platform::GameObject* barrierEnabled = nullptr; // the floor-purchase view
    platform::GameObject* barrierDisable = nullptr; // the barrier view
    std::string buttonEnableSprite;
    std::string buttonDisableSprite;
    // Enable (floor purchase)
    platform::Image* unlockCashButton = nullptr;
    platform::Text* kitchenPriceCashText = nullptr;
    platform::Text* kitchenPriceDiamondText = nullptr;
    platform::GameObject* unlockButtonDiamond = nullptr;
    // Locked
    platform::Text* processTimeText = nullptr;
    platform::Text* barrierPriceText = nullptr;
    // Under the next floor's and the removal's cash buttons while they are not affordable: how
    // long the cash takes to get there at the present rate ("in 1:20").
    platform::Text* floorEtaText = nullptr;
    platform::Text* barrierEtaText = nullptr;
    platform::Image* unlockButtonImage = nullptr;
    platform::GameObject* lockedContent = nullptr;
    // Process
    platform::Text* diamondText = nullptr;
    platform::Text* remainingText = nullptr;
    platform::Text* reduceTimeText = nullptr;
    platform::Image* processFillBar = nullptr;
    platform::GameObject* processContent = nullptr;
    // Unlocked / tutorial
    platform::GameObject* unlocked = nullptr;
    platform::GameObject* tutorial_1 = nullptr;
    Rating* rating = nullptr; // found in the scene when not set

    // The barrier table row for k built floors (clamped to the table).
    const Configuration::Barrier& BarrierRow() const;
    int BuiltFloors() const;
    double FloorPrice() const;
    int DiamondFloorPrice(double idleCash) const;
    double BarrierPrice() const;
    // Diamonds that finish the running removal now: rounded up, in single precision.
    int ProcessDiamondPrice() const;
    static int ProcessDiamondPrice(int unlockRemaining, int unlockDuration, int diamondToUnlock);
    // The purchase view of the next floor is the one offered.
    bool PurchaseShown() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void Initialize();
    void Refresh();

    void UnlockKitchenWithCoin();
    void UnlockKitchenWithDiamond();
    void StartProcess();
    void ReduceProcess();
    void UnlockBarrierWithDiamond();
    void UnlockBarrierFinal();

    void OnCashChange(double cash);
    void OnIdleCashChange(double idleCash);

    void OfflineTimeCalculate();
    void ProcessDone();

private:
    void Sanitize();
    void SetFace(platform::Image* face, bool affordable);
    void ShowEta(platform::Text* label, double cash, double price);
    void StopProcessing();
    platform::Task Processing();
    platform::TaskId processing{};
    bool initialized = false;
};
