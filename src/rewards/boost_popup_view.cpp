// The boost screen (what runs now, what one more period buys) and the boost badge of the top bar.
#include "rewards/boost_views.h"

#include <string>

#include "platform/animator.h"
#include "platform/sprite_canvas.h"
#include "platform/ui.h"
#include "rewards/boost_manager.h"
#include "rewards/reward_sprites.h"
#include "shell/shell_ui.h"

using namespace platform;
using namespace ShellUi;

namespace {

constexpr Color kBlue = Rgb(0x009FD6);
constexpr Color kGold = Rgb(0xFFC62E);

// Wires a tap to a manager action. The listener holds a Ref instead of the raw pointer, so a tap
// that arrives after the manager is destroyed finds null and does nothing. The action is copied
// into the listener because it outlives this call.
template <class F> void OnClick(Button* button, BoostManager* manager, F&& f) {
    Ref<BoostManager> self(manager);
    button->AddListener(manager, [self, f] {
        if (BoostManager* m = self.get())
            f(*m);
    });
}

} // namespace

// Puts the manager on the outer holder and everything visible under the inner root. Only the root
// is switched off at the end, so hiding the screen leaves the manager's own object active and its
// countdown can go on. Pass the returned manager to BuildBoostBadge, which fills in its top bar
// fields.
BoostManager* BuildBoostPopup(GameObject& canvas) {
    // Both builders make this call, so it has to stand being run more than once.
    RegisterRewardSprites();
    GameObject* holder = Fill(canvas, "BoostPopup");
    GameObject* root = Backdrop(*holder, "Popup");
    const float pw = 480, ph = 592;
    GameObject* panel = Panel(*root, "Panel", pw, ph, "Income Boost");
    auto* manager = holder->AddComponent<BoostManager>();
    manager->targetPopup = root;

    // The multiplier in force, big, with the time until the first timed part runs out.
    GameObject* plate = Node(*panel, "Effective", (pw - 250) / 2, 58, 250, 110);
    AddImage(*plate, "rounded_rect", Rgb(0xFFF4D6))->cornerRadius = 28;
    GameObject* bolt = Node(*plate, "Icon", 18, 17, 76, 76);
    AddImage(*bolt, "icon_bolt");
    manager->inventoryEffective =
        Label(*plate, "Value", {100, 0, 140, 110}, "x1", {64, kGold, true, true, TextAlign::Left});
    GameObject* left = Node(*panel, "Remaining", (pw - 250) / 2, 176, 250, 40);
    GameObject* clock = Node(*left, "Icon", 30, 4, 32, 32);
    AddImage(*clock, "icon_clock");
    manager->inventoryRemaining =
        Label(*left, "Value", {70, 0, 170, 40}, "Unlimited", {28, kInk, true, false, TextAlign::Left});

    // The boost items in use: a frame, the icon as the second child, the multiplier under it.
    GameObject* items = Node(*panel, "Items", 40, 226, pw - 80, 90);
    // Spreads four slots from edge to edge of the row: (400 - 4 * 72) / 3 leaves gaps of about
    // 37.3, so the last slot starts at 328 and ends at 400.
    const float slot = 72, gap = (pw - 80 - 4 * slot) / 3;
    for (int i = 0; i < 4; ++i) {
        GameObject* s =
            Node(*items, "Item" + std::to_string(i + 1), static_cast<float>(i) * (slot + gap), 0, slot, slot);
        GameObject* frame = Node(*s, "Frame", 0, 0, slot, slot);
        AddImage(*frame, "rounded_rect", Rgb(0xE7DCCB))->cornerRadius = 16;
        GameObject* icon = Node(*s, "Icon", 14, 14, 44, 44);
        AddImage(*icon, "");
        // Lies inside the frame's lower right corner: x 14 to 68 and y 44 to 70 of the 72 unit
        // slot.
        Label(*s, "Value", {slot - 58, slot - 28, 54, 26}, "", {20, kGold, true, true, TextAlign::Right});
        s->SetActive(false);
        // Pushed in creation order, so index 0 is Item1 and index 3 is Item4.
        manager->boostItem.push_back(s);
    }
    GameObject* hint = Node(*items, "None", 0, 0, pw - 80, slot);
    AddImage(*hint, "rounded_rect", Rgb(0xEFE7DA))->cornerRadius = 16;
    Label(*hint, "Text", {10, 0, pw - 100, slot}, "No boost items in use", {24, Rgb(0x8A7A6A), false, false});
    manager->noItemHint = hint;
    manager->spriteBoost = {{"boost_item_2", 2, {44, 44}},
                            {"boost_item_3", 3, {48, 48}},
                            {"boost_item_5", 5, {52, 52}},
                            {"boost_item_10", 10, {56, 56}}};

    // What one more period buys, and how full the boost is against its cap.
    manager->boostDescription =
        Label(*panel, "Description", {30, 312, pw - 60, 74}, "", {28, kInk, true, false});
    GameObject* bar = Node(*panel, "Bar", 50, 390, pw - 100, 36);
    AddImage(*bar, "bar_bg");
    // Next has the same rectangle as Current and is created first, so Current is drawn over it and
    // the pale colour shows only where Next is filled further. The width of 372 leaves a margin of
    // 4 on both sides of the 380 wide bar.
    GameObject* next = Node(*bar, "Next", 4, 4, pw - 108, 28);
    manager->nextBoostFill = AddImage(*next, "bar_fill", Rgb(0x9BDDF5));
    manager->nextBoostFill->fill = FillMethod::Horizontal;
    GameObject* current = Node(*bar, "Current", 4, 4, pw - 108, 28);
    manager->currentBoostFill = AddImage(*current, "bar_fill", kBlue);
    manager->currentBoostFill->fill = FillMethod::Horizontal;

    // Enable and Disable share one rectangle, so only one of them may be active at a time; Enable
    // is the one that starts visible.
    GameObject* enable = Node(*panel, "Enable", 0, 446, pw, 170);
    Button* buy = IconButton(*enable, "Buy", {(pw - 320) / 2, 10, 320, 104}, "button_green");
    GameObject* face = &buy->gameObject();
    Label(*face, "Caption", {0, 6, 320, 52}, "Boost", {38, {1, 1, 1, 1}, true, true});
    GameObject* price = Node(*face, "Price", (320 - 130) / 2, 56, 130, 38);
    AddImage(*price, "rounded_rect", {0.05f, 0.25f, 0.05f, 0.45f})->cornerRadius = 19;
    GameObject* gem = Node(*price, "Icon", 12, 4, 30, 30);
    AddImage(*gem, "diamond");
    // Taken from the price constant, so the label follows when the price changes.
    Label(*price, "Value", {46, 0, 80, 38}, std::to_string(BoostManager::kBoostPrice),
          {28, {1, 1, 1, 1}, true, false, TextAlign::Left});
    manager->enablePanel = enable;
    // The image on the button's own object, not on a child; the manager greys it through this
    // pointer.
    manager->buyFace = face->GetComponent<Image>();
    GameObject* disable = Node(*panel, "Disable", 0, 446, pw, 170);
    Label(*disable, "Text", {30, 30, pw - 60, 60}, "The boost is full", {30, kInk, true, false});
    disable->SetActive(false);
    manager->disablePanel = disable;

    Button* close = IconButton(*panel, "Close", {pw - 58, 10, 46, 46}, "close_x");
    AddPopupAnimator(*panel, root);

    OnClick(buy, manager, [](BoostManager& m) { m.WatchAdBoost(); });
    OnClick(close, manager, [](BoostManager& m) { m.ShowPopup(false); });
    root->SetActive(false);
    return manager;
}

