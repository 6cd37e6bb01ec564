// The three level-up screens: the milestone bar on top, a table of what the station has and
// gains, the four step buttons, and the buy button with its price and the milestone diamonds.
#include "economy/elevator_controller.h"
#include "economy/kitchen_controller.h"
#include "economy/restaurant_controller.h"
#include "economy/upgrade_popup.h"
#include "platform/animator.h"
#include "platform/sprite_canvas.h"
#include "platform/ui.h"
#include "shell/shell_ui.h"

using namespace platform;
using namespace ShellUi;

namespace {

// Colour of the gain column, set apart from the ink used for the current values.
constexpr Color kGain = Rgb(0x2E9E3A);
// Panel width and height in pixels. The blocks inside derive their widths from kPw, so a 30 pixel
// margin on both sides leaves 440 for the milestone bar and the step buttons.
constexpr float kPw = 500, kPh = 700;

// One line of the stats table. The name becomes the row's object name, the caption is what the
// player reads, and the kind is copied into the popup's Stat. The order of the rows is also the
// order of popup->stats.
struct Row {
    const char* name;
    const char* caption;
    UpgradePopup::StatKind kind;
};

// Adds a click handler that holds the popup through a Ref and looks it up at the moment of the
// click, so a click that comes after the popup is gone does nothing. The handler is copied into
// the listener, so whatever it captures must still be valid after the builder returns.
template <class P, class F> void OnClick(Button* button, P* popup, F&& f) {
    Ref<P> self(popup);
    button->AddListener(popup, [self, f] {
        if (P* p = self.get())
            f(*p);
    });
}

// Builds one popup from top to bottom and stores the parts that change later in the component's
// fields. P has to offer those fields as well as Close, SelectUpgradeStep and Upgrade. The popup
// comes back hidden.
template <class P>
P* BuildOne(GameObject& canvas, const char* name, const char* title, const std::vector<Row>& rows) {
    GameObject* holder = Fill(canvas, name);
    GameObject* root = Backdrop(*holder, "Popup");
    GameObject* panel = Panel(*root, "Panel", kPw, kPh, title);
    // The component sits on the holder, while popup->popup is the backdrop below it. Hiding the
    // backdrop therefore leaves the object that carries the component switched on.
    auto* popup = holder->AddComponent<P>();
    popup->popup = root;
    // Relies on Panel making a child at exactly this path; the result is used without a check.
    popup->title = panel->Find("Ribbon/Title")->GetComponent<Text>();
    Button* close = IconButton(*panel, "Close", {kPw - 58, 10, 46, 46}, "close_x");
    OnClick(close, popup, [](P& p) { p.Close(); });

    // Milestones: the level now, the next milestone and the bar towards it.
    GameObject* level = Node(*panel, "Level", 30, 58, kPw - 60, 76);
    popup->currentLevel =
        Label(*level, "Current", {0, 0, 170, 36}, "Level 1", {28, kInk, true, false, TextAlign::Left});
    popup->nextLevel =
        Label(*level, "Next", {150, 0, kPw - 210, 36}, "", {20, kInk, false, false, TextAlign::Right});
    GameObject* bar = Node(*level, "Bar", 0, 42, kPw - 60, 26);
    AddImage(*bar, "rounded_rect", Rgb(0xD9CBB5))->cornerRadius = 13;
    // Both fills cover the same 440 by 26 rectangle and are cut horizontally. The pale one is made
    // first, so with siblings drawn in order of creation the strong one lies over it.
    GameObject* nextFill = Node(*bar, "Next", 0, 0, kPw - 60, 26);
    popup->nextLevelFill = AddImage(*nextFill, "rounded_rect", Rgb(0xB6E39A));
    popup->nextLevelFill->cornerRadius = 13;
    popup->nextLevelFill->fill = FillMethod::Horizontal;
    GameObject* curFill = Node(*bar, "Current", 0, 0, kPw - 60, 26);
    popup->currentLevelFill = AddImage(*curFill, "rounded_rect", Rgb(0x47B53A));
    popup->currentLevelFill->cornerRadius = 13;
    popup->currentLevelFill->fill = FillMethod::Horizontal;
    for (Image* i : {popup->nextLevelFill, popup->currentLevelFill})
        i->raycastTarget = false;

    // What the station has and what the chosen step adds.
    GameObject* stats = Node(*panel, "Stats", 24, 146, kPw - 48, 300);
    // Rows are 56 high with 4 between them, so five rows end at 5 * 60 - 4 = 296, just inside the
    // 300 of the table. A sixth would run into the step buttons.
    const float rh = 56;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        GameObject* row = Node(*stats, rows[i].name, 0, static_cast<float>(i) * (rh + 4), kPw - 48, rh);
        AddImage(*row, "rounded_rect", i % 2 ? Rgb(0xF6EBD9) : Rgb(0xEFE0C8))->cornerRadius = 12;
        Label(*row, "Caption", {14, 0, 190, rh}, rows[i].caption, {20, kInk, false, false, TextAlign::Left});
        UpgradePopup::Stat s;
        s.kind = rows[i].kind;
        s.current = Label(*row, "Current", {200, 0, 120, rh}, "0", {22, kInk, true, false, TextAlign::Right});
        // The gain column is 452 - 338 = 114 wide and ends at 440, which leaves 12 pixels to the
        // row's right edge. It starts empty because no gain is known yet.
        s.next =
            Label(*row, "Next", {326, 0, kPw - 48 - 338, rh}, "", {22, kGain, true, false, TextAlign::Right});
        popup->stats.push_back(s);
    }

