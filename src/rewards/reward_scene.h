#pragma once
// Puts the boosts, the offline screen, the barrier, the shop and the inventory into the game scene.
namespace platform {
class GameObject;
}
class GameManager;

// Call after the top bar and the building are built (the badge goes on "TopBar", the barrier
// under the floors' container of the game manager) and before the message boxes, so that these
// draw above the boost and offline screens. Hands the barrier and the boosts to the game manager.
//   UI/OfflinePopup/...   the offline screen (economy/offline_popup.h)
//   UI/BoostPopup/...     the boost screen (rewards/boost_views.h)
//   UI/TopBar/Boost/...   the boost badge
//   <floors>/Barrier/...  the barrier (rewards/barrier_view.h)
void BuildRewards(platform::GameObject& canvas, GameManager& gameManager);

// Call after the main screen's buttons and the station screens, before the message boxes and the
// deposit screen (which must draw above the shop). The tables are those of this run (ShopTables).
//   UI/InventoryPopup/..., UI/InventoryButton   the inventory (rewards/inventory_view.h)
//   UI/ShopPopup/..., UI/TopBar/Shop            the shop (rewards/shop_view.h)
void BuildShopAndInventory(platform::GameObject& canvas, GameManager& gameManager);
