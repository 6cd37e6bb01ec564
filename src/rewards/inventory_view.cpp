// The inventory screen: a scrolled list of the owned boost items, one slot per kind; and the
// button on the main screen that opens it.
#include "rewards/inventory_view.h"

#include "platform/animator.h"
#include "platform/sprite_canvas.h"
#include "platform/ui.h"
#include "rewards/inventory.h"
#include "rewards/inventory_item.h"
#include "rewards/reward_sprites.h"
#include "rewards/scroll_followers.h"
#include "rewards/shop_sprites.h"
#include "shell/shell_ui.h"

using namespace platform;
using namespace ShellUi;

namespace {

constexpr float kPw = 480, kPh = 720;
constexpr float kListW = 440, kListH = 560;
constexpr float kSlotH = 100, kSlotGap = 12;
constexpr Color kGold = Rgb(0xFFC62E);

// One slot: the item's icon with its multiplier, its length and count, and the use button.
void BuildSlot(GameObject& slot) {
    slot.pivot = {0, 0};
    slot.Place(0, 0, kListW, kSlotH);
    AddImage(slot, "rounded_rect", Rgb(0xFFF6E6))->cornerRadius = 18;
    auto* item = slot.AddComponent<InventoryItem>();
    // The icon is centred on its spot whatever size its picture asks for.
    GameObject* spot = Node(slot, "IconSpot", 14, 14, 72, 72);
    GameObject* icon = spot->CreateChild("Icon");
    icon->size = {64, 64};
    item->itemIcon = AddImage(*icon, "");
    item->itemIcon->raycastTarget = false;
    item->itemTimes = Label(slot, "Times", {52, 56, 56, 36}, "", {28, kGold, true, true});
    item->itemValue = Label(slot, "Value", {104, 10, 170, 42}, "", {32, kInk, true, false, TextAlign::Left});
    item->itemValue->wrap = false;
    item->itemCount =
        Label(slot, "Count", {104, 52, 170, 36}, "", {24, Rgb(0x6B5A4A), true, false, TextAlign::Left});
    item->itemCount->wrap = false;
    Button* use = TextButton(slot, "Use", {kListW - 142, 20, 128, 60}, "button_green", "Use", 28);
    OnClick(use, item, [](InventoryItem& i) { i.Use(); });
}

} // namespace

Inventory* BuildInventoryPopup(GameObject& canvas) {
    RegisterRewardSprites();
    RegisterShopSprites();
    GameObject* holder = Fill(canvas, "InventoryPopup");
    GameObject* root = Backdrop(*holder, "Popup");
    GameObject* panel = Panel(*root, "Panel", kPw, kPh, "Inventory");
    auto* inventory = holder->AddComponent<Inventory>();
    inventory->popup = root;
    Label(*panel, "Hint", {30, 50, kPw - 60, 50}, "Use an item to start its income boost.",
          {22, kInk, false, false});

    GameObject* list = Node(*panel, "List", (kPw - kListW) / 2, 104, kListW, kListH);
    auto* scroll = list->AddComponent<ScrollRect>();
    GameObject* content = Node(*list, "Content", 0, 0, kListW, 0);
    scroll->content = content;
    auto* rows = list->AddComponent<ScrollFollowers>();
    rows->Bind(scroll);
    GameObject* empty = Node(*list, "Empty", 0, 0, kListW, 200);
    AddImage(*empty, "rounded_rect", Rgb(0xEFE7DA))->cornerRadius = 18;
    Label(*empty, "Text", {20, 0, kListW - 40, 200}, "No boost items yet.\nBuy them in the shop.",
          {26, Rgb(0x8A7A6A), true, false});
    inventory->itemContent = list;
    inventory->slotRows = rows;
    inventory->emptyHint = empty;
    inventory->slotHeight = kSlotH + kSlotGap;
    inventory->itemSlot.name = "Slot";
    inventory->itemSlot.build = BuildSlot;
    inventory->itemSprite = {{2, "boost_item_2", {60, 60}},
                             {3, "boost_item_3", {64, 64}},
                             {5, "boost_item_5", {68, 68}},
                             {10, "boost_item_10", {72, 72}}};

    Button* close = IconButton(*panel, "Close", {kPw - 58, 10, 46, 46}, "close_x");
    OnClick(close, inventory, [](Inventory& i) { i.Show(false); });
    AddPopupAnimator(*panel, root);
    root->SetActive(false);

    // The way in, on the main screen's bottom row beside the managers: the bag and a caption.
    Button* open = TextButton(canvas, "InventoryButton", {178, 872, 150, 72}, "button", "Items", 26);
    GameObject* face = &open->gameObject();
    if (GameObject* caption = face->Find("Label"))
        caption->Place(54, 0, 90, 64);
    Image* bag = AddImage(*Node(*face, "Icon", 10, 10, 46, 46), "item_bag");
    bag->raycastTarget = false;
    OnClick(open, inventory, [](Inventory& i) { i.Show(true); });
    // Over the building and the main screen's corners, under every screen that opens.
    GameObject* below = canvas.Find("OverviewButton");
    if (!below)
        below = canvas.Find("FreeDiamond");
    if (!below)
        below = canvas.Find("TopBar");
    if (below)
        face->SetSiblingIndex(below->GetSiblingIndex() + 1);
    return inventory;
}