    // The steps, and the marker under the chosen one.
    GameObject* steps = Node(*panel, "Steps", 30, 456, kPw - 60, 70);
    // The four buttons share the width evenly: (440 - 392) / 3 gives a gap of 16, so they start at
    // 0, 114, 228 and 342 and the last one ends at 440.
    const float bw = 98, gap = (kPw - 60 - 4 * bw) / 3;
    GameObject* handle = Node(*steps, "Handle", 0, 58, bw, 10);
    AddImage(*handle, "rounded_rect", Rgb(0xFFC62E))->cornerRadius = 5;
    handle->GetComponent<Image>()->raycastTarget = false;
    popup->handle = handle;
    // The value is what SelectUpgradeStep receives; 0 marks the Max button, as it has no fixed
    // number of levels.
    const struct {
        const char* name;
        const char* caption;
        int value;
    } stepList[] = {{"Step1", "x1", 1}, {"Step10", "x10", 10}, {"Step50", "x50", 50}, {"StepMax", "Max", 0}};
    for (int i = 0; i < 4; ++i) {
        Button* b = TextButton(*steps, stepList[i].name, {static_cast<float>(i) * (bw + gap), 0, bw, 54},
                               "button", stepList[i].caption, 26);
        // Copied out of the table so that the handler captures a plain number; the table and the
        // loop index no longer exist when the click comes.
        const int value = stepList[i].value;
        OnClick(b, popup, [value](P& p) { p.SelectUpgradeStep(value); });
        popup->selection.push_back(&b->gameObject());
    }
    // The marker starts under the first button, which agrees with the "Level Up x1" text below.
    handle->localPosition.x = popup->selection[0]->localPosition.x;

    popup->levelNumber =
        Label(*panel, "LevelNumber", {30, 536, kPw - 60, 40}, "Level Up x1", {28, kInk, true, false});
    // Shifted 30 left of the middle to make room for the diamonds: the button spans 80 to 360 and
    // the bonus plate begins at 382.
    Button* buy = TextButton(*panel, "Upgrade", {(kPw - 280) / 2 - 30, 584, 280, 92}, "button_green", "", 30);
    // The popup keeps the button's picture here, not the Button itself.
    popup->upgradeButton = buy->gameObject().GetComponent<Image>();
    GameObject* coin = Node(buy->gameObject(), "Coin", 26, 22, 46, 46);
    AddImage(*coin, "coin")->raycastTarget = false;
    popup->upgradePrice = Label(buy->gameObject(), "Price", {76, 0, 190, 88}, "0",
                                {36, {1, 1, 1, 1}, true, true, TextAlign::Center});
    OnClick(buy, popup, [](P& p) { p.Upgrade(); });

    // Diamonds for the milestones the step passes.
    GameObject* bonus = Node(*panel, "Bonus", kPw - 118, 600, 96, 60);
    AddImage(*bonus, "rounded_rect", Rgb(0x0B1A4A, 0.75f))->cornerRadius = 18;
    GameObject* gem = Node(*bonus, "Icon", 8, 12, 36, 36);
    AddImage(*gem, "diamond")->raycastTarget = false;
    popup->bonusDiamond =
        Label(*bonus, "Value", {44, 0, 48, 60}, "+0", {24, {1, 1, 1, 1}, true, false, TextAlign::Left});
    // Starts hidden. The popup is handed the value label but not this plate, which is the label's
    // parent.
    bonus->SetActive(false);

    AddPopupAnimator(*panel, root);
    root->SetActive(false);
    return popup;
}

} // namespace

// Builds the three popups and then sets the static hooks through which the stations open them. A
// second call would build another set and point the hooks at that one.
void BuildUpgradePopups(GameObject& canvas) {
    using K = UpgradePopup::StatKind;
    auto* kitchen = BuildOne<KitchenPopup>(canvas, "KitchenPopup", "Kitchen",
                                           {{"Total", "Total Extraction", K::PerSecond},
                                            {"Cooks", "Cooks", K::Count},
                                            {"Capacity", "Load per Cook", K::Cash},
                                            {"Working", "Cooking Speed", K::PerSecond},
                                            {"Speed", "Walking Speed", K::Speed}});
    auto* elevator = BuildOne<ElevatorPopup>(canvas, "ElevatorPopup", "Elevator",
                                             {{"Total", "Total Transportation", K::PerSecond},
                                              {"Load", "Load", K::Cash},
                                              {"Loading", "Loading Speed", K::PerSecond},
                                              {"Speed", "Movement Speed", K::Speed}});
    auto* restaurant = BuildOne<RestaurantPopup>(canvas, "RestaurantPopup", "Restaurant",
                                                 {{"Total", "Total Transportation", K::PerSecond},
                                                  {"Waiters", "Waiters", K::Count},
                                                  {"LoadPerWaiter", "Load per Waiter", K::Cash},
                                                  {"Loading", "Loading Speed", K::PerSecond},
                                                  {"Speed", "Walking Speed", K::Speed}});
    // The hooks are static and can outlive the canvas, so they hold a Ref and do nothing once the
    // popup is gone.
    Ref<KitchenPopup> k(kitchen);
    // The kitchen popup gets its floor as an argument of Show. The other two have their station
    // field set first and then call Show without one, so that order must stay.
    KitchenController::showKitchenProperties = [k](KitchenController& floor) {
        if (KitchenPopup* p = k.get())
            p->Show(floor);
    };
    Ref<ElevatorPopup> e(elevator);
    ElevatorController::showElevatorProperties = [e](ElevatorController& station) {
        if (ElevatorPopup* p = e.get()) {
            p->elevatorController = &station;
            p->Show();
        }
    };
    Ref<RestaurantPopup> r(restaurant);
    RestaurantController::showRestaurantProperties = [r](RestaurantController& station) {
        if (RestaurantPopup* p = r.get()) {
            p->restaurantController = &station;
            p->Show();
        }
    };
}
