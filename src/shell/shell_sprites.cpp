/*
 * Paints the shell's pictures in code and hands each painter to the default sprite registry under
 * a name. An icon painter maps fractions of its picture to canvas points and lengths through a
 * Frame, so the icon scales with the canvas, while the ribbon and the loading background stretch
 * over the canvas bounds. Later fills cover earlier ones, so the order of the calls is the
 * layering: a dark, slightly larger shape goes down first and the coloured one on top leaves its
 * rim showing as the outline.
 */
#include "shell/shell_sprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/sprites.h"

namespace {

using platform::Color;
using platform::Paint;
using platform::Rect;
using platform::Rgb;
using platform::SpriteCanvas;
using platform::Vec2;

constexpr float kPi = 3.14159265358979f;
constexpr Color kEdge = Rgb(0x3B2A22);
constexpr Color kWhite = Rgb(0xFFFFFF);
constexpr Color kOffGrey = Rgb(0xD9D6D2);
constexpr Color kRed = Rgb(0xE2403A);

// Gives the icons here one shared frame setting, so two frames built from the same canvas agree.
// The "off" icons rely on this: Notes or Speaker uses its own frame, and the strike placed through
// a second one still lines up.
struct Frame : platform::IconFrame {
    explicit Frame(const platform::SpriteCanvas& c) : IconFrame(c, 0.055f) {}
};

using platform::Grow;

// Painted in greys only, because the image's colour tints it. On a 360 by 72 canvas the band is
// 61.92 high, each tail is 43.2 wide (0.12 of the width, below the 55.7 limit), and the band
// between them is 273.6 wide. The tail shapes run on to 1.4 times that width, so they tuck under
// the band without a gap.
void DrawRibbon(SpriteCanvas& c) {
    const Rect all = c.Bounds();
    const float h = all.h * 0.86f;
    const float tail = std::min(all.w * 0.12f, h * 0.9f);
    const Color shade = Rgb(0xB8B8B8);
    // Folded tails first, lower than the band.
    std::vector<Vec2> left{{0, all.h * 0.22f},
                           {tail * 1.4f, all.h * 0.22f},
                           {tail * 1.4f, all.h},
                           {0, all.h},
                           {tail * 0.45f, all.h * 0.61f}};
    // Mirrors the left tail about the canvas's middle, so a change to its points keeps both ends
    // alike.
    std::vector<Vec2> right;
    for (Vec2 p : left)
        right.push_back({all.w - p.x, p.y});
    c.FillPolygon(left, Rgb(0x7A7A7A), 1.5f);
    c.FillPolygon(left, shade);
    c.FillPolygon(right, Rgb(0x7A7A7A), 1.5f);
    c.FillPolygon(right, shade);
    const Rect band{tail, 0, all.w - 2 * tail, h};
    const float r = std::min(14.0f, h * 0.3f);
    c.FillRoundedRect(band, r, Rgb(0x808080));
    const Rect face{band.x + 2.5f, band.y + 2.5f, band.w - 5, band.h - 5};
    c.FillRoundedRect(face, r - 2, Paint::Vertical(face.y, kWhite, face.y + face.h, Rgb(0xDADADA)));
    // A gloss over the top 40% of the face: white that fades to fully transparent, so its lower
    // end shows no line.
    c.FillRoundedRect({face.x + 4, face.y + 3, face.w - 8, face.h * 0.4f}, r - 4,
                      Paint::Vertical(face.y, {1, 1, 1, 0.55f}, face.y + face.h * 0.4f, {1, 1, 1, 0.0f}));
}

void Notes(SpriteCanvas& c, Color fill, bool outline) {
    Frame f(c);
    const float e = f.Edge();
    const float stem = f.L(0.075f);
    std::vector<Vec2> beam{f.P(0.40f, 0.20f), f.P(0.84f, 0.10f), f.P(0.84f, 0.25f), f.P(0.40f, 0.35f)};
    // Draws the whole figure in one colour, with each part widened by grow on every side; a line's
    // width therefore gains twice that. Running it once for the edge and once for the fill keeps
    // dark seams from appearing where heads, stems and beam meet.
    auto shape = [&](Color col, float grow) {
        c.FillEllipse(f.P(0.29f, 0.75f), {f.L(0.14f) + grow, f.L(0.105f) + grow}, col);
        c.FillEllipse(f.P(0.73f, 0.65f), {f.L(0.14f) + grow, f.L(0.105f) + grow}, col);
        c.Line(f.P(0.40f, 0.74f), f.P(0.40f, 0.24f), stem + 2 * grow, col);
        c.Line(f.P(0.84f, 0.64f), f.P(0.84f, 0.14f), stem + 2 * grow, col);
        c.FillPolygon(beam, col, grow);
    };
    if (outline)
        shape(kEdge, e);
    shape(fill, 0);
}

void Speaker(SpriteCanvas& c, Color fill, bool waves) {
    Frame f(c);
    const float e = f.Edge();
    std::vector<Vec2> cone{f.P(0.12f, 0.37f), f.P(0.30f, 0.37f), f.P(0.52f, 0.17f),
                           f.P(0.52f, 0.83f), f.P(0.30f, 0.63f), f.P(0.12f, 0.63f)};
    c.FillPolygon(cone, kEdge, e);
    c.FillPolygon(cone, fill);
    if (!waves)
        return;
    const Vec2 o = f.P(0.50f, 0.5f);
    for (float r : {0.20f, 0.33f}) {
        // The dark arc is thicker by e on both sides, starts 3 degrees earlier and sweeps 6
        // degrees more, so the outline also closes the wave's two ends.
        c.FillArc(o, f.L(r + 0.045f) + e, f.L(r - 0.045f) - e, -48, 96, kEdge);
        c.FillArc(o, f.L(r + 0.045f), f.L(r - 0.045f), -45, 90, fill);
    }
}

// Takes points and a width already in canvas units; the frame here supplies only the edge. When
// two strikes cross, the second one's dark edge cuts over the first one's red.
void Strike(SpriteCanvas& c, Vec2 a, Vec2 b, float width) {
    Frame f(c);
    c.Line(a, b, width + 2 * f.Edge(), kEdge);
    c.Line(a, b, width, kRed);
}

void DrawGear(SpriteCanvas& c) {
    Frame f(c);
    const Vec2 o = f.P(0.5f, 0.5f);
    std::vector<Vec2> gear;
    constexpr int kTeeth = 8;
    // Walks 32 points, 11.25 degrees apart, starting straight up. In each group of four, the first
    // two lie on the outer radius and the next two on the inner one: points 0 and 1 make a tooth's
    // tip, 2 and 3 the gap, and the steps between them its sloping sides.
    for (int i = 0; i < kTeeth * 4; ++i) {
        const float a = static_cast<float>(i) * 2 * kPi / (kTeeth * 4) - kPi / 2;
        const float r = (i % 4 == 0 || i % 4 == 1) ? 0.45f : 0.34f;
        gear.push_back({o.x + f.L(r) * std::cos(a), o.y + f.L(r) * std::sin(a)});
    }
    c.FillPolygon(gear, kEdge, f.Edge());
    c.FillPolygon(gear, Paint::Vertical(f.y, Rgb(0xF4F1EC), f.y + f.s, Rgb(0xBFB8AE)));
    c.FillCircle(o, f.L(0.15f) + f.Edge(), kEdge);
    c.FillCircle(o, f.L(0.15f), Rgb(0x8C8378));
}

void DrawTower(SpriteCanvas& c) {
    Frame f(c);
    const float e = f.Edge();
    // Four floors stacked down from the hat, alternating warm colours, with lit windows.
    const Color floors[2][2] = {{Rgb(0xF07A52), Rgb(0xD4573A)}, {Rgb(0xF6B24A), Rgb(0xDE8E2C)}};
    const float top = 0.36f, floorH = 0.135f;
    // One dark slab behind all four floors, from 0.36 to 0.90 of the frame. Each floor stops 0.008
    // short of the next, so the slab shows through as a thin dividing line. R takes left, top,
    // right and bottom, not a width and height.
    c.FillRoundedRect(Grow(f.R(0.22f, top, 0.78f, top + 4 * floorH), e), f.L(0.04f) + e, kEdge);
    for (int i = 0; i < 4; ++i) {
        const float y0 = top + floorH * static_cast<float>(i);
        const Color* k = floors[i % 2];
        c.FillRoundedRect(f.R(0.22f, y0, 0.78f, y0 + floorH - 0.008f), f.L(0.03f),
                          Paint::Vertical(f.y + f.L(y0), k[0], f.y + f.L(y0 + floorH), k[1]));
        for (float wx : {0.28f, 0.45f, 0.62f})
            c.FillRoundedRect(
                f.R(wx, y0 + 0.03f, wx + 0.1f, y0 + 0.095f), f.L(0.012f),
                Paint::Vertical(f.y + f.L(y0), Rgb(0xFFF6C8), f.y + f.L(y0 + 0.1f), Rgb(0xFFD66B)));
    }
    // The chef's hat: a band and three puffs.
    c.FillRoundedRect(Grow(f.R(0.33f, 0.25f, 0.67f, 0.35f), e), f.L(0.02f) + e, kEdge);
    // The edges of the three puffs all go down before the white fills, so no outline cuts across a
    // neighbouring puff. The band is filled last and hides the puffs' lower ends.
    for (auto [u, v, r] :
         {std::array<float, 3>{0.36f, 0.2f, 0.1f}, {0.5f, 0.14f, 0.13f}, {0.64f, 0.2f, 0.1f}})
        c.FillCircle(f.P(u, v), f.L(r) + e, kEdge);
    for (auto [u, v, r] :
         {std::array<float, 3>{0.36f, 0.2f, 0.1f}, {0.5f, 0.14f, 0.13f}, {0.64f, 0.2f, 0.1f}})
        c.FillCircle(f.P(u, v), f.L(r),
                     Paint::Radial(f.P(u - 0.03f, v - 0.04f), f.L(r * 1.3f), kWhite, Rgb(0xE4E0DA)));
    c.FillRoundedRect(f.R(0.33f, 0.25f, 0.67f, 0.35f), f.L(0.02f),
                      Paint::Vertical(f.y + f.L(0.25f), kWhite, f.y + f.L(0.35f), Rgb(0xDAD5CE)));
}

void DrawLoadingBackground(SpriteCanvas& c) {
    const Rect all = c.Bounds();
    c.FillRect(all, Paint::Vertical(0, Rgb(0xFFC46B), all.h, Rgb(0xF2705A)));
    // Soft light spots, placed by a fixed pattern so every frame is the same.
    const float spots[][3] = {{0.15f, 0.12f, 0.10f}, {0.82f, 0.2f, 0.14f}, {0.3f, 0.55f, 0.08f},
                              {0.75f, 0.68f, 0.12f}, {0.1f, 0.85f, 0.15f}, {0.55f, 0.92f, 0.07f}};
    for (const auto& s : spots) {
        const Vec2 p{all.w * s[0], all.h * s[1]};
        // The radius follows the width alone, so a spot stays round on a tall canvas: 0.15 of a
        // 540-wide one is 81 pixels.
        const float r = all.w * s[2];
        c.FillCircle(p, r, Paint::Radial(p, r, {1, 1, 1, 0.22f}, {1, 1, 1, 0.0f}));
    }
}

} // namespace

