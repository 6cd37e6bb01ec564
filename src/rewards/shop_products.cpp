/*
 * Hands out a copy of the tables that were set, or else reads the file again on each call.
 */
#include "rewards/shop_products.h"

#include "platform/log.h"
#include "platform/services.h"
#include "rewards/shop_products_loader.h"

namespace {
const ShopProducts* g_products = nullptr;
}

ShopProducts ShopTables() {
    if (g_products)
        return *g_products;
    const std::string path = platform::GetServices().contentDir + "/shop.json";
    try {
        return LoadShopProducts(path);
    } catch (const std::exception& e) {
        platform::LogLine(platform::LogLevel::Error,
                          std::string("Shop: ") + e.what() + "; the shop is empty");
        return {};
    }
}

void SetShopProducts(const ShopProducts* products) {
    // Only the pointer is kept, so the tables must outlive later ShopTables calls; null returns to
    // the file.
    g_products = products;
}
