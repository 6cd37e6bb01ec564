#include "app/game_scene.h"

#include "app/app_settings.h"
#include "app/main_screen.h"
#include "deposit/credit_card_ui.h"
#include "deposit/deposit_info_ui.h"
#include "deposit/purchase_notices.h"
#include "deposit/waitting_ui.h"
#include "deposit/web_view_canvas.h"
#include "economy/building_view.h"
#include "economy/game_manager.h"
#include "economy/upgrade_popup.h"
#include "managers/manager_popup.h"
#include "managers/overview_popup.h"
#include "net/function_define.h"
#include "net/http_manager.h"
#include "paycenter/pay_center_http_manager.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "purchase/purchases.h"
#include "rewards/free_diamond_view.h"
#include "rewards/reward_scene.h"
#include "shell/large_text_setting.h"
#include "shell/loading.h"
#include "shell/notification.h"
#include "shell/rating.h"
#include "shell/setting_popup.h"
#include "shell/sound_manager.h"
#include "shell/tracking.h"
#include "state/data_manager.h"

using namespace platform;

namespace {

GameObject* BuildCanvas(Engine& engine, GameObject& root) {
    GameObject* canvas = engine.CreateObject("UI", &root);
    canvas->pivot = {0, 0};
    canvas->Place(0, 0, 540, 960);
    return canvas;
}

} // namespace

void BuildLoadingScene(Engine& engine, GameObject& root) {
    // The player's text size holds from the first screen on.
    LargeTextSetting::Apply(engine);
    GameObject* canvas = BuildCanvas(engine, root);
    BuildLoadingScreen(*canvas, static_cast<float>(GetAppSettings().loadingSeconds));
}

void BuildGameScene(Engine& engine, GameObject& root) {
    // The record first: everything built below reads it.
    GameObject* data = engine.CreateObject("DataManager", &root);
    data->AddComponent<DataManager>();
    engine.CreateObject("Tracking", &root)->AddComponent<Tracking>();
    engine.CreateObject("SoundManager", &root)->AddComponent<SoundManager>();
    // The servers' settings, then the two dispatchers that read them. They outlive the scene, so a
    // game built anew (over a pasted save) keeps the ones it has.
    if (!FunctionDefine::Instance)
        engine.CreateObject("FunctionDefine", &root)->AddComponent<FunctionDefine>();
    if (!NetWork::HttpManager::Instance)
        engine.CreateObject("HttpManager", &root)->AddComponent<NetWork::HttpManager>();
    if (!NetWorkPayC::PayCenterHttpManager::Instance)
        engine.CreateObject("PayCenterHttpManager", &root)->AddComponent<NetWorkPayC::PayCenterHttpManager>();
    // Every real-money order of the run; it settles at once what the last run left unsettled.
    BuildPurchases(root);

    GameObject* canvas = BuildCanvas(engine, root);
    auto* bg = canvas->AddComponent<Image>();
    bg->color = {0.55f, 0.78f, 0.93f, 1};

    GameObject* gmObject = engine.CreateObject("GameManager", &root);
    auto* gm = gmObject->AddComponent<GameManager>();
    // The building scrolls under the top bar, so it comes first.
    BuildBuilding(*canvas, *gm);
    BuildTopBar(*canvas, *gm);
    // The free-diamond buttons and the advert interface every advert goes through.
    BuildFreeDiamonds(*canvas);
    // Boosts, the offline screen and the barrier: after the top bar and the building (the badge
    // and the barrier go into them) and the main screen's buttons (the boost and offline screens
    // cover them), before the message boxes (which must draw above).
    BuildRewards(*canvas, *gm);
    // The level-up screens, over the building and the rewards.
    BuildUpgradePopups(*canvas);
    // The manager screen and its sale dialog.
    BuildManagerPopup(*canvas);
    BuildOverviewPopup(*canvas);
    // The inventory and the shop, with their buttons on the main screen.
    BuildShopAndInventory(*canvas, *gm);
    // Keep these last: the settings, the rating invitation and the message boxes draw above
    // everything else.
    GameObject* settings = BuildSettingPopup(*canvas);
    // A new number display shows on every cash figure at once, not only at its next change.
    settings->GetComponent<SettingPopup>()->onNumberDisplayChange = [gm = Ref<GameManager>(gm)] {
        if (GameManager* g = gm.get())
            g->RefreshCashFigures();
    };
    BuildRatingPopup(*canvas, GetAppSettings().marketURL);
    // The deposit screen and the checkout over it, above the popups and below the notices.
    BuildDepositInfoUI(*canvas);
    // The card form opens from the deposit screen, and its checkout page over it.
    BuildCreditCardUI(*canvas);
    BuildWebViewCanvas(*canvas, GetAppSettings().checkoutDeveloperPanel);
    BuildWaittingUI(*canvas);
    BuildNotificationUI(*canvas);
    BuildPurchaseNotices(root, *canvas);
}
