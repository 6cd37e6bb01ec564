/*
 * Registers the drawing routines for the manager skill badges and the manager portraits under the
 * sprite names the rest of the game can ask for. Register walks a table of skills and wraps each
 * row in closures that call Badge, which paints the plate and then lets the row's sign function
 * draw on top. Portraits share one routine that varies only by plate colour, tie colour and number
 * of dots.
 */
#include "managers/manager_art.h"

#include <functional>
#include <string>

#include "economy/art_pen.h"
#include "platform/sprites.h"

using platform::Color;
using platform::Rgb;
using platform::SpriteCanvas;

namespace {

// Weighs the channels into one brightness, then squeezes it into 0.1 to 0.9 so that neither black
// nor white results: pure red has brightness 0.3 and becomes 0.34. Alpha is kept.
Color Grey(Color c) {
    const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return {l * 0.8f + 0.1f, l * 0.8f + 0.1f, l * 0.8f + 0.1f, c.a};
}

// The badge: a round plate in the skill's colour with a white sign on it.
void Badge(SpriteCanvas& c, Color base, bool on, const std::function<void(ArtPen&, Color)>& sign) {
    ArtPen pen(c, 64, 64);
    const Color plate = on ? base : Grey(base);
    // Moves each channel 40% of the way to white for the light end of the gradient: 0.5 becomes
    // 0.7.
    const Color light{plate.r * 0.6f + 0.4f, plate.g * 0.6f + 0.4f, plate.b * 0.6f + 0.4f, 1};
    pen.Circle(32, 32, 29, pen.Vertical(3, light, 61, plate));
    pen.Circle(32, 32, 23, Color{1, 1, 1, 0.18f}, false);
    // Only the ink dims in the off state; colours fixed inside a sign, such as the coin or the
    // crate, stay the same.
    sign(pen, on ? Rgb(0xFFFFFF) : Rgb(0xE8E8E8));
}

void UpgradeSign(ArtPen& pen, Color ink) {
    // A coin with a down arrow: upgrades cost less.
    pen.Circle(26, 28, 13, Rgb(0xFFD23F));
    // Sign coordinates have y growing downwards, so the tip at y 48 lies below the shaft that
    // starts at y 22.
    pen.Poly({{44, 22}, {52, 22}, {52, 36}, {57, 36}, {48, 48}, {39, 36}, {44, 36}}, ink);
}

void WalkingSign(ArtPen& pen, Color ink) {
    // A shoe with speed lines.
    pen.Poly({{22, 26}, {32, 26}, {36, 36}, {50, 40}, {50, 46}, {22, 46}}, ink);
    pen.Stroke(10, 30, 18, 30, 3, ink, false);
    pen.Stroke(8, 38, 18, 38, 3, ink, false);
}

void CookingSign(ArtPen& pen, Color ink) {
    // A pot over a flame.
    pen.Box(18, 22, 28, 18, 5, ink);
    pen.Stroke(14, 24, 50, 24, 3, ink, false);
    pen.Poly({{32, 44}, {38, 52}, {32, 58}, {26, 52}}, Rgb(0xFF8A2A));
}

void LoadingSign(ArtPen& pen, Color ink) {
    // A crate with an arrow into it.
    pen.Box(18, 32, 28, 20, 3, Rgb(0xC98B4B));
    // The tip at y 30 stops just short of the crate, whose top edge is at y 32.
    pen.Poly({{29, 10}, {35, 10}, {35, 20}, {41, 20}, {32, 30}, {23, 20}, {29, 20}}, ink);
}

void MovementSign(ArtPen& pen, Color ink) {
    // Up and down arrows: the cabin travels faster.
    pen.Poly({{22, 10}, {32, 24}, {26, 24}, {26, 34}, {18, 34}, {18, 24}, {12, 24}}, ink);
    // This is the first arrow turned half round the centre (32, 32): each point (x, y) becomes (64
    // - x, 64 - y), so 22, 10 gives 42, 54. Change both together to keep them matched.
    pen.Poly({{42, 54}, {52, 40}, {46, 40}, {46, 30}, {38, 30}, {38, 40}, {32, 40}}, ink);
}

void ExpansionSign(ArtPen& pen, Color ink) {
    // A crate with arrows pointing out: bigger loads.
    pen.Box(22, 24, 20, 18, 3, Rgb(0xC98B4B));
    // The four strokes mirror each other about x 32 and y 33, the middle of the crate.
    pen.Stroke(12, 16, 20, 22, 3, ink, false);
    pen.Stroke(52, 16, 44, 22, 3, ink, false);
    pen.Stroke(12, 50, 20, 44, 3, ink, false);
    pen.Stroke(52, 50, 44, 44, 3, ink, false);
}

// A portrait on a plate in the grade's colour.
void Portrait(SpriteCanvas& c, Color plate, Color tie, int stars) {
    ArtPen pen(c, 72, 72);
    pen.Box(2, 2, 68, 68, 14,
            pen.Vertical(2, Color{plate.r * 0.5f + 0.5f, plate.g * 0.5f + 0.5f, plate.b * 0.5f + 0.5f, 1}, 70,
                         plate));
    pen.Ellipse(36, 66, 24, 16, Rgb(0x2F3A4F));              // jacket
    pen.Poly({{32, 52}, {40, 52}, {38, 66}, {34, 66}}, tie); // tie
    pen.Circle(36, 34, 16, Rgb(0xF2C9A0));                   // face
    // Hair comes after the face because the two overlap: the face's circle starts at y 18 and the
    // hair reaches down to y 26.
    pen.Box(20, 16, 32, 10, 5, Rgb(0x4A3326), false);        // hair
    pen.Circle(30, 34, 2, Rgb(0x2B1D14), false);
    pen.Circle(42, 34, 2, Rgb(0x2B1D14), false);
    pen.Stroke(31, 41, 41, 41, 2, Rgb(0xA0522D), false);
    // Dots sit 10 apart from x 12, so four of them end at x 42.
    for (int i = 0; i < stars; ++i)
        pen.Circle(12 + static_cast<float>(i) * 10, 10, 4, Rgb(0xFFE14D));
}

} // namespace

