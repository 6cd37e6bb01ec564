#pragma once
// Builder of the inventory screen and of its button on the main screen.
namespace platform {
class GameObject;
}
class Inventory;

// Builds "InventoryPopup" under the canvas with the Inventory on it and its hidden screen, and the
// inventory button on the main screen:
//   UI/InventoryButton                                     opens the inventory
//   UI/InventoryPopup/Popup                                the screen
//   UI/InventoryPopup/Popup/Panel/List                     the owned items' list (a scroll view)
//   UI/InventoryPopup/Popup/Panel/List/Slot_<i>            one kind of item, in the save's order
//   …/Slot_<i>/Value, …/Slot_<i>/Count, …/Slot_<i>/Times   "30m", "Left: 2", "x2"
//   …/Slot_<i>/Use                                         starts one item's boost
//   UI/InventoryPopup/Popup/Panel/List/Empty               shown while nothing is owned
//   UI/InventoryPopup/Popup/Panel/Close                    closes the inventory
Inventory* BuildInventoryPopup(platform::GameObject& canvas);
