#include "rewards/shop_manager.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "deposit/deposit_info_ui.h"
#include "economy/coin_item_pool.h"
#include "economy/game_manager.h"
#include "economy/game_process.h"
#include "foundation/game_utilities.h"
#include "net/commodity.h"
#include "net/function_define.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "purchase/purchases.h"
#include "rewards/inventory.h"
#include "rewards/scroll_followers.h"
#include "shell/notification.h"
#include "shell/popup.h"
#include "shell/sound_manager.h"
#include "shell/tracking.h"
#include "state/data_manager.h"

namespace {

void Warn(const std::string& text) {
    if (Notification::instance)
        Notification::instance->Warning(text);
}

void PlaySound(const std::string& name) {
    if (SoundManager* sound = SoundManager::Instance())
        sound->Play(name);
}

void Ask(std::function<void()> yes, const std::string& text) {
    if (Notification::instance)
        Notification::instance->Confirm(std::move(yes), text);
    else
        yes(); // a bare scene without message boxes: take it as a yes
}

void SetLabel(platform::Text* label, std::string_view text) {
    if (label)
        GameUtilities::String::ToText(*label, text);
}

void LogError(const std::string& text) {
    platform::LogLine(platform::LogLevel::Error, "Shop: " + text);
}

// The dollar price as a float prints in its general form: up to 7 significant digits, so 4.99
// reads 4.99 and not the 4.989999771118164 the float really holds.
std::string MoneyText(float price) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(price));
    return buf;
}

template <class T> bool InTable(const std::vector<T>& table, int index, const char* what) {
    if (index >= 0 && static_cast<std::size_t>(index) < table.size())
        return true;
    LogError(std::string(what) + " " + std::to_string(index) + " is not in the table (" +
             std::to_string(table.size()) + " rows)");
    return false;
}

} // namespace

void ShopManager::Awake() {
    if (!instance)
        instance = this;
    // Registered as soon as the shop exists, so a charge settled on the very first frame (an order
    // left over from the last run) already finds it.
    if (FunctionDefine* hub = FunctionDefine::Instance) {
        chargeHub = hub;
        platform::Ref<ShopManager> self(this);
        hub->chargeSuccessCallBackParams1.Subscribe(this, [self](const NetWork::Commodity& commodity) {
            if (ShopManager* shop = self.get())
                shop->OnChargeSuccess(commodity);
        });
    } else {
        LogError("no charge hub in the scene; paid diamond packs are not greeted");
    }
    if (Purchases* purchases = Purchases::Instance) {
        platform::Ref<ShopManager> self(this);
        purchases->catalogue = [self](int packId) -> std::optional<int> {
            ShopManager* shop = self.get();
            return shop ? shop->DiamondsOfPack(packId) : std::nullopt;
        };
    }
}

void ShopManager::OnDestroy() {
    // The charge hub outlives the scene: a handler left on it would reach a shop that is gone.
    if (FunctionDefine* hub = chargeHub.get())
        hub->chargeSuccessCallBackParams1.UnsubscribeAll(this);
    if (instance == this)
        instance = nullptr;
}

void ShopManager::Start() {
    LoadDefaultDiamondProductPrice();
    LoadDefaultBoostProductPrice();
    LoadDefaultCoinProductPrice();
}

GameManager* ShopManager::Manager() const {
    return gameManager ? gameManager : GameManager::Instance();
}

bool ShopManager::CanPay(int price) const {
    GameManager* gm = Manager();
    return gm && gm->database && gm->database->diamond >= price;
}

bool ShopManager::CanPayOrSay(int price) const {
    if (CanPay(price))
        return true;
    Warn("Not Enough Diamond");
    PlaySound("Notification");
    return false;
}

double ShopManager::GetInstantCash() const {
    const Database& db = DataManager::Instance()->database;
    return GameProcess::Instance()->GetInstantCash(db.Current().idleCash);
}

void ShopManager::LoadDefaultDiamondProductPrice() {
    for (DiamondProduct& p : diamondProduct) {
        SetLabel(p.priceLabel, "$" + MoneyText(p.price));
        SetLabel(p.valueLabel, "+" + std::to_string(p.value));
    }
}

void ShopManager::LoadDefaultBoostProductPrice() {
    for (BoostProduct& p : boostProduct) {
        SetLabel(p.valueLabel, "+" + GameUtilities::DateTime::Convert(p.time));
        SetLabel(p.priceLabel, std::to_string(p.price));
    }
}

void ShopManager::LoadDefaultCoinProductPrice() {
    const double unit = GetInstantCash();
    GameUtilities::Currencies::Text text;
    for (CoinProduct& p : coinProduct) {
        SetLabel(p.valueLabel, GameUtilities::Currencies::Convert(unit * p.value, text));
        SetLabel(p.priceLabel, std::to_string(p.price));
    }
}

