// The shop screen: a fixed header (title, balances, the jump buttons) over three scrolled sections
// of product cards, three to a row; and the shop button of the top bar.
#include "rewards/shop_view.h"

#include <algorithm>
#include <string>

#include "economy/game_manager.h"
#include "platform/animator.h"
#include "platform/cover.h"
#include "platform/sprite_canvas.h"
#include "platform/ui.h"
#include "rewards/reward_sprites.h"
#include "rewards/scroll_followers.h"
#include "rewards/shop_manager.h"
#include "rewards/shop_products.h"
#include "rewards/shop_sprites.h"
#include "shell/shell_ui.h"

using namespace platform;
using namespace ShellUi;

namespace {

constexpr float kPw = 520, kPh = 880;
constexpr float kRibbonTop = 8; // the title ribbon, down from the header's top
constexpr float kHeaderH = 206, kFooterH = 30;
constexpr float kCardW = 156, kCardH = 186, kGap = 10;
constexpr float kTitleH = 50;
constexpr int kColumns = 3;
constexpr float kMargin = (kPw - kColumns * kCardW - (kColumns - 1) * kGap) / 2;
constexpr Color kCard = Rgb(0xFFF6E6);
constexpr Color kBlue = Rgb(0x1E7FD0);
constexpr Color kGold = Rgb(0xFFC62E);
constexpr Color kWhite{1, 1, 1, 1};

Image* Decor(GameObject& parent, std::string name, Rect r, std::string sprite, Color color = kWhite) {
    Image* img = AddImage(*Node(parent, std::move(name), r.x, r.y, r.w, r.h), std::move(sprite), color);
    img->raycastTarget = false; // decorations over a button leave the tap to it
    return img;
}

// A heap of n pictures (1 to 4), bigger heaps for bigger products.
void Heap(GameObject& icon, const char* sprite, int n) {
    static constexpr Rect kSpots[4][4] = {
        {{18, 14, 56, 56}},
        {{6, 22, 48, 48}, {38, 12, 48, 48}},
        {{4, 30, 44, 44}, {44, 30, 44, 44}, {24, 4, 44, 44}},
        {{0, 36, 40, 40}, {32, 40, 40, 40}, {52, 14, 40, 40}, {16, 6, 40, 40}}};
    n = std::clamp(n, 1, 4);
    for (int k = 0; k < n; ++k)
        Decor(icon, "Piece" + std::to_string(k), kSpots[n - 1][k], sprite);
}

struct Card {
    GameObject* root;
    Button* buy;
    Text* value;
    Text* price;
};

// One product card: the icon on top, the value under it, the buy button with the price on it.
Card BuildCard(GameObject& section, const std::string& name, int index, bool diamondPrice, Color valueColor,
               bool valueOutline) {
    const int row = index / kColumns, column = index % kColumns;
    const float x = kMargin + static_cast<float>(column) * (kCardW + kGap);
    const float y = kTitleH + static_cast<float>(row) * (kCardH + kGap);
    GameObject* card = Node(section, name + "_" + std::to_string(index), x, y, kCardW, kCardH);
    AddImage(*card, "rounded_rect", kCard)->cornerRadius = 18;
    Node(*card, "Icon", (kCardW - 92) / 2, 6, 92, 80);
    Text* value = Label(*card, "Value", {4, 86, kCardW - 8, 40}, "", {28, valueColor, true, valueOutline});
    value->wrap = false;
    Button* buy = IconButton(*card, "Buy", {8, 128, kCardW - 16, 52}, "button_green");
    // The price lies over the button; a diamond price shows the gem before it.
    Text* price = nullptr;
    if (diamondPrice) {
        Decor(*card, "Gem", {22, 140, 26, 26}, "diamond");
        price =
            Label(*card, "Price", {50, 128, kCardW - 66, 48}, "", {28, kWhite, true, true, TextAlign::Left});
    } else {
        price = Label(*card, "Price", {8, 128, kCardW - 16, 48}, "", {28, kWhite, true, true});
    }
    price->wrap = false;
    return {card, buy, value, price};
}

float SectionHeight(std::size_t cards) {
    const std::size_t rows = std::max<std::size_t>(1, (cards + kColumns - 1) / kColumns);
    return kTitleH + static_cast<float>(rows) * (kCardH + kGap);
}

GameObject* BuildSection(GameObject& panel, const char* name, const char* title, const char* icon, float y,
                         std::size_t cards) {
    GameObject* section = Node(panel, name, 0, y, kPw, SectionHeight(cards));
    GameObject* bar = Node(*section, "Title", kMargin, 6, kPw - 2 * kMargin, kTitleH - 12);
    AddImage(*bar, "rounded_rect", Rgb(0x6B4A3A))->cornerRadius = 16;
    Decor(*bar, "Icon", {10, 3, 32, 32}, icon);
    Label(*bar, "Text", {50, 0, 300, kTitleH - 12}, title, {26, kWhite, true, true, TextAlign::Left});
    return section;
}

// One balance on the header: an icon and the value.
Text* BuildBalance(GameObject& parent, const char* name, const char* icon, float x, float w) {
    GameObject* box = Node(parent, name, x, 0, w, 50);
    AddImage(*box, "rounded_rect", {0.05f, 0.05f, 0.08f, 0.78f})->cornerRadius = 25;
    Decor(*box, "Icon", {4, 4, 42, 42}, icon);
    Text* value = Label(*box, "Value", {52, 0, w - 60, 50}, "", {26, kWhite, true, true, TextAlign::Left});
    value->wrap = false;
    return value;
}

} // namespace