// May be called repeatedly: "icon_music_on" stands for the whole set, so once that name is
// registered nothing here is registered again. A new picture belongs below the check, and that
// name must stay among those registered.
void RegisterShellSprites() {
    platform::SpriteRegistry& r = platform::SpriteRegistry::Default();
    if (r.Has("icon_music_on"))
        return;
    r.Register("ribbon", DrawRibbon);
    r.Register("icon_music_on", [](SpriteCanvas& c) { Notes(c, kWhite, true); });
    r.Register("icon_music_off", [](SpriteCanvas& c) {
        Notes(c, kOffGrey, true);
        Frame f(c);
        Strike(c, f.P(0.14f, 0.14f), f.P(0.86f, 0.86f), f.L(0.08f));
    });
    r.Register("icon_sound_on", [](SpriteCanvas& c) { Speaker(c, kWhite, true); });
    r.Register("icon_sound_off", [](SpriteCanvas& c) {
        Speaker(c, kOffGrey, false);
        Frame f(c);
        Strike(c, f.P(0.62f, 0.37f), f.P(0.88f, 0.63f), f.L(0.075f));
        Strike(c, f.P(0.88f, 0.37f), f.P(0.62f, 0.63f), f.L(0.075f));
    });
    r.Register("icon_gear", DrawGear);
    r.Register("logo_tower", DrawTower);
    r.Register("loading_bg", DrawLoadingBackground);
}
