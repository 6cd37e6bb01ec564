#pragma once
// The income multiplier: boost items from the inventory, the permanent online factor and the
// income boost bought with diamonds. Counts its timers down once a second and charges the time the
// app was paused or closed. Also drives the boost popup and the top bar's multiplier labels.
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "state/configuration.h"
#include "state/database.h"

namespace platform {
class GameObject;
class Text;
class Image;
} // namespace platform

// Icon for an item multiplier, with the size the picture is shown at.
struct SpriteBoost {
    std::string sprite;
    int effective = 0;
    platform::Vec2 size{44, 44};
};

class BoostManager : public platform::Behaviour {
public:
    static inline BoostManager* instance = nullptr;
    // Diamonds one period of the bought income boost costs.
    static constexpr int kBoostPrice = 50;

    bool boosting = false;
    int totalRemaining = 0;
    int totalEffective = 1;
    BoostData* boostData = nullptr;
    const Configuration* configuration = nullptr;

    // Screen elements, set by the builder; any may be missing.
    platform::GameObject* boostBorder = nullptr;
    platform::Image* nextBoostFill = nullptr;
    platform::Image* currentBoostFill = nullptr;
    std::vector<platform::GameObject*> boostItem;
    platform::GameObject* noItemHint = nullptr; // shown while no boost item runs
    std::vector<SpriteBoost> spriteBoost;
    platform::Text* boostDescription = nullptr;
    platform::Text* inventoryEffective = nullptr;
    platform::Text* inventoryRemaining = nullptr;
    platform::Text* mainScreenEffective = nullptr;
    platform::Text* mainScreenRemaining = nullptr;
    platform::GameObject* boostVFX = nullptr;
    platform::GameObject* targetPopup = nullptr;
    platform::GameObject* enablePanel = nullptr;
    // The buy button's face: grey while the diamonds do not reach the price (it still answers a
    // tap, with the way to the shop's diamonds).
    platform::Image* buyFace = nullptr;
    platform::GameObject* disablePanel = nullptr;
    float waitForSeconds = 1.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // Binds the save, charges the time away and shows the multiplier; once, from the game
    // manager's start-up.
    void Initialize();
    void TotalEffectiveCompute();
    void AddBoostItem(Boost boost);
    // Buys one period of the income boost for kBoostPrice diamonds, after a yes.
    void WatchAdBoost();
    // "Not Enough Diamond", asking whether to go to the shop's diamonds.
    void OfferDiamonds();
    void ShowPopup(bool value);
    void AdBoostPopupDisplay();
    void OfflineTimeCalculate();

private:
    void Sanitize();
    platform::Task Boosting();
    platform::TaskId boostingTask{};
};