void ShopManager::ShowPopup(bool value) {
    if (value) {
        // The idle income may have changed since the shop was last open.
        LoadDefaultCoinProductPrice();
        Popup::Open(targetPopup);
    } else {
        Popup::Close(targetPopup);
    }
}

void ShopManager::MoveToBoth(platform::GameObject* section) {
    if (!section || !shopScroll || !shopSections)
        return;
    const float base = shopSections->BaseOf(section);
    if (std::isnan(base))
        return;
    // Positions are the pivot's; the section's top lies above it by its share of the height.
    const float top = base - section->size.y * section->pivot.y;
    // The section's top goes to the top of the list (the scroll keeps the offset in range, so
    // the last section stops where the list ends).
    shopScroll->offset = top - listTop;
    shopSections->Sync();
}

void ShopManager::BuyCoin(int index) {
    if (!InTable(coinProduct, index, "cash bundle"))
        return;
    const int price = coinProduct[static_cast<std::size_t>(index)].price;
    if (!CanPayOrSay(price))
        return;
    platform::Ref<ShopManager> self(this);
    Ask(
        [self, index, price] {
            ShopManager* shop = self.get();
            if (!shop)
                return;
            // The balance may have changed while the question was open.
            if (!shop->CanPayOrSay(price))
                return;
            const double amount =
                shop->GetInstantCash() * shop->coinProduct[static_cast<std::size_t>(index)].value;
            if (!(amount > 0) || !std::isfinite(amount)) {
                // Nothing could be paid out for the diamonds: keep them.
                LogError("a cash bundle of " + std::to_string(amount) + " was not sold");
                return;
            }
            shop->Manager()->SetDiamond(-price);
            if (shop->coinItemPool)
                shop->coinItemPool->Pool(shop->coinTargetLabel, amount);
            else
                shop->Manager()->SetCash(amount); // no coins to fly: the cash still arrives
            PlaySound("Purchased");
        },
        "Do you want to buy this item for <color=#00B5FFFF>" + std::to_string(price) + "</color> " +
            GameUtilities::String::Plural(price, "diamond", "diamonds") + "?");
}

void ShopManager::BuyBoost(int index) {
    if (!InTable(boostProduct, index, "boost item"))
        return;
    const BoostProduct& product = boostProduct[static_cast<std::size_t>(index)];
    const int price = product.price;
    if (!CanPayOrSay(price))
        return;
    Item item;
    item.duration = product.time;
    item.effective = product.value;
    item.itemCount = 1;
    platform::Ref<ShopManager> self(this);
    Ask(
        [self, item, price] {
            ShopManager* shop = self.get();
            if (!shop)
                return;
            if (!shop->CanPayOrSay(price))
                return;
            Inventory* inventory = Inventory::instance;
            if (!inventory) {
                LogError("no inventory to put a bought boost item in; nothing was sold");
                return;
            }
            shop->Manager()->SetDiamond(-price);
            inventory->Add(item);
            PlaySound("Purchased");
        },
        "Do you want to buy this item for <color=#00B5FFFF>" + std::to_string(price) + "</color> " +
            GameUtilities::String::Plural(price, "diamond", "diamonds") + "?");
}

void ShopManager::BuyDiamond(int index) {
    if (!InTable(diamondProduct, index, "diamond pack"))
        return;
    const DiamondProduct& product = diamondProduct[static_cast<std::size_t>(index)];
    NetWork::Commodity commodity;
    commodity.id = product.id;
    commodity.amount = static_cast<double>(product.price);
    commodity.extra_items["2"] = product.value;
    commodity.posision = index;
    ShowDeposit(commodity);
}

void ShopManager::ShowDeposit(const NetWork::Commodity& commodity) {
    if (DepositInfoUI* deposit = DepositInfoUI::Instance) {
        deposit->Show(commodity);
        return;
    }
    LogError("no deposit screen in the scene; the pack " + std::to_string(commodity.id) +
             " cannot be bought");
}

void ShopManager::OnChargeSuccess(const NetWork::Commodity& commodity) {
    // The diamonds are already in the record (the purchase model put them there); the labels show
    // them from now on.
    if (GameManager* gm = Manager(); gm && gm->database)
        gm->SetDiamond(0);
    PlaySound("Purchased");
    Tracking::IAP(std::to_string(commodity.id));
}

std::optional<int> ShopManager::DiamondsOfPack(int packId) const {
    for (const DiamondProduct& p : diamondProduct)
        if (p.id == packId)
            return p.value;
    return std::nullopt;
}
