/*
 * Paints the building's scenery from plain shapes and registers each painter under a sprite name.
 * Register is the entry point; it hands over the functions, and each of them sets up a pen with
 * its own design size and draws in those coordinates. Shapes are laid from back to front, so later
 * ones cover the seams and rough ends of earlier ones, and changing the order changes the picture.
 * The painters share no state beyond constants and the Mix helper.
 */
#include "economy/station_art.h"

#include <algorithm>
#include <cmath>

#include "economy/art_pen.h"
#include "platform/sprites.h"

using platform::Color;
using platform::Paint;
using platform::Rgb;
using platform::SpriteCanvas;
using platform::Vec2;

namespace {

constexpr float kPi = 3.14159265f;

// Blends all four channels, alpha included: t = 0 gives a and t = 1 gives b. The factor is not
// clamped, so callers keep it between 0 and 1.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// ---- kitchen ------------------------------------------------------------------------------------

// The back wall of a floor: cream tiles above a teal wainscot, a rail of hanging utensils.
void KitchenWall(SpriteCanvas& c) {
    // The coordinates below belong to a 410 by 180 design, whose ratio has to suit the place where
    // the wall is shown.
    ArtPen pen = ArtPen::Stretched(c, 410, 180);
    pen.Box(0, 0, 410, 180, 0, pen.Vertical(0, Rgb(0xFBF3E2), 180, Rgb(0xF1E4C8)), false);
    const Color grout = Rgb(0xE2D3B2);
    // Joints every 27 units in both directions make square tiles; they stop at 118, where the
    // wainscot begins.
    for (float x = 0; x <= 410; x += 27)
        pen.Stroke(x, 0, x, 118, 1.2f, grout, false);
    for (float y = 0; y <= 118; y += 27)
        pen.Stroke(0, y, 410, y, 1.2f, grout, false);
    // Wainscot.
    pen.Box(0, 118, 410, 62, 0, pen.Vertical(118, Rgb(0x67C1B3), 180, Rgb(0x46A294)), false);
    // Spans 114 to 120 and so hides the seam between tiles and wainscot at 118. It has to come
    // after both.
    pen.Box(0, 114, 410, 6, 0, Rgb(0x3C8C80), false);
    for (float x = 14; x < 410; x += 34)
        pen.Box(x, 128, 24, 40, 4, Rgb(0x5AB4A6), false);
    // A rail with ladles and a pan.
    pen.Stroke(214, 26, 298, 26, 3, Rgb(0x8C6A4A), false);
    // Four utensils hang at 226, 246, 266 and 286, inside the rail's 214 to 298. The odd ones hang
    // 6 lower, with their heads at 61 instead of 55.
    for (int i = 0; i < 4; ++i) {
        const float x = 226 + static_cast<float>(i) * 20;
        pen.Stroke(x, 26, x, 52 + static_cast<float>(i % 2) * 6, 2.4f, Rgb(0x9AA3AE), false);
        pen.Ellipse(x, 55 + static_cast<float>(i % 2) * 6, 5, 4, Rgb(0xB9C3CF), false);
    }
    // A little window of sky between the tiles.
    pen.Box(150, 18, 50, 40, 6, Rgb(0xFFFFFF));
    // The pane is inset by 4 on each side of the white box, which leaves the frame visible; the
    // bar at 175 is its middle, 154 + 42 / 2.
    pen.Box(154, 22, 42, 32, 4, pen.Vertical(22, Rgb(0x8FD3FF), 54, Rgb(0xD9F1FF)), false);
    pen.Stroke(175, 22, 175, 54, 2, Rgb(0xFFFFFF), false);
}

// The floor of a kitchen: warm planks over a dark beam.
void KitchenFloor(SpriteCanvas& c) {
    ArtPen pen = ArtPen::Stretched(c, 540, 20);
    pen.Box(0, 0, 540, 14, 0, pen.Vertical(0, Rgb(0xD59A5F), 14, Rgb(0xB47A44)), false);
    // Every second joint is shifted by 30, so they fall at 0, 90, 120, 210 and so on, which gives
    // planks of uneven length.
    for (float x = 0; x < 540; x += 60)
        pen.Stroke(x + (static_cast<int>(x / 60) % 2 ? 30 : 0), 0,
                   x + (static_cast<int>(x / 60) % 2 ? 30 : 0), 14, 1.5f, Rgb(0x9A6536), false);
    pen.Box(0, 14, 540, 6, 0, Rgb(0x4B3425), false);
    pen.Stroke(0, 1, 540, 1, 1.4f, Rgb(0xF0C08A), false);
}

void Stove(SpriteCanvas& c) {
    ArtPen pen(c, 96, 96);
    // Set before the first shape, so that the whole stove is drawn with the same outline setting.
    pen.outline = 2.2f;
    // A big pot on the hob, steam going up.
    pen.Box(26, 18, 44, 30, 8, pen.Vertical(18, Rgb(0xE4574A), 48, Rgb(0xB23A30)));
    // The rim is wider than the pot, 22 to 74 against 26 to 70, and overlaps its top edge, so it
    // is drawn after the pot.
    pen.Box(22, 14, 52, 7, 3, Rgb(0xF07B6C));
    pen.Box(16, 24, 10, 5, 2, Rgb(0x8E2A22));
    pen.Box(70, 24, 10, 5, 2, Rgb(0x8E2A22));
    pen.Ellipse(48, 14, 22, 3, Rgb(0xF6C453), false);
    for (int i = 0; i < 3; ++i)
        pen.Circle(36 + static_cast<float>(i) * 12, 6 - static_cast<float>(i % 2) * 3, 4.5f,
                   Rgb(0xFFFFFF, 0.8f), false);
    // The range.
    pen.Box(4, 48, 88, 48, 6, pen.Vertical(48, Rgb(0xC9D2DC), 96, Rgb(0x9AA6B4)));
    pen.Box(4, 48, 88, 8, 3, Rgb(0x6E7A89));
    // The knobs sit at 16, 37, 58 and 79, on the middle line of the dark strip that spans 48 to
    // 56.
    for (int i = 0; i < 4; ++i)
        pen.Circle(16 + static_cast<float>(i) * 21, 52, 2.4f, Rgb(0xF2C14E), false);
    pen.Box(14, 60, 68, 30, 5, Rgb(0x39414D));
    // The glow lies within the oven door drawn just before it and would vanish under the door if
    // the two were swapped.
    pen.Box(20, 65, 56, 18, 4, pen.Vertical(65, Rgb(0xFFB347), 83, Rgb(0xE8572A)), false);
    pen.Stroke(30, 62, 66, 62, 3, Rgb(0xDDE3EA), false);
}

void PrepTable(SpriteCanvas& c) {
    ArtPen pen(c, 96, 56);
    pen.Box(4, 14, 88, 10, 3, pen.Vertical(14, Rgb(0xE3B07A), 24, Rgb(0xC08850)));
    // The cabinet starts at 24, exactly where the table top ends, and reaches the bottom of the
    // 56-unit design so the table stands on the floor.
    pen.Box(10, 24, 76, 32, 3, pen.Vertical(24, Rgb(0xB27A45), 56, Rgb(0x8E5C30)));
    pen.Stroke(48, 26, 48, 54, 1.5f, Rgb(0x7A4E28), false);
    pen.Circle(38, 42, 2, Rgb(0xF2C14E), false);
    pen.Circle(58, 42, 2, Rgb(0xF2C14E), false);
    // Board and vegetables.
    pen.Box(18, 8, 36, 7, 2, Rgb(0xF0D6A6));
    pen.Ellipse(66, 9, 7, 6, Rgb(0xE9463A));
    pen.Stroke(60, 12, 64, 6, 1.4f, Rgb(0x4F9A3A), false);
    pen.Poly({{74, 13}, {90, 10}, {90, 14}}, Rgb(0xF28C28));
    pen.Ellipse(30, 6, 5, 3, Rgb(0x6CC24A));
}

// The cash waiting at a floor's drop-off: a crate with coin stacks.
void CashCrate(SpriteCanvas& c) {
    ArtPen pen(c, 64, 48);
    pen.Box(4, 22, 56, 26, 4, pen.Vertical(22, Rgb(0xC98B4F), 48, Rgb(0x9A6433)));
    pen.Stroke(6, 35, 58, 35, 1.5f, Rgb(0x7A4E28), false);
    pen.Stroke(18, 23, 18, 47, 1.5f, Rgb(0x7A4E28), false);
    pen.Stroke(46, 23, 46, 47, 1.5f, Rgb(0x7A4E28), false);
    const Color gold = Rgb(0xF6C343), goldDark = Rgb(0xC98A12);
    // Three stacks stand at 16, 32 and 48, the middle one four coins high and the others three.
    for (int s = 0; s < 3; ++s) {
        const float x = 16 + static_cast<float>(s) * 16;
        const int height = s == 1 ? 4 : 3;
        // Coins go from the bottom up, 5 units apart, so each overlaps the one beneath it. The
        // last one is plain gold and the lower ones are mixed 35% toward the dark tone, which
        // makes the edges readable.
        for (int i = 0; i < height; ++i) {
            const float y = 20 - static_cast<float>(i) * 5;
            pen.Ellipse(x, y, 7, 3, i == height - 1 ? gold : Mix(gold, goldDark, 0.35f));
        }
    }
}

// ---- elevator -----------------------------------------------------------------------------------

// One floor's length of shaft, with its landing.
void Shaft(SpriteCanvas& c) {
    // The design is one 200-unit storey; the rails run its full height so that stacked pieces join
    // without a gap.
    ArtPen pen = ArtPen::Stretched(c, 130, 200);
    pen.Box(0, 0, 130, 200, 0, Rgb(0x3A4150), false);
    pen.Box(8, 0, 114, 200, 0, Rgb(0x2E3440), false);
    // The cross braces run down to 180, past the landing's top at 176, and the landing painted
    // later covers their ends.
    pen.Stroke(22, 0, 108, 180, 3, Rgb(0x394254), false);
    pen.Stroke(108, 0, 22, 180, 3, Rgb(0x394254), false);
    pen.Box(10, 0, 6, 200, 0, Rgb(0x8892A3), false);
    pen.Box(114, 0, 6, 200, 0, Rgb(0x8892A3), false);
    pen.Box(0, 176, 130, 24, 0, pen.Vertical(176, Rgb(0x5A6375), 200, Rgb(0x3E4656)), false);
    pen.Stroke(0, 177, 130, 177, 1.5f, Rgb(0xA3ADBD), false);
    // Slanted warning stripes: each is 10 wide, leans 6 to the left on its way from 186 to 196,
    // and repeats every 20 units.
    for (float x = 6; x < 130; x += 20)
        pen.Poly({{x, 186}, {x + 10, 186}, {x + 4, 196}, {x - 6, 196}}, Rgb(0xF2C14E, 0.85f), false);
}

// The head of the shaft in the restaurant: machine room wall and the shaft under it.
void ShaftTop(SpriteCanvas& c) {
    ArtPen pen = ArtPen::Stretched(c, 130, 274);
    pen.Box(0, 0, 130, 274, 0, Rgb(0x3A4150), false);
    // The shaft walls and rails use the same x positions and widths as in Shaft, so the head lines
    // up with the storey below. A change to one needs the same change in the other.
    pen.Box(8, 96, 114, 178, 0, Rgb(0x2E3440), false);
    pen.Box(10, 96, 6, 178, 0, Rgb(0x8892A3), false);
    pen.Box(114, 96, 6, 178, 0, Rgb(0x8892A3), false);
    pen.Box(0, 0, 130, 96, 0, pen.Vertical(0, Rgb(0x56607A), 96, Rgb(0x434C62)), false);
    for (float x = 0; x < 130; x += 26)
        pen.Stroke(x, 0, x, 96, 1, Rgb(0x4B546B), false);
    // Lies over the line at 96 where the machine room meets the open shaft, and over the lower
    // ends of the wall joints.
    pen.Box(0, 90, 130, 8, 0, Rgb(0x2A303C), false);
}

void Cabin(SpriteCanvas& c) {
    ArtPen pen(c, 104, 140);
    pen.outline = 2.4f;
    pen.Box(4, 10, 96, 128, 10, pen.Vertical(10, Rgb(0xFFC94D), 138, Rgb(0xE79A1E)));
    // The dark interior comes before the grille, whose bars run from 22 to 118 and so stay inside
    // its 20 to 120.
    pen.Box(12, 20, 80, 100, 6, pen.Vertical(20, Rgb(0x3B4A63), 120, Rgb(0x27324A)));
    // The grille of the door.
    for (float x = 22; x < 90; x += 14)
        pen.Stroke(x, 22, x, 118, 1.6f, Rgb(0x6B7C99, 0.8f), false);
    // The sill ends at 138, level with the cabin body, which starts at 10 and is 128 high.
    pen.Box(4, 122, 96, 16, 5, Rgb(0xC47A14));
    pen.Box(40, 2, 24, 10, 3, Rgb(0x8892A3));
    pen.Stroke(16, 12, 88, 12, 1.5f, Rgb(0xFFE7A3), false);
}

void Pulley(SpriteCanvas& c) {
    ArtPen pen(c, 64, 64);
    pen.Circle(32, 32, 26, pen.Vertical(6, Rgb(0xB5BFCC), 58, Rgb(0x7F8A99)));
    pen.Circle(32, 32, 18, Rgb(0x5B6475), false);
    // Six spokes at steps of kPi / 3, or 60 degrees. Each is 20 long, 2 more than the dark disc's
    // radius, so its tip reaches the rim.
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * kPi / 3;
        pen.Stroke(32, 32, 32 + std::cos(a) * 20, 32 + std::sin(a) * 20, 3, Rgb(0xA3ADBD), false);
    }
    // Drawn last to hide the point where the spokes meet.
    pen.Circle(32, 32, 6, Rgb(0xF2C14E));
}

