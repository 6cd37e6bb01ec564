// What stands under the last kitchen floor: the purchase of the next floor, or the barrier wall in
// one of its three states (locked, being removed, removed and waiting for the player).
#include "rewards/barrier_view.h"

#include "platform/sprite_canvas.h"
#include "platform/ui.h"
#include "rewards/barrier_controller.h"
#include "rewards/reward_sprites.h"
#include "shell/shell_ui.h"

using namespace platform;
using namespace ShellUi;

namespace {

// Opaque white, used for the titles, captions and values, and for the time left drawn over the
// progress bar.
constexpr Color kWhite{1, 1, 1, 1};

// Runs f on the controller when the button is pressed. The listener captures a Ref instead of the
// raw pointer and tests it at each press, so a press that comes after the controller is gone does
// nothing.
template <class F> void OnClick(Button* button, BarrierController* barrier, F&& f) {
    Ref<BarrierController> self(barrier);
    button->AddListener(barrier, [self, f] {
        if (BarrierController* b = self.get())
            f(*b);
    });
}

// A button whose face carries an icon and a value next to it (a price or a time).
struct PriceButton {
    Button* button;
    // The Image on the button's own object. It is handed to the controller, which needs it to
    // change the sprite when the price becomes affordable or stops being so.
    Image* face;
    Text* value;
};
PriceButton MakePriceButton(GameObject& parent, std::string name, Rect rect, std::string face,
                            std::string icon, std::string_view caption, int valueSize = 30) {
    Button* b = IconButton(parent, std::move(name), rect, std::move(face));
    GameObject& o = b->gameObject();
    b->disabledSprite = "button_grey";
    const bool captioned = !caption.empty();
    const float top = captioned ? rect.h * 0.42f : 0;
    if (captioned)
        Label(o, "Caption", {6, 4, rect.w - 12, rect.h * 0.40f}, caption, {22, kWhite, true, true});
    const float body = rect.h * 0.9f - top;
    const float iconSize = std::min(body - 8, 44.0f);
    GameObject* pic = Node(o, "Icon", 14, top + (body - iconSize) / 2, iconSize, iconSize);
    AddImage(*pic, std::move(icon));
    Text* value = Label(o, "Value", {18 + iconSize, top, rect.w - 26 - iconSize, body}, "",
                        {valueSize, kWhite, true, true, TextAlign::Left});
    // Keeps a long price or time on one line beside the icon.
    value->wrap = false;
    return {b, o.GetComponent<Image>(), value};
}

// Keeps the purchase row centred: the cash button alone in the middle, or the two side by side
// once the diamond price is offered.
struct PurchaseRow : Behaviour {
    GameObject* cash = nullptr;
    GameObject* diamond = nullptr;
    GameObject* pointer = nullptr;
    float width = 0, gap = 0;
    // Follows the diamond button's active flag frame by frame, so code that shows or hides it
    // needs no layout call. Positions are centres measured from the middle of the row. With width
    // 540, cash 260, diamond 150 and gap 14 the pair is 424 wide and starts at 58, which puts the
    // cash centre at 58 - 270 + 130 = -82; alone it starts at 140 and the centre is 0.
    void Update(float) override {
        const bool both = diamond->ActiveSelf();
        const float total = cash->size.x + (both ? gap + diamond->size.x : 0);
        const float x = (width - total) / 2;
        Vec3 at = cash->localPosition;
        at.x = x - width / 2 + cash->size.x / 2;
        if (at.x == cash->localPosition.x)
            return;
        // Diamond and pointer move by the same distance as the cash button, which keeps the gap
        // and the pointer's offset. The diamond button is moved even while hidden, so it stands in
        // the right place when it returns.
        const float dx = at.x - cash->localPosition.x;
        cash->localPosition = at;
        diamond->localPosition.x += dx;
        pointer->localPosition.x += dx;
    }
};

} // namespace

