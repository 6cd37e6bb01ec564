#include "rewards/shop_sprites.h"

#include <array>
#include <vector>

#include "platform/sprites.h"

namespace {

using platform::Color;
using platform::Paint;
using platform::Rect;
using platform::Rgb;
using platform::SpriteCanvas;
using platform::Vec2;

constexpr Color kEdge = Rgb(0x3B2A22);

struct Frame : platform::IconFrame {
    explicit Frame(const SpriteCanvas& c) : IconFrame(c, 0.06f) {}
};

// A shop front: a green disc behind a counter with a window, under a red and white awning.
void DrawStall(SpriteCanvas& c) {
    Frame f(c);
    const float e = f.Edge();
    const Vec2 o = f.P(0.5f, 0.5f);
    const float r = f.L(0.5f) - 0.5f;
    c.FillCircle(o, r, kEdge);
    c.FillCircle(o, r - e, Paint::Radial(f.P(0.4f, 0.35f), r * 1.1f, Rgb(0x8EE07A), Rgb(0x2E9E3A)));
    // The front with its window and door.
    const Rect front = f.R(0.22f, 0.40f, 0.78f, 0.80f);
    c.FillRect(platform::Grow(front, e), kEdge);
    c.FillRect(front, Rgb(0xFFF1D6));
    c.FillRect(f.R(0.28f, 0.48f, 0.50f, 0.66f), Rgb(0x8FD3F5));
    c.FillRect(f.R(0.56f, 0.50f, 0.72f, 0.80f), Rgb(0xB8704E));
    // The awning: five scallops, red and white in turn.
    const Rect band = f.R(0.16f, 0.24f, 0.84f, 0.40f);
    c.FillRoundedRect(platform::Grow(band, e), f.L(0.03f) + e, kEdge);
    const float w = band.w / 5;
    for (int i = 0; i < 5; ++i) {
        const Color col = i % 2 == 0 ? Rgb(0xE2403A) : Rgb(0xFFFFFF);
        c.FillRect({band.x + w * static_cast<float>(i), band.y, w, band.h}, col);
        c.FillCircle({band.x + w * (static_cast<float>(i) + 0.5f), band.y + band.h}, w / 2, col);
    }
}

// A satchel: a brown bag with a strap and a flap carrying a lightning bolt.
void DrawBag(SpriteCanvas& c) {
    Frame f(c);
    const float e = f.Edge();
    c.Line(f.P(0.30f, 0.30f), f.P(0.50f, 0.10f), f.L(0.07f), kEdge);
    c.Line(f.P(0.50f, 0.10f), f.P(0.70f, 0.30f), f.L(0.07f), kEdge);
    const Rect bag = f.R(0.14f, 0.28f, 0.86f, 0.90f);
    c.FillRoundedRect(platform::Grow(bag, e), f.L(0.12f) + e, kEdge);
    c.FillRoundedRect(bag, f.L(0.12f), Paint::Vertical(bag.y, Rgb(0xD08A4E), bag.y + bag.h, Rgb(0x9A5A2E)));
    const Rect flap = f.R(0.14f, 0.28f, 0.86f, 0.56f);
    c.FillRoundedRect(flap, f.L(0.1f), Rgb(0xB8703E));
    c.FillRect({flap.x, flap.y + flap.h - e, flap.w, e}, kEdge);
    std::vector<Vec2> bolt{f.P(0.54f, 0.32f), f.P(0.40f, 0.52f), f.P(0.50f, 0.52f),
                           f.P(0.45f, 0.70f), f.P(0.62f, 0.46f), f.P(0.52f, 0.46f)};
    c.FillPolygon(bolt, kEdge, e * 0.8f);
    c.FillPolygon(bolt, Rgb(0xFFE066));
}

} // namespace

void RegisterShopSprites() {
    static bool done = false;
    if (done)
        return;
    done = true;
    platform::RegisterSprite("shop_stall", DrawStall);
    platform::RegisterSprite("item_bag", DrawBag);
}
