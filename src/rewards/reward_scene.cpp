#include "rewards/reward_scene.h"

#include "economy/coin_item_pool.h"
#include "economy/game_manager.h"
#include "economy/offline_popup.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "rewards/barrier_controller.h"
#include "rewards/barrier_view.h"
#include "rewards/boost_manager.h"
#include "rewards/boost_views.h"
#include "rewards/inventory_view.h"
#include "rewards/shop_products.h"
#include "rewards/shop_view.h"

void BuildRewards(platform::GameObject& canvas, GameManager& gm) {
    platform::GameObject* topBar = canvas.Find("TopBar");
    platform::GameObject* coinTarget = topBar ? topBar->Find("Cash/Icon") : nullptr;

    // The offline screen first: on a return from the background it then works out the reward
    // before the boosts charge the same absence, so boosts that were running when the player left
    // count for the whole time away.
    BuildOfflinePopup(canvas, canvas.engine().FindObjectOfType<CoinItemPool>(true), coinTarget);

    BoostManager* boosts = BuildBoostPopup(canvas);
    if (topBar)
        BuildBoostBadge(*topBar, *boosts);
    gm.boostManager = boosts;

    if (gm.kitchenContent) {
        const float width = gm.kitchenContent->size.x > 0 ? gm.kitchenContent->size.x : 540.0f;
        gm.barrier = BuildBarrier(*gm.kitchenContent, width);
    } else {
        platform::LogLine(platform::LogLevel::Error,
                          "BuildRewards: no floors' container; the barrier is left out");
    }
}

void BuildShopAndInventory(platform::GameObject& canvas, GameManager& gm) {
    BuildInventoryPopup(canvas);
    BuildShopPopup(canvas, gm, ShopTables(), canvas.engine().FindObjectOfType<CoinItemPool>(true));
}
