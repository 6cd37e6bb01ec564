// The manager screen (the station's manager on top, the managers off duty below, the two hire
// buttons at the bottom), its cards and the sale dialog.
#include "economy/elevator_controller.h"
#include "economy/kitchen_controller.h"
#include "economy/restaurant_controller.h"
#include "economy/tutorial.h"
#include "managers/manager_art.h"
#include "managers/manager_item.h"
#include "managers/manager_popup.h"
#include "managers/sell_manager_popup.h"
#include "platform/animator.h"
#include "platform/sprite_canvas.h"
#include "platform/ui.h"
#include "shell/shell_ui.h"

using namespace platform;
using namespace ShellUi;

namespace {

constexpr float kPw = 500, kPh = 830;
// The height repeats kCardHeight in manager_popup.cpp, by which Arrange spaces the cards; change
// one alone and the cards overlap or drift apart.
constexpr float kCardW = 452, kCardH = 124;

// One card: portrait, grade, skill badge with effect and duration, and the buttons of its face.
void BuildCard(GameObject& card) {
    card.pivot = {0, 0};
    card.Place(0, 0, kCardW, kCardH);
    AddImage(card, "rounded_rect", Rgb(0xFFF6E6))->cornerRadius = 18;
    // The component has to exist before the widgets, because they are stored in its fields and the
    // buttons call it. CreateProfileItem then finds it on the finished card.
    auto* item = card.AddComponent<ManagerItem>();
    GameObject* avatar = Node(card, "Avatar", 10, 12, 100, 100);
    item->avatarImage = AddImage(*avatar, "");
    item->avatarImage->raycastTarget = false;
    item->experienceText = Label(card, "Experience", {122, 8, 200, 32}, "Junior",
                                 {24, {1, 1, 1, 1}, true, true, TextAlign::Left});
    GameObject* skill = Node(card, "Skill", 120, 46, 44, 44);
    item->skillImage = AddImage(*skill, "");
    item->skillImage->raycastTarget = false;
    item->effectiveText =
        Label(card, "Effective", {170, 44, 164, 24}, "", {15, kInk, true, false, TextAlign::Left});
    // The text column runs from 170 to 334, just short of the buttons at 336. Without wrapping, a
    // long effect stays on its own line instead of running into the duration below.
    item->effectiveText->wrap = false;
    item->durationText =
        Label(card, "Duration", {170, 68, 164, 24}, "", {15, kInk, false, false, TextAlign::Left});

    // Two faces of full card size lie on top of each other, with their buttons in the same two
    // places. Initialize shows one and hides the other by the assign flag.
    GameObject* assigned = Node(card, "Assigned", 0, 0, kCardW, kCardH);
    Button* unassign = TextButton(*assigned, "Unassign", {336, 12, 106, 48}, "button_grey", "Unassign", 18);
    Button* activate = TextButton(*assigned, "Activate", {336, 66, 106, 48}, "button_green", "Activate", 18);
    OnClick(unassign, item, [](ManagerItem& i) { i.Unassign(); });
    OnClick(activate, item, [](ManagerItem& i) { i.Activate(); });
    // Shown while interactable is false, which Initialize, Activate and Update derive from the
    // manager's state.
    activate->disabledSprite = "button_grey";
    item->activateButton = activate;
    GameObject* off = Node(card, "Unassigned", 0, 0, kCardW, kCardH);
    Button* assign = TextButton(*off, "Assign", {336, 12, 106, 48}, "button_green", "Assign", 18);
    Button* sell = TextButton(*off, "Sell", {336, 66, 106, 48}, "button", "Sell", 18);
    OnClick(assign, item, [](ManagerItem& i) { i.Assign(); });
    OnClick(sell, item, [](ManagerItem& i) { i.Sell(); });
    item->assignedLayout = assigned;
    item->unassignLayout = off;
}

// Builds the dialog hidden and returns its component, which BuildManagerPopup hands to the manager
// screen. The component sits on the holder rather than on Popup, so hiding the dialog does not
// switch off the object that runs it.
SellManagerPopup* BuildSellDialog(GameObject& canvas) {
    GameObject* holder = Fill(canvas, "SellManagerPopup");
    GameObject* root = Backdrop(*holder, "Popup");
    const float pw = 440, ph = 560;
    GameObject* panel = Panel(*root, "Panel", pw, ph, "Sell Manager");
    auto* dialog = holder->AddComponent<SellManagerPopup>();
    dialog->popup = root;
    Button* close = IconButton(*panel, "Close", {pw - 58, 10, 46, 46}, "close_x");
    OnClick(close, dialog, [](SellManagerPopup& d) { d.Cancel(); });

    GameObject* avatar = Node(*panel, "Avatar", (pw - 120) / 2, 60, 120, 120);
    dialog->avatarImage = AddImage(*avatar, "");
    dialog->experience =
        Label(*panel, "Experience", {20, 184, pw - 40, 36}, "", {28, {1, 1, 1, 1}, true, true});
    GameObject* skill = Node(*panel, "Skill", 60, 230, 52, 52);
    dialog->skillIamge = AddImage(*skill, "");
    dialog->effective =
        Label(*panel, "Effective", {120, 226, pw - 150, 30}, "", {22, kInk, true, false, TextAlign::Left});
    dialog->duration =
        Label(*panel, "Duration", {120, 256, pw - 150, 28}, "", {20, kInk, false, false, TextAlign::Left});
    GameObject* plate = Node(*panel, "PricePlate", 60, 300, pw - 120, 56);
    AddImage(*plate, "rounded_rect", Rgb(0xFFF1C8))->cornerRadius = 18;
    Label(*plate, "Caption", {14, 0, 120, 56}, "Hired for", {20, kInk, false, false, TextAlign::Left});
    GameObject* coin = Node(*plate, "Coin", 150, 10, 36, 36);
    AddImage(*coin, "coin");
    // On the panel itself, over the plate, so scripts read it at a short path.
    dialog->price = Label(*panel, "Price", {60 + 192, 300, pw - 120 - 200, 56}, "0",
                          {28, Rgb(0xE8A317), true, true, TextAlign::Left});

    // The two choices mirror each other: this one spans 30 to 210 and the other 230 to 410, with
    // 30 left at each edge. The buttons get empty texts because separate labels carry the caption
    // and the share.
    Button* half = TextButton(*panel, "SellHalf", {30, 390, 180, 130}, "button_green", "", 24);
    Label(half->gameObject(), "Caption", {0, 12, 180, 40}, "Sell", {30, {1, 1, 1, 1}, true, true});
    Label(half->gameObject(), "Share", {0, 60, 180, 40}, "50% back", {22, {1, 1, 1, 1}, false, true});
    Button* full = TextButton(*panel, "SellFull", {pw - 210, 390, 180, 130}, "button", "", 24);
    GameObject* video = Node(full->gameObject(), "Icon", 20, 18, 40, 34);
    AddImage(*video, "icon_video")->raycastTarget = false;
    Label(full->gameObject(), "Caption", {60, 12, 110, 40}, "Sell", {30, {1, 1, 1, 1}, true, true});
    Label(full->gameObject(), "Share", {0, 60, 180, 40}, "100% back", {22, {1, 1, 1, 1}, false, true});
    // The flag is what tells the two answers apart: false from the 50% button, true from the 100%
    // one.
    OnClick(half, dialog, [](SellManagerPopup& d) { d.Sell(false); });
    OnClick(full, dialog, [](SellManagerPopup& d) { d.Sell(true); });
    dialog->sellFullButton = &full->gameObject();
    AddPopupAnimator(*panel, root);
    root->SetActive(false);
    return dialog;
}

} // namespace