// The elevator's own pile, where the waiters pick up: a trolley of coin sacks.
void Trolley(SpriteCanvas& c) {
    ArtPen pen(c, 72, 52);
    // The bed comes first, then the wheels, then the sacks, whose lower edges rest over the bed's
    // top at 26.
    pen.Box(6, 26, 60, 16, 3, pen.Vertical(26, Rgb(0x7C8799), 42, Rgb(0x566173)));
    pen.Circle(16, 46, 5, Rgb(0x30343F));
    pen.Circle(56, 46, 5, Rgb(0x30343F));
    pen.Ellipse(22, 20, 11, 10, Rgb(0xE3C07C));
    pen.Ellipse(48, 19, 12, 11, Rgb(0xEBCB86));
    // The ties start at the very top of each sack: 20 - 10 = 10 for the left one and 19 - 11 = 8
    // for the right.
    pen.Stroke(22, 10, 22, 13, 3, Rgb(0xB08A48), false);
    pen.Stroke(48, 8, 48, 11, 3, Rgb(0xB08A48), false);
    pen.Circle(22, 21, 4, Rgb(0xF6C343), false);
    pen.Circle(48, 20, 4.5f, Rgb(0xF6C343), false);
    pen.Ellipse(35, 24, 8, 3, Rgb(0xF6C343));
}