// Adds the badge to an existing manager by setting its main screen fields; the popup's fields are
// left alone.
void BuildBoostBadge(GameObject& topBar, BoostManager& manager) {
    RegisterRewardSprites();
    const float w = 206, h = 44;
    GameObject* badge = Node(topBar, "Boost", 254, 70, w, h);
    // Half the height as radius, 22 here, rounds the short ends into full half circles.
    AddImage(*badge, "rounded_rect", {0.05f, 0.05f, 0.08f, 0.75f})->cornerRadius = h / 2;
    auto* button = badge->AddComponent<Button>();

    // Reaches 3 units beyond the badge on each side, giving 212 by 50 around 206 by 44.
    GameObject* border = Node(*badge, "Border", -3, -3, w + 6, h + 6);
    // The frame covers the whole badge, so it must not take taps, or it would get in the way of
    // the button beneath. The star below is set the same way.
    AddImage(*border, "boost_frame", kGold)->raycastTarget = false;
    GameObject* icon = Node(*badge, "Icon", 4, 2, 40, 40);
    AddImage(*icon, "icon_bolt");
    GameObject* effective = Node(*badge, "Effective", 42, 0, 64, h);
    manager.mainScreenEffective =
        Label(*effective, "Value", {0, 0, 64, h}, "x1", {24, kGold, true, true, TextAlign::Left});
    manager.mainScreenRemaining = Label(*badge, "Remaining", {104, 0, w - 112, h}, "BOOST",
                                        {20, {1, 1, 1, 1}, true, true, TextAlign::Center});
    // Overhangs the badge's top right corner, by 6 units to the right and 10 above.
    GameObject* vfx = Node(*badge, "VFX", w - 22, -10, 28, 28);
    AddImage(*vfx, "star")->raycastTarget = false;
    manager.boostBorder = border;
    manager.boostVFX = vfx;
    border->SetActive(false);
    vfx->SetActive(false);

    OnClick(button, &manager, [](BoostManager& m) { m.ShowPopup(true); });
}
