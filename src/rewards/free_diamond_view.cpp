/*
 * Builds the free diamond corner of the bottom bar: two round buttons in one spot, one for the
 * daily gift and one for the advert reward. BuildFreeDiamonds registers the two icons drawn here,
 * creates the advert interface, lays out the buttons and hands their parts to a GetFreeCoin
 * component, which it returns. From then on that component handles the clicks and holds the
 * widgets that change. The icons are described in fractions of their frame, so they follow the
 * size of the canvas they are drawn on.
 */
#include "rewards/free_diamond_view.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/engine.h"
#include "platform/sprites.h"
#include "platform/ui.h"
#include "rewards/ads_control.h"
#include "rewards/get_free_coin.h"
#include "state/data_manager.h"

using namespace platform;

namespace {

constexpr Color kEdge = Rgb(0x3B2A22);

// Fixes the second frame setting in one place, so both icons are drawn with the same one.
struct Frame : platform::IconFrame {
    explicit Frame(const platform::SpriteCanvas& c) : IconFrame(c, 0.055f) {}
};

using platform::Grow;

// A wrapped present with a bow: the daily gift.
void DrawGiftBox(SpriteCanvas& c) {
    Frame f(c);
    const float e = f.Edge();
    const Rect box = f.R(0.16f, 0.42f, 0.84f, 0.92f);
    const Rect lid = f.R(0.10f, 0.30f, 0.90f, 0.46f);
    // Bow loops behind the lid.
    for (float u : {0.34f, 0.66f}) {
        // Shapes are painted back to front and mostly twice: first larger by e in the dark edge
        // colour, then at their real size, which leaves an outline e wide.
        c.FillEllipse(f.P(u, 0.22f), {f.L(0.17f) + e, f.L(0.11f) + e}, kEdge);
        c.FillEllipse(f.P(u, 0.22f), {f.L(0.17f), f.L(0.11f)}, Rgb(0xFFD43B));
        c.FillEllipse(f.P(u, 0.22f), {f.L(0.07f), f.L(0.045f)}, Rgb(0xE0A800));
    }
    // The corner radius grows by e along with the box; with the old radius the outline would be
    // uneven at the corners.
    c.FillRoundedRect(Grow(box, e), f.L(0.05f) + e, kEdge);
    // The gradient runs between canvas positions, so it is given the box's own top and bottom and
    // not 0 and its height.
    c.FillRoundedRect(box, f.L(0.05f), Paint::Vertical(box.y, Rgb(0xFF5D6C), box.y + box.h, Rgb(0xC92A45)));
    c.FillRoundedRect(Grow(lid, e), f.L(0.05f) + e, kEdge);
    c.FillRoundedRect(lid, f.L(0.05f), Paint::Vertical(lid.y, Rgb(0xFF8090), lid.y + lid.h, Rgb(0xE23E57)));
    // Ribbon down the middle.
    const Rect band = f.R(0.43f, 0.30f, 0.57f, 0.92f);
    // Painted after box and lid so that it crosses both. The strip over its right 40 percent gives
    // the ribbon a shaded side.
    c.FillRect(band, Rgb(0xFFD43B));
    c.FillRect({band.x + band.w * 0.6f, band.y, band.w * 0.4f, band.h}, Rgb(0xE8B416));
    // The knot comes after the ribbon and covers its upper end, where the two bow loops meet.
    c.FillCircle(f.P(0.5f, 0.27f), f.L(0.075f) + e, kEdge);
    c.FillCircle(f.P(0.5f, 0.27f), f.L(0.075f), Rgb(0xFFE066));
    c.FillRoundedRect(f.R(0.22f, 0.33f, 0.40f, 0.37f), f.L(0.02f), Rgb(0xFFFFFF, 0.45f));
}

// A little screen with a play sign: watch an advert.
void DrawAdPlay(SpriteCanvas& c) {
    Frame f(c);
    const float e = f.Edge();
    const Rect screen = f.R(0.08f, 0.18f, 0.92f, 0.78f);
    c.FillRoundedRect(Grow(screen, e), f.L(0.1f) + e, kEdge);
    c.FillRoundedRect(screen, f.L(0.1f),
                      Paint::Vertical(screen.y, Rgb(0x9F7BFF), screen.y + screen.h, Rgb(0x5B3CC4)));
    // A gloss on the upper part of the screen, inset by e and fading from 35 percent white to
    // nothing at 40 percent of the height.
    c.FillRoundedRect(
        {screen.x + e, screen.y + e, screen.w - 2 * e, screen.h * 0.4f}, f.L(0.08f),
        Paint::Vertical(screen.y, Rgb(0xFFFFFF, 0.35f), screen.y + screen.h * 0.4f, Rgb(0xFFFFFF, 0)));
    std::array<Vec2, 3> play{f.P(0.40f, 0.32f), f.P(0.68f, 0.48f), f.P(0.40f, 0.64f)};
    c.FillPolygon(play, kEdge, e * 0.8f);
    c.FillPolygon(play, Rgb(0xFFFFFF));
    // The stand.
    c.FillRoundedRect(f.R(0.40f, 0.80f, 0.60f, 0.88f), f.L(0.03f), kEdge);
}

// The names need registering once per run, so later builds return at the flag.
void RegisterSpritesOnce() {
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterSprite("gift_box", DrawGiftBox);
    RegisterSprite("ad_play", DrawAdPlay);
}

GameObject* Node(GameObject& parent, std::string name, Rect r) {
    GameObject* o = parent.CreateChild(std::move(name));
    o->Place(r.x, r.y, r.w, r.h);
    return o;
}

Image* Picture(GameObject& parent, std::string name, Rect r, std::string sprite, Color color = {1, 1, 1, 1}) {
    auto* img = Node(parent, std::move(name), r)->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    return img;
}

Text* Label(GameObject& parent, std::string name, Rect r, std::string text, int size) {
    auto* t = Node(parent, std::move(name), r)->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->bold = true;
    t->outline = true;
    return t;
}

// A round button: a rimmed disc with an icon and a caption plate across its foot.
GameObject* RoundButton(GameObject& parent, std::string name, Rect r, Color disc, std::string icon) {
    GameObject* b = Node(parent, std::move(name), r);
    // The rim is the button object's own image at full size. The disc is a child inset by 4 on
    // each side, and what stays uncovered is the visible ring.
    auto* rim = b->AddComponent<Image>();
    rim->sprite = "circle";
    rim->color = {0.23f, 0.16f, 0.13f, 1};
    b->AddComponent<Button>();
    Picture(*b, "Disc", {4, 4, r.w - 8, r.h - 8}, "circle", disc);
    // Sits above the centre to leave the foot free: on a button of 84 the icon spans about 7 to 64
    // from the top, just reaching the caption plates that start at 62.
    Picture(*b, "Icon", {r.w * 0.16f, r.h * 0.08f, r.w * 0.68f, r.h * 0.68f}, std::move(icon));
    return b;
}

} // namespace