// ---- restaurant ---------------------------------------------------------------------------------

void Awning(SpriteCanvas& c) {
    ArtPen pen = ArtPen::Stretched(c, 540, 56);
    pen.Box(0, 0, 540, 14, 0, Rgb(0x6B3B2A), false);
    // Eighteen stripes of 30 fill the 540 units exactly; a different count needs a different
    // width.
    for (int i = 0; i < 18; ++i) {
        const float x = static_cast<float>(i) * 30;
        const Color stripe = i % 2 ? Rgb(0xFFF6EC) : Rgb(0xE8473B);
        pen.Box(x, 14, 30, 30, 0, stripe, false);
        // Half of this ellipse hangs below the stripe and forms the scalloped edge. It reaches 44
        // + 10 = 54, still within the height of 56.
        pen.Ellipse(x + 15, 44, 15, 10, stripe, false);
    }
    // A translucent band over the finished stripes, so their colours show through as a shadow
    // beneath the beam.
    pen.Box(0, 14, 540, 3, 0, Color{0, 0, 0, 0.15f}, false);
}

void RestaurantWall(SpriteCanvas& c) {
    ArtPen pen = ArtPen::Stretched(c, 410, 274);
    pen.Box(0, 0, 410, 274, 0, pen.Vertical(0, Rgb(0xFFE3C4), 274, Rgb(0xF7CFA5)), false);
    // The wallpaper stripes end at 180, and the wainscot from 176 down covers their lower ends.
    for (float x = 10; x < 410; x += 28)
        pen.Box(x, 0, 12, 180, 0, Rgb(0xFCD8B2), false);
    // Wainscot and floor.
    pen.Box(0, 176, 410, 78, 0, pen.Vertical(176, Rgb(0x9C5B3A), 254, Rgb(0x7E452A)), false);
    // Covers the top edge of the wainscot by overlapping it from 172 to 178.
    pen.Box(0, 172, 410, 6, 0, Rgb(0xD9925E), false);
    for (float x = 10; x < 410; x += 40)
        pen.Box(x, 186, 30, 56, 4, Rgb(0x8E5034), false);
    pen.Box(0, 254, 410, 20, 0, pen.Vertical(254, Rgb(0xE0A868), 274, Rgb(0xB98047)), false);
    for (float x = 0; x < 410; x += 50)
        pen.Stroke(x, 254, x, 274, 1.4f, Rgb(0x9A6536), false);
    // Two small windows with curtains, under the row of seats and buttons.
    for (float x : {60.0f, 172.0f}) {
        // Here x is the left edge of the frame, and the other parts of the window are offsets from
        // it, so moving a window means changing just its number in the list.
        pen.Box(x, 104, 60, 62, 7, Rgb(0xFFFFFF));
        pen.Box(x + 4, 108, 52, 54, 4, pen.Vertical(108, Rgb(0x7CC8FF), 162, Rgb(0xD6F0FF)), false);
        pen.Ellipse(x + 18, 126, 9, 4, Rgb(0xFFFFFF, 0.9f), false);
        pen.Stroke(x + 30, 108, x + 30, 162, 2.2f, Rgb(0xFFFFFF), false);
        // The curtain is 19 wide at the top and 10 at the bottom, as if gathered. The next one
        // mirrors it about the window's middle at x + 30.
        pen.Poly({{x - 4, 100}, {x + 15, 100}, {x + 6, 170}, {x - 4, 170}}, Rgb(0xD8454A));
        pen.Poly({{x + 64, 100}, {x + 45, 100}, {x + 54, 170}, {x + 64, 170}}, Rgb(0xD8454A));
        // The curtain rod comes after the curtains and hides their upper edges at 100.
        pen.Box(x - 8, 96, 76, 6, 3, Rgb(0x8C5A36));
    }
}

