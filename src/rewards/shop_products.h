#pragma once
// The shop's three product tables. Their numbers are authored content (content/shop.json, read
// by shop_products_loader.h); the two label fields of each product are filled in when the shop
// screen is built and point at the labels of that product's row.
#include <vector>

namespace platform {
class Text;
}

// A cash bundle: value times the instant cash amount, for price diamonds.
struct CoinProduct {
    int value = 0;
    int price = 0;
    platform::Text* priceLabel = nullptr;
    platform::Text* valueLabel = nullptr;
};

// A boost item: multiplier value for time seconds, for price diamonds.
struct BoostProduct {
    int time = 0;
    int value = 0;
    int price = 0;
    platform::Text* priceLabel = nullptr;
    platform::Text* valueLabel = nullptr;
};

// A diamond pack: value diamonds for price dollars; id is the game server's product id.
struct DiamondProduct {
    int id = 0;
    int value = 0;
    float price = 0;
    platform::Text* valueLabel = nullptr;
    platform::Text* priceLabel = nullptr;
};

struct ShopProducts {
    std::vector<CoinProduct> coinProduct;
    std::vector<BoostProduct> boostProduct;
    std::vector<DiamondProduct> diamondProduct;
};

// The tables of this run: the ones set by the app at start (or by a test); when none are set,
// the shop.json of the content folder in the services is read now (a broken or missing file
// then logs an error and gives empty tables, so a scene without content still builds).
ShopProducts ShopTables();
void SetShopProducts(const ShopProducts* products);