void ManagerArt::Register() {
    // Makes repeated calls harmless: the sprites are registered on the first one only.
    static bool done = false;
    if (done)
        return;
    done = true;
    struct Skill {
        const char* name;
        Color color;
        void (*sign)(ArtPen&, Color);
    };
    // Each row yields two sprites, the plain name and the same name with "_off", so a new skill
    // needs just a row and a sign function.
    static const Skill skills[] = {
        {"skill_upgrade_cost", Rgb(0x2FA84F), UpgradeSign},
        {"skill_walking_speed", Rgb(0x2F8FE0), WalkingSign},
        {"skill_cooking_speed", Rgb(0xE0573A), CookingSign},
        {"skill_loading_speed", Rgb(0x9A5CD6), LoadingSign},
        {"skill_movement_speed", Rgb(0x1FB5B0), MovementSign},
        {"skill_load_expansion", Rgb(0xE59A1C), ExpansionSign},
    };
    for (const Skill& s : skills) {
        // The closures hold copies of the colour and the function pointer, so they do not depend
        // on the loop variable when they run later.
        const Color color = s.color;
        auto sign = s.sign;
        platform::RegisterSprite(s.name, [color, sign](SpriteCanvas& c) { Badge(c, color, true, sign); });
        platform::RegisterSprite(std::string(s.name) + "_off",
                                 [color, sign](SpriteCanvas& c) { Badge(c, color, false, sign); });
    }
    platform::RegisterSprite("manager_junior",
                             [](SpriteCanvas& c) { Portrait(c, Rgb(0x9AA3AE), Rgb(0x5A5A5A), 1); });
    platform::RegisterSprite("manager_senior",
                             [](SpriteCanvas& c) { Portrait(c, Rgb(0x4FA8E0), Rgb(0x1F5F8B), 2); });
    platform::RegisterSprite("manager_expert",
                             [](SpriteCanvas& c) { Portrait(c, Rgb(0xA66BE0), Rgb(0x5B2A86), 3); });
    platform::RegisterSprite("manager_master",
                             [](SpriteCanvas& c) { Portrait(c, Rgb(0xF2B21F), Rgb(0x8A5A00), 4); });
}