void Counter(SpriteCanvas& c) {
    // The till is painted first because its base reaches 38 and the counter top, starting at 36,
    // has to overlap it.
    ArtPen pen(c, 120, 84);
    // The till.
    pen.Box(62, 8, 40, 26, 4, pen.Vertical(8, Rgb(0x7E8A99), 34, Rgb(0x5B6475)));
    pen.Box(67, 12, 30, 10, 2, Rgb(0x9CF07A), false);
    pen.Box(56, 30, 52, 8, 2, Rgb(0x4A5262));
    // The counter itself.
    pen.Box(2, 36, 116, 12, 4, pen.Vertical(36, Rgb(0xF2D6A2), 48, Rgb(0xD9B378)));
    pen.Box(8, 48, 104, 36, 3, pen.Vertical(48, Rgb(0xB5623E), 84, Rgb(0x8A4429)));
    // Panels at 20, 50 and 80, the last ending at 100, leave 12 units free at both ends of the
    // front, which spans 8 to 112.
    for (float x = 20; x < 110; x += 30)
        pen.Box(x, 54, 20, 24, 3, Rgb(0x9E5333), false);
    pen.Circle(24, 30, 6, Rgb(0xFFFFFF)); // a cake under a dome
    pen.Ellipse(24, 33, 10, 3, Rgb(0xE0E6EE));
}