BarrierController* BuildBarrier(GameObject& container, float width, float height) {
    RegisterRewardSprites();
    const float w = width, h = height;
    GameObject* root = container.CreateChild("Barrier");
    root->pivot = {0, 0};
    root->size = {w, h};
    // The controller exists before its views do: its view pointers are null until the assignments
    // below fill them in.
    auto* barrier = root->AddComponent<BarrierController>();
    barrier->buttonEnableSprite = "button_green";
    barrier->buttonDisableSprite = "button_grey";

    // The purchase of the next floor: an empty lot with the two prices.
    GameObject* enable = Node(*root, "Enable", 0, 0, w, h);
    GameObject* lot = Node(*enable, "Lot", 12, 10, w - 24, h - 20);
    AddImage(*lot, "rounded_rect", {0.30f, 0.22f, 0.18f, 0.92f})->cornerRadius = 22;
    Label(*enable, "Title", {20, 18, w - 40, 44}, "Open a new kitchen", {30, kWhite, true, true});
    // The cash price in front, the diamond price (once there is idle income) beside it.
    const float cw = 260, dw = 150, gap = 14, bh = 92, by = 72;
    // The left edge of the centred pair, 58 at the default width. PurchaseRow arrives at the same
    // place while both buttons are shown, so the two formulas must change together.
    const float cx = (w - cw - gap - dw) / 2;
    PriceButton cash = MakePriceButton(*enable, "UnlockCash", {cx, by, cw, bh}, "button_green", "coin", "");
    // Six pixels lower and twelve shorter than the cash button, so both share one horizontal
    // centre line.
    PriceButton gem = MakePriceButton(*enable, "UnlockDiamond", {cx + cw + gap, by + 6, dw, bh - 12},
                                      "button", "diamond", "", 28);
    // How long the cash takes to reach the price, under the cash button, while it does not.
    Text* floorEta = Label(cash.button->gameObject(), "Eta", {0, bh + 2, cw, 28}, "",
                           {22, {1, 0.86f, 0.45f, 1}, true, true});
    // The label is a child of the cash button and so travels with it when PurchaseRow shifts the
    // row.
    floorEta->gameObject().SetActive(false);
    barrier->floorEtaText = floorEta;
    GameObject* pointer = Node(*enable, "Tutorial", cx - 40, by + 34, 72, 72);
    // The hand overlaps the first 32 pixels of the cash button; without this it would catch the
    // presses meant for the button.
    AddImage(*pointer, "hand_pointer")->raycastTarget = false;
    pointer->rotation = 90;
    barrier->barrierEnabled = enable;
    barrier->unlockCashButton = cash.face;
    barrier->kitchenPriceCashText = cash.value;
    barrier->unlockButtonDiamond = &gem.button->gameObject();
    barrier->kitchenPriceDiamondText = gem.value;
    barrier->tutorial_1 = pointer;
    auto* row = enable->AddComponent<PurchaseRow>();
    row->cash = &cash.button->gameObject();
    row->diamond = &gem.button->gameObject();
    row->pointer = pointer;
    row->width = w;
    row->gap = gap;
    OnClick(cash.button, barrier, [](BarrierController& b) { b.UnlockKitchenWithCoin(); });
    OnClick(gem.button, barrier, [](BarrierController& b) { b.UnlockKitchenWithDiamond(); });

    // The barrier: a wall with a sign that carries the state's content.
    GameObject* disable = Node(*root, "Disable", 0, 0, w, h);
    barrier->barrierDisable = disable;
    GameObject* wall = Node(*disable, "Wall", 0, 4, w, h - 8);
    AddImage(*wall, "barrier_wall");
    GameObject* sign = Node(*disable, "Sign", 24, 30, w - 48, h - 60);
    AddImage(*sign, "rounded_rect", {0.10f, 0.07f, 0.06f, 0.80f})->cornerRadius = 20;
    // The sign's inner size, 492 by 140 at the default size. The three state views below are laid
    // out against it.
    const float sw = w - 48, sh = h - 60;

    // Locked, Process and Unlocked cover the same area of the sign, so one at most should be
    // active. Locked is left on here, the other two are switched off once built.
    GameObject* locked = Node(*sign, "Locked", 0, 0, sw, sh);
    GameObject* lock = Node(*locked, "Lock", 16, (sh - 62) / 2, 62, 62);
    AddImage(*lock, "lock");
    Label(*locked, "Title", {88, 12, 200, 44}, "Barrier", {32, kWhite, true, true, TextAlign::Left});
    GameObject* clock = Node(*locked, "Clock", 88, 66, 30, 30);
    AddImage(*clock, "icon_clock");
    barrier->processTimeText = Label(*locked, "Time", {124, 60, 150, 42}, "",
                                     {28, {1, 0.86f, 0.45f, 1}, true, true, TextAlign::Left});
    PriceButton start = MakePriceButton(*locked, "Start", {sw - 206, (sh - 104) / 2, 196, 104},
                                        "button_green", "coin", "Remove", 28);
    Text* barrierEta = Label(*locked, "Eta", {88, 100, 200, 30}, "",
                             {22, {1, 0.86f, 0.45f, 1}, true, true, TextAlign::Left});
    barrierEta->gameObject().SetActive(false);
    barrier->barrierEtaText = barrierEta;
    barrier->lockedContent = locked;
    barrier->barrierPriceText = start.value;
    barrier->unlockButtonImage = start.face;
    OnClick(start.button, barrier, [](BarrierController& b) { b.StartProcess(); });

    GameObject* process = Node(*sign, "Process", 0, 0, sw, sh);
    GameObject* bar = Node(*process, "Bar", 16, 10, sw - 32, 40);
    AddImage(*bar, "bar_bg");
    // Inset by 4 pixels on each side, so the background stays visible as a frame around the fill.
    GameObject* fill = Node(*bar, "Fill", 4, 4, sw - 40, 32);
    Image* fillImage = AddImage(*fill, "bar_fill", Rgb(0xF7A325));
    fillImage->fill = FillMethod::Horizontal;
    barrier->processFillBar = fillImage;
    barrier->remainingText = Label(*bar, "Remaining", {0, 0, sw - 32, 40}, "", {26, kWhite, true, true});
    // Two equal buttons with margins of 16 at the left, between them and at the right: 492 - 48
    // leaves 222 for each.
    const float half = (sw - 48) / 2;
    PriceButton reduce =
        MakePriceButton(*process, "Reduce", {16, 60, half, sh - 70}, "button", "icon_video", "");
    PriceButton finish =
        MakePriceButton(*process, "Finish", {32 + half, 60, half, sh - 70}, "button", "diamond", "");
    barrier->processContent = process;
    barrier->reduceTimeText = reduce.value;
    barrier->diamondText = finish.value;
    OnClick(reduce.button, barrier, [](BarrierController& b) { b.ReduceProcess(); });
    OnClick(finish.button, barrier, [](BarrierController& b) { b.UnlockBarrierWithDiamond(); });
    process->SetActive(false);

    GameObject* done = Node(*sign, "Unlocked", 0, 0, sw, sh);
    Label(*done, "Title", {16, 6, sw - 32, 48}, "The barrier is down!", {30, kWhite, true, true});
    Button* confirm =
        TextButton(*done, "Confirm", {(sw - 220) / 2, 58, 220, sh - 68}, "button_green", "Open", 32);
    barrier->unlocked = done;
    OnClick(confirm, barrier, [](BarrierController& b) { b.UnlockBarrierFinal(); });
    done->SetActive(false);

    // Leaves the purchase view as the one showing until the controller decides otherwise.
    disable->SetActive(false);
    return barrier;
}