ShopManager* BuildShopPopup(GameObject& canvas, GameManager& gm, const ShopProducts& products,
                            CoinItemPool* coinPool) {
    RegisterRewardSprites();
    RegisterShopSprites();
    GameObject* holder = Fill(canvas, "ShopPopup");
    GameObject* root = Backdrop(*holder, "Popup");
    const Vec2 screen = SizeOf(canvas);
    // As low as it takes for the title to clear the top bar's cash, as the other screens do.
    const float top = std::max((screen.y - kPh) / 2, kCashFigureBottom - kRibbonTop);
    GameObject* panel = Node(*root, "Panel", (screen.x - kPw) / 2, top, kPw, kPh);
    root->AddComponent<Cover>(); // the shop covers the game
    AddImage(*panel, "panel");
    auto* shop = holder->AddComponent<ShopManager>();
    shop->targetPopup = root;
    shop->gameManager = &gm;
    shop->coinItemPool = coinPool;
    if (GameObject* topBar = canvas.Find("TopBar"))
        shop->coinTargetLabel = topBar->Find("Cash/Icon");
    shop->coinProduct = products.coinProduct;
    shop->boostProduct = products.boostProduct;
    shop->diamondProduct = products.diamondProduct;

    // The panel is the scroll view: it clips everything inside it, and the sections move with its
    // offset under the header and the footer, which cover what has scrolled past the list.
    auto* scroll = panel->AddComponent<ScrollRect>();
    GameObject* content = Node(*panel, "Content", 0, 0, kPw, kPh);
    scroll->content = content;
    auto* sections = panel->AddComponent<ScrollFollowers>();
    sections->Bind(scroll);
    shop->shopScroll = scroll;
    shop->shopRectransform = content;
    shop->shopSections = sections;

    float y = kHeaderH;
    GameObject* diamonds =
        BuildSection(*panel, "Diamonds", "Diamonds", "diamond", y, products.diamondProduct.size());
    for (std::size_t i = 0; i < shop->diamondProduct.size(); ++i) {
        const int index = static_cast<int>(i);
        Card card = BuildCard(*diamonds, "Pack", index, false, kBlue, false);
        Heap(*card.root->Find("Icon"), "diamond", std::min(index + 1, 4));
        shop->diamondProduct[i].valueLabel = card.value;
        shop->diamondProduct[i].priceLabel = card.price;
        OnClick(card.buy, shop, [index](ShopManager& s) { s.BuyDiamond(index); });
    }
    y += diamonds->size.y;
    GameObject* boosts =
        BuildSection(*panel, "Boosts", "Boost items", "icon_bolt", y, products.boostProduct.size());
    for (std::size_t i = 0; i < shop->boostProduct.size(); ++i) {
        const int index = static_cast<int>(i);
        const int times = shop->boostProduct[i].value;
        Card card = BuildCard(*boosts, "Item", index, true, Rgb(0x4A3A2E), false);
        GameObject* icon = card.root->Find("Icon");
        // The item icons come in four colours; a multiplier without its own takes the nearest below.
        const char* sprite = times >= 10  ? "boost_item_10"
                             : times >= 5 ? "boost_item_5"
                             : times >= 3 ? "boost_item_3"
                                          : "boost_item_2";
        Decor(*icon, "Picture", {16, 4, 64, 64}, sprite);
        Label(*icon, "Times", {40, 44, 56, 34}, "x" + std::to_string(times), {28, kGold, true, true});
        shop->boostProduct[i].valueLabel = card.value;
        shop->boostProduct[i].priceLabel = card.price;
        OnClick(card.buy, shop, [index](ShopManager& s) { s.BuyBoost(index); });
    }
    y += boosts->size.y;
    GameObject* coins = BuildSection(*panel, "Coins", "Cash", "coin", y, products.coinProduct.size());
    for (std::size_t i = 0; i < shop->coinProduct.size(); ++i) {
        const int index = static_cast<int>(i);
        Card card = BuildCard(*coins, "Bundle", index, true, kGold, true);
        Heap(*card.root->Find("Icon"), "coin", std::min(index + 1, 4));
        shop->coinProduct[i].valueLabel = card.value;
        shop->coinProduct[i].priceLabel = card.price;
        OnClick(card.buy, shop, [index](ShopManager& s) { s.BuyCoin(index); });
    }
    y += coins->size.y;
    for (GameObject* section : {diamonds, boosts, coins})
        sections->Follow(section, section->localPosition.y);
    shop->listTop = diamonds->localPosition.y - diamonds->size.y * diamonds->pivot.y;
    // The last section's foot reaches the footer at the end of the scroll.
    const float list = kPh - kHeaderH - kFooterH;
    sections->SetExtent((y - kHeaderH) + (kPh - list));

    // Header and footer: panels of their own over the scrolled list.
    GameObject* header = Node(*panel, "Header", 0, 0, kPw, kHeaderH);
    AddImage(*header, "panel");
    GameObject* ribbon = Node(*header, "Ribbon", (kPw - 300) / 2, kRibbonTop, 300, 62);
    AddImage(*ribbon, "ribbon", kRibbon);
    Label(*ribbon, "Title", {0, 0, 300, 54}, "Shop", {36, kWhite, true, true});
    GameObject* footer = Node(*panel, "Footer", 0, kPh - kFooterH, kPw, kFooterH);
    AddImage(*footer, "panel");

    GameObject* balance = Node(*panel, "Balance", kMargin, 78, kPw - 2 * kMargin, 50);
    gm.shopScreenCash = BuildBalance(*balance, "Cash", "coin", 0, 250);
    gm.shopScreenDiamond = BuildBalance(*balance, "Diamond", "diamond", 262, kPw - 2 * kMargin - 262);

    GameObject* jump = Node(*panel, "Jump", kMargin, 140, kPw - 2 * kMargin, 56);
    const float tab = (kPw - 2 * kMargin - 2 * kGap) / 3;
    const struct {
        const char* name;
        const char* caption;
        GameObject* section;
    } tabs[] = {{"Diamonds", "Diamonds", diamonds}, {"Boosts", "Boosts", boosts}, {"Coins", "Cash", coins}};
    for (int k = 0; k < 3; ++k) {
        Button* b = TextButton(*jump, tabs[k].name, {static_cast<float>(k) * (tab + kGap), 0, tab, 56},
                               "button", tabs[k].caption, 24);
        ObjectRef target(tabs[k].section);
        OnClick(b, shop, [target](ShopManager& s) { s.MoveToBoth(target.get()); });
    }

    Button* close = IconButton(*panel, "Close", {kPw - 56, 10, 46, 46}, "close_x");
    OnClick(close, shop, [](ShopManager& s) { s.ShowPopup(false); });
    AddPopupAnimator(*panel, root);
    root->SetActive(false);

    // The way in: a button on the top bar between the diamonds and the settings.
    if (GameObject* topBar = canvas.Find("TopBar")) {
        Button* open = IconButton(*topBar, "Shop", {412, 14, 54, 54}, "shop_stall");
        OnClick(open, shop, [](ShopManager& s) { s.ShowPopup(true); });
    }
    return shop;
}
