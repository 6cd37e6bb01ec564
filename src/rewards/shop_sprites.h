#pragma once
// The pictures of the shop and the inventory, added to the sprite registry the first time one of
// them is built:
//   "shop_stall"      a little shop front under a striped awning: the top bar's shop button
//   "item_bag"        a satchel with a bolt on its flap: the inventory button
void RegisterShopSprites();
