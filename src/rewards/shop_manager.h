#pragma once
// The shop: diamond packs paid with real money through the deposit screen, boost items and cash
// bundles paid with diamonds. Owns the shop screen and its three product tables. A paid pack is
// credited by the purchase model, with the diamonds it was sold with; the shop only greets it.
#include <optional>
#include <vector>

#include "platform/behaviour.h"
#include "platform/game_object.h"
#include "rewards/shop_products.h"

namespace NetWork {
struct Commodity;
}
namespace platform {
class ScrollRect;
}
class CoinItemPool;
class FunctionDefine;
class GameManager;
class ScrollFollowers;

class ShopManager : public platform::Behaviour {
public:
    // The live shop, if one is built.
    static inline ShopManager* instance = nullptr;

    std::vector<CoinProduct> coinProduct;
    std::vector<BoostProduct> boostProduct;
    std::vector<DiamondProduct> diamondProduct;

    // The scrolled content (it gives the scroll view its extent), the scroll view, the sections
    // that move with it and where the first section's top sits when nothing is scrolled (in the
    // sections' parent, as local positions are); the shop screen; where the bought cash flies.
    platform::GameObject* shopRectransform = nullptr;
    platform::ScrollRect* shopScroll = nullptr;
    ScrollFollowers* shopSections = nullptr;
    float listTop = 0;
    platform::GameObject* targetPopup = nullptr;
    GameManager* gameManager = nullptr; // the scene's game manager when not set
    CoinItemPool* coinItemPool = nullptr;
    platform::GameObject* coinTargetLabel = nullptr;

    // Button handlers.
    void ShowPopup(bool value);
    void BuyCoin(int index);
    void BuyBoost(int index);
    void BuyDiamond(int index);
    // Scrolls the shop so that the section (a child of the scrolled content) comes to the top.
    void MoveToBoth(platform::GameObject* section);

    // Registered on the charge-success list, once a paid pack's diamonds are in the store: shows
    // the new balance, plays the purchase sound and reports the purchase.
    void OnChargeSuccess(const NetWork::Commodity& commodity);
    // The diamonds of the pack with this id in today's table.
    std::optional<int> DiamondsOfPack(int packId) const;

    // One unit of a cash bundle for the current restaurant's idle income.
    double GetInstantCash() const;

    void LoadDefaultDiamondProductPrice();
    void LoadDefaultBoostProductPrice();
    void LoadDefaultCoinProductPrice();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    GameManager* Manager() const;
    bool CanPay(int price) const;
    // As CanPay, and tells the player when the diamonds are short.
    bool CanPayOrSay(int price) const;
    void ShowDeposit(const NetWork::Commodity& commodity);
    platform::Ref<FunctionDefine> chargeHub; // where OnChargeSuccess is registered
};