void DiningTable(SpriteCanvas& c) {
    ArtPen pen(c, 100, 60);
    pen.Box(8, 30, 8, 30, 2, Rgb(0x7A4A2A));
    pen.Box(84, 30, 8, 30, 2, Rgb(0x7A4A2A));
    // Both chairs are the same shapes mirrored about the table's centre at 50: 2 to 16 on the left
    // and 84 to 98 on the right.
    pen.Box(2, 14, 14, 26, 4, Rgb(0xA05C32)); // chair backs
    pen.Box(84, 14, 14, 26, 4, Rgb(0xA05C32));
    pen.Box(30, 34, 6, 26, 2, Rgb(0x6B3E22));
    pen.Box(64, 34, 6, 26, 2, Rgb(0x6B3E22));
    pen.Box(20, 22, 60, 14, 4, Rgb(0xFFFFFF));
    // Five red stripes start at 24, 36, 48, 60 and 72; the last ends at 78, inside the cloth's
    // edge at 80.
    for (float x = 24; x < 78; x += 12)
        pen.Box(x, 23, 6, 12, 0, Rgb(0xE8473B, 0.85f), false);
    pen.Ellipse(50, 20, 10, 3, Rgb(0xF4F6F8));
    pen.Circle(50, 16, 3, Rgb(0xF2A73B), false);
}

// ---- manager seat, markers ---------------------------------------------------------------------

void SlotEmpty(SpriteCanvas& c) {
    ArtPen pen(c, 72, 72);
    // The disc is partly transparent, so the wall shows through an empty seat.
    pen.Circle(36, 36, 32, Color{1, 1, 1, 0.55f});
    pen.Circle(36, 28, 10, Rgb(0xB9C1CC), false);
    pen.Ellipse(36, 54, 17, 12, Rgb(0xB9C1CC), false);
    pen.Circle(56, 56, 12, Rgb(0x45B94E));
    // The two strokes are both 12 long and cross at 56, 56, the centre of the green disc, to form
    // the plus sign.
    pen.Stroke(50, 56, 62, 56, 3.5f, Rgb(0xFFFFFF), false);
    pen.Stroke(56, 50, 56, 62, 3.5f, Rgb(0xFFFFFF), false);
}