GetFreeCoin* BuildFreeDiamonds(GameObject& canvas) {
    RegisterSpritesOnce();
    Engine& engine = canvas.engine();

    // The advert interface first: everything that plays adverts reaches it through its instance.
    GameObject* ads = engine.CreateObject("AdsControl");
    ads->AddComponent<AdsControl>();

    // On the bar under the building, right of the fixed buttons: over the building it would lie on
    // some floor's level button whenever the building is scrolled.
    const float w = canvas.size.x > 0 ? canvas.size.x : 540;
    const float h = canvas.size.y > 0 ? canvas.size.y : 960;
    // On a canvas of 540 by 960 this is the spot at 436, 866: 12 from the right edge and flush
    // with the bottom.
    GameObject* root = Node(canvas, "FreeDiamond", {w - 104, h - 94, 92, 94});

    // Today's gift.
    GameObject* gift = RoundButton(*root, "Gift", {4, 0, 84, 84}, Rgb(0xFFB648), "gift_box");
    // Reaches 8 below the round button, down to 92, which still fits the root's height of 94.
    GameObject* giftCaption = Node(*gift, "Caption", {2, 62, 80, 30});
    auto* giftPlate = giftCaption->AddComponent<Image>();
    giftPlate->sprite = "rounded_rect";
    giftPlate->color = Rgb(0x2FA84F);
    giftPlate->cornerRadius = 12;
    Label(*giftCaption, "Text", {0, 0, 80, 30}, "FREE", 20);
    // Overhangs the button by 6 on the right and 2 at the top, so it reads as a mark on the
    // corner.
    GameObject* badge = Node(*gift, "Badge", {60, -2, 30, 30});
    auto* dot = badge->AddComponent<Image>();
    dot->sprite = "circle";
    dot->color = Rgb(0xE2403A);
    Label(*badge, "Text", {0, 0, 30, 30}, "!", 20);

    // Diamonds for an advert.
    GameObject* watch = RoundButton(*root, "WatchAds", {4, 0, 84, 84}, Rgb(0xE4D9FF), "ad_play");
    GameObject* label = Node(*watch, "Label", {2, 62, 80, 30});
    auto* plate = label->AddComponent<Image>();
    plate->sprite = "rounded_rect";
    plate->color = Rgb(0x6A45D8);
    plate->cornerRadius = 12;
    // The amount is read once while building; a later change of the configuration does not reach
    // this label.
    const std::string bonus = "+" + std::to_string(GameConfiguration().freeCash.diamondBonus);
    Label(*label, "Text", {4, 0, 48, 30}, bonus, 20)->align = TextAlign::Right;
    Picture(*label, "Diamond", {52, 4, 22, 22}, "diamond");
    // Shares the strip at the button's foot with the reward label and is wider, 100 against 80.
    // The two are handed over separately so that one can replace the other.
    Text* remaining = Label(*watch, "Remaining", {-8, 62, 100, 30}, "", 18);
    auto* pill = remaining->gameObject().AddComponent<Image>();
    pill->sprite = "rounded_rect";
    pill->color = {0.10f, 0.08f, 0.14f, 0.88f};
    pill->cornerRadius = 12;
    // The pill sticks out 8 on both sides of the button and must not take presses itself.
    pill->raycastTarget = false;

    // Placed on the root, which stays active while the two buttons below it are switched on and
    // off. It is added after the widgets exist, so its fields can be filled at once.
    auto* coin = root->AddComponent<GetFreeCoin>();
    coin->freeCashButton = gift;
    coin->watchAdsButton = watch;
    coin->watchAdsLabel = label;
    coin->watchAdsRemaining = remaining;
    coin->notification = {badge};
    // The listener holds a plain pointer. That relies on the component sitting on the parent of
    // both buttons, and it is also named as the listener's owner.
    gift->GetComponent<Button>()->AddListener(coin, [coin] { coin->GetFreeCash(); });
    watch->GetComponent<Button>()->AddListener(coin, [coin] { coin->WatchAdsFreeCash(); });
    // Until the first check has run, the record's own state is what shows.
    watch->SetActive(false);
    remaining->gameObject().SetActive(false);
    return coin;
}
