#pragma once
// Reading the shop's product tables from content/shop.json. The file is refused the way the
// balance file is: one ConfigError whose message names the file and the field, for example
//   content/shop.json: diamondProduct[2].price must be > 0
// A missing file, text that is not JSON, a missing table or field, a field of the wrong kind and a
// number outside its bounds are all refused; start-up shows the message and exits.
//
// Bounds (each table holds 1 to kMaxRows rows; members other than these are passed over):
//   coinProduct[i]     value 1..1000000 (units of instant cash), price 1..100000 (diamonds)
//   boostProduct[i]    time 60..604800 (seconds), value 2..100 (multiplier), price 1..100000
//   diamondProduct[i]  id 1..2147483647 and unlike every other pack's, value 1..1000000
//                      (diamonds), price above 0 up to 10000 (dollars, whole cents)
#include <string>

#include "rewards/shop_products.h"
#include "state/configuration_loader.h"

namespace ShopProductsLimits {
inline constexpr int kMaxRows = 24;
inline constexpr int kMaxValue = 1000000;
inline constexpr int kMaxPrice = 100000;
inline constexpr int kMinTime = 60;
inline constexpr int kMaxTime = 604800;
inline constexpr int kMaxMultiplier = 100;
inline constexpr double kMaxMoney = 10000;
// Content larger than this is refused before it is parsed; so is nesting deeper than kMaxDepth.
inline constexpr std::size_t kMaxBytes = 1 << 20;
inline constexpr int kMaxDepth = 8;
} // namespace ShopProductsLimits

// Reads and checks the file at path; throws ConfigError.
ShopProducts LoadShopProducts(const std::string& path);
// The same from text already in memory; name stands for the file in messages.
ShopProducts ParseShopProducts(const std::string& text, const std::string& name);
