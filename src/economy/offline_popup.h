#pragma once
// Pays for the time the game was closed or in the background: the idle income rate times the
// seconds away (within the configured bounds) times the boosts that were running. The player
// collects it as flying coins or doubles it for diamonds.
#include "platform/behaviour.h"

namespace platform {
class GameObject;
class Text;
} // namespace platform

struct Configuration;
class CoinItemPool;

class OfflinePopup : public platform::Behaviour {
public:
    // Diamonds that doubling costs.
    static constexpr int kDoublePrice = 50;

    platform::Text* offlineCash = nullptr;  // the plain reward
    platform::Text* rewardedCash = nullptr; // the doubled reward
    platform::GameObject* popup = nullptr;  // the panel
    const Configuration* config = nullptr;
    CoinItemPool* coinItemPool = nullptr;
    platform::GameObject* targetCoinLabel = nullptr; // where the coins fly to
    double offlineCashGain = 0;                      // the reward of the last Show; 0 once collected
    int collectFactor = 1;                           // what the plain collect button pays the reward by

    // Works out the reward for the time since the last save and shows it; nothing happens for an
    // absence too short to pay (or a clock that went back). The scene builder calls it once the
    // screen is wired; each return from the background calls it again.
    void Show();
    // Pays offlineCashGain × factor through the coins and hides the panel.
    void Close(int factor);
    // The double button: kDoublePrice diamonds for twice the reward.
    void DoubleReward();

    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    // A reward worked out while the scene is being built opens on the first frame, when the
    // sound and the rest of the screen are there.
    bool begun = false;
    bool openOnStart = false;
};

// Builds "OfflinePopup" under the canvas: the OfflinePopup on it, its hidden screen below.
//   OfflinePopup/Popup                         the screen (dimmed backdrop)
//   OfflinePopup/Popup/Panel/Amount/Value      the reward (offlineCash)
//   OfflinePopup/Popup/Panel/Double            DoubleReward
//   OfflinePopup/Popup/Panel/Double/Reward     the doubled reward (rewardedCash)
//   OfflinePopup/Popup/Panel/Collect           Close(collectFactor)
// coinTarget is where the coins fly (the top bar's cash icon); pool may be null (the reward is
// then paid at once).
OfflinePopup* BuildOfflinePopup(platform::GameObject& canvas, CoinItemPool* pool,
                                platform::GameObject* coinTarget);