// Works from the outside in: holder, backdrop and panel, then the component, then the widgets
// stored in its fields. The station hooks are set last, so a seat can reach this screen only once
// it is complete.
void BuildManagerPopup(GameObject& canvas) {
    ManagerArt::Register();
    GameObject* holder = Fill(canvas, "ManagerPopup");
    GameObject* root = Backdrop(*holder, "Popup");
    GameObject* panel = Panel(*root, "Panel", kPw, kPh, "Managers");
    auto* popup = holder->AddComponent<ManagerPopup>();
    popup->targetPopup = root;
    Button* close = IconButton(*panel, "Close", {kPw - 58, 10, 46, 46}, "close_x");
    OnClick(close, popup, [](ManagerPopup& p) { p.Close(); });
    popup->titleText = Label(*panel, "Station", {24, 48, kPw - 48, 34}, "", {24, kInk, true, false});

    // (500 - 452) / 2 = 24, the left edge shared by the captions, the lists and the hire row.
    const float x = (kPw - kCardW) / 2;
    Label(*panel, "AssignedCaption", {x, 84, kCardW, 30}, "On duty",
          {22, kInk, true, false, TextAlign::Left});
    GameObject* assigned = Node(*panel, "Assigned", x, 116, kCardW, kCardH);
    AddImage(*assigned, "rounded_rect", Rgb(0xE9DCC6))->cornerRadius = 18;
    Label(*assigned, "Empty", {0, 0, kCardW, kCardH}, "No manager yet", {22, Rgb(0x9C8B78), false, false});
    // Added after the "No manager yet" label and as large as a card, so a manager's card covers
    // that text and nothing has to switch it on or off.
    popup->assignContent = Node(*assigned, "List", 0, 0, kCardW, kCardH);

    Label(*panel, "UnassignedCaption", {x, 252, kCardW, 30}, "Off duty",
          {22, kInk, true, false, TextAlign::Left});
    GameObject* unassigned = Node(*panel, "Unassigned", x, 284, kCardW, 404);
    AddImage(*unassigned, "rounded_rect", Rgb(0xE9DCC6))->cornerRadius = 18;
    GameObject* viewport = Node(*unassigned, "Viewport", 0, 0, kCardW, 404);
    // Sits on the list's direct parent, where CreateProfileItem looks for it to scroll back to the
    // top.
    auto* scroll = viewport->AddComponent<ScrollRect>();
    // Starts with no height, as Arrange sets it. Three cards need 388 of the 404 visible; a fourth
    // makes 520 and has to scroll.
    popup->unassignContent = Node(*viewport, "List", 0, 0, kCardW, 0);
    scroll->content = popup->unassignContent;

    // Hire for cash, and for an advert.
    Button* hire = TextButton(*panel, "Hire", {x, 706, 268, 100}, "button_green", "", 30);
    // The image is kept, not the button, because OnCashChange swaps its sprite to show whether the
    // price can be paid.
    popup->hireManagerButton = hire->gameObject().GetComponent<Image>();
    Label(hire->gameObject(), "Caption", {0, 6, 268, 40}, "Hire", {30, {1, 1, 1, 1}, true, true});
    GameObject* coin = Node(hire->gameObject(), "Coin", 46, 50, 38, 38);
    AddImage(*coin, "coin")->raycastTarget = false;
    popup->managerPriceText = Label(hire->gameObject(), "Price", {90, 46, 150, 46}, "0",
                                    {30, {1, 1, 1, 1}, true, true, TextAlign::Left});
    OnClick(hire, popup, [](ManagerPopup& p) { p.HireManager(false); });
    // Takes the rest of the row: it starts at 308, 16 after Hire ends, and is 168 wide, so it ends
    // at 476 like the lists above.
    Button* free = TextButton(*panel, "HireFree", {x + 284, 706, kCardW - 284, 100}, "button", "", 30);
    GameObject* video = Node(free->gameObject(), "Icon", (kCardW - 284 - 48) / 2, 10, 48, 40);
    AddImage(*video, "icon_video")->raycastTarget = false;
    Label(free->gameObject(), "Caption", {0, 50, kCardW - 284, 44}, "Free", {28, {1, 1, 1, 1}, true, true});
    OnClick(free, popup, [](ManagerPopup& p) { p.HireManager(true); });
    popup->hireSpecialButton = &free->gameObject();
    // Start, Open and OnCashChange decide when the hand shows; filling the first floor's seat
    // hides it.
    popup->tutorial_6 = Tutorial::MakeMarker(*panel, "Tutorial6", {x + 200, 760}, 0);

    // Only the recipe is stored here; cards are made later, when CreateProfileItem finds none free
    // in the pool.
    popup->managerItem.name = "Card";
    popup->managerItem.build = BuildCard;
    popup->sellManager = BuildSellDialog(canvas);
    AddPopupAnimator(*panel, root);
    root->SetActive(false);

    // The hooks are static and can outlive this screen, so they hold a Ref; once the popup is
    // destroyed, calling them does nothing.
    Ref<ManagerPopup> self(popup);
    KitchenController::showManagerProfile = [self](KitchenController& k) {
        if (ManagerPopup* p = self.get())
            p->Show(k);
    };
    ElevatorController::showManagerProfile = [self](ElevatorController& e) {
        if (ManagerPopup* p = self.get())
            p->Show(e);
    };
    RestaurantController::showManagerProfile = [self](RestaurantController& r) {
        if (ManagerPopup* p = self.get())
            p->Show(r);
    };
}
