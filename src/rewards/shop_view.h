#pragma once
// Builder of the shop screen and of its button on the main screen.
namespace platform {
class GameObject;
}
struct ShopProducts;
class CoinItemPool;
class GameManager;
class ShopManager;

// Builds "ShopPopup" under the canvas with the ShopManager on it and its hidden screen, and the
// shop button on the top bar ("TopBar" of the canvas). Rows are named by their place in the table,
// from 0:
//   UI/TopBar/Shop                                        opens the shop
//   UI/ShopPopup/Popup                                    the screen (dimmed backdrop)
//   UI/ShopPopup/Popup/Panel                              the panel; its scroll view moves the sections
//   …/Panel/Balance/Cash/Value, …/Panel/Balance/Diamond/Value   the two balances
//   …/Panel/Jump/Diamonds, …/Jump/Boosts, …/Jump/Coins    scroll to a section (MoveToBoth)
//   …/Panel/Diamonds/Pack_<i>/Buy                          a diamond pack (to the deposit screen)
//   …/Panel/Boosts/Item_<i>/Buy                            a boost item (asks first)
//   …/Panel/Coins/Bundle_<i>/Buy                           a cash bundle (asks first)
//   …/Pack_<i>/Value, …/Pack_<i>/Price (and the same on Item_<i>, Bundle_<i>)   the row's labels
//   …/Panel/Close                                          closes the shop
// The balances are handed to the game manager, the cash bundles pay through coinPool into the
// top bar's cash label.
ShopManager* BuildShopPopup(platform::GameObject& canvas, GameManager& gameManager,
                            const ShopProducts& products, CoinItemPool* coinPool);