void LevelArrow(SpriteCanvas& c) {
    ArtPen pen(c, 40, 40);
    pen.outline = 2.5f;
    // Seven points, mirrored about x = 20: the tip, the wide head down to 20, and a shaft from 13
    // to 27.
    pen.Poly({{20, 3}, {37, 20}, {27, 20}, {27, 37}, {13, 37}, {13, 20}, {3, 20}},
             pen.Vertical(3, Rgb(0x9BF06A), 37, Rgb(0x2FA83A)));
}

void FloorBadge(SpriteCanvas& c) {
    ArtPen pen(c, 48, 48);
    // The gradient runs from 3 to 45, the top and bottom of a circle of radius 21 around 24, so
    // the full colour range is used.
    pen.Circle(24, 24, 21, pen.Vertical(3, Rgb(0xFFE08A), 45, Rgb(0xE9A21F)));
    pen.Circle(24, 24, 16, Rgb(0xFFF1C2), false);
}

void Ground(SpriteCanvas& c) {
    // Drawn at the width's scale whatever its height, so the stones keep their shape.
    const float h = 540.0f * static_cast<float>(c.Height()) / static_cast<float>(std::max(1, c.Width()));
    // A canvas of 1080 by 600 gives h = 540 * 600 / 1080 = 300, so both axes scale by 2. The lower
    // bound of 1 on the width avoids a division by zero.
    ArtPen pen = ArtPen::Stretched(c, 540, h);
    // The fade is at least 160 long, so a shallow strip shows its lighter upper part and not the
    // whole range squeezed together.
    pen.Box(0, 0, 540, h, 0, pen.Vertical(0, Rgb(0x8A5A3A), std::max(h, 160.0f), Rgb(0x4E3120)), false);
    pen.Box(0, 0, 540, 18, 0, pen.Vertical(0, Rgb(0x7BCB4E), 18, Rgb(0x58A83A)), false);
    const Vec2 stones[] = {{40, 60},  {120, 100}, {210, 52}, {300, 120},
                           {380, 70}, {470, 110}, {520, 40}, {90, 140}};
    // The stone pattern repeats every 160 units. A stone whose lower edge would touch or pass h is
    // left out: with h = 300 the second band keeps the one at 60 (228) and drops the one at 140
    // (308). Bands below the first are fainter.
    for (float band = 0; band < h; band += 160)
        for (Vec2 s : stones)
            if (band + s.y + 8 < h)
                pen.Ellipse(s.x, band + s.y, 14, 8, Rgb(0x9C7458, band == 0 ? 1.0f : 0.7f), false);
}

} // namespace

void StationArt::Register() {
    // Lives across calls, so a second Register returns without registering the names again.
    static bool done = false;
    if (done)
        return;
    done = true;
    // These strings are the link to the views, which ask for pictures by name; renaming one here
    // means renaming it there too.
    platform::RegisterSprite("kt_kitchen_wall", KitchenWall);
    platform::RegisterSprite("kt_kitchen_floor", KitchenFloor);
    platform::RegisterSprite("kt_stove", Stove);
    platform::RegisterSprite("kt_prep_table", PrepTable);
    platform::RegisterSprite("kt_cash_crate", CashCrate);
    platform::RegisterSprite("kt_shaft", Shaft);
    platform::RegisterSprite("kt_shaft_top", ShaftTop);
    platform::RegisterSprite("kt_cabin", Cabin);
    platform::RegisterSprite("kt_pulley", Pulley);
    platform::RegisterSprite("kt_trolley", Trolley);
    platform::RegisterSprite("kt_awning", Awning);
    platform::RegisterSprite("kt_restaurant_wall", RestaurantWall);
    platform::RegisterSprite("kt_counter", Counter);
    // The restaurant view asks for kt_table, although the painter itself is called DiningTable.
    platform::RegisterSprite("kt_table", DiningTable);
    platform::RegisterSprite("kt_slot_empty", SlotEmpty);
    platform::RegisterSprite("kt_level_arrow", LevelArrow);
    platform::RegisterSprite("kt_floor_badge", FloorBadge);
    platform::RegisterSprite("kt_ground", Ground);
}
