/*
 * Draws the people of the building from simple shapes, one frame at a time, and registers them
 * with the platform as figure models. A registered callback gets a skin, a clip and a frame, turns
 * the skin into a Look (colours and costume) and the clip and frame into a Pose (angles, lift and
 * prop), and hands both to DrawPerson. That function paints from back to front, so the order of
 * its calls decides which limb covers which. Look and Pose are built afresh for each drawing; the
 * only state that lasts is the flag that lets Register work once.
 */
#include "economy/figure_art.h"

#include <cmath>
#include <string_view>

#include "economy/art_pen.h"
#include "platform/figure.h"

using platform::Color;
using platform::FigureClip;
using platform::Rgb;
using platform::SpriteCanvas;
using platform::Vec2;

namespace {

constexpr float kPi = 3.14159265f;
// The space in which the coordinates below are written: x grows toward the figure's front and y
// grows downward, with the floor shadow at y 147. Resizing it means moving the fixed numbers in
// the drawing functions too.
constexpr float kW = 100, kH = 150;

float Rad(float deg) {
    return deg * kPi / 180.0f;
}
// Sine goes to x and cosine to y because y grows downward: 0 gives (0, 1), 90 gives (1, 0) and 180
// gives (0, -1). An arm angle above 90 therefore points up, as in the tasting pose.
Vec2 Dir(float deg) {
    return {std::sin(Rad(deg)), std::cos(Rad(deg))};
} // 0 = straight down, + = forward

enum class Hat { None, Toque, BigToque };
enum class Prop { None, Pot, Ladle, TrayHigh, TrayLow, Knife, Whisk, Pan, Spoon, Clipboard, Pen };

// DrawPerson fills the first seven colours by position when it makes the darker back leg, so their
// order must stay as it is. A costume function starts from these defaults and changes only what
// differs.
struct Look {
    Color skin = Rgb(0xF6CFA8);
    Color hair = Rgb(0x5B3A26);
    Color top = Rgb(0xFFFFFF);
    // The lower end of the torso's vertical gradient, which starts at top; without a vest the
    // buttons take a darker tone of it too.
    Color topShade = Rgb(0xDCE2EC);
    Color sleeve = Rgb(0xFFFFFF);
    Color legs = Rgb(0x3E4A61);
    Color shoes = Rgb(0x4A3428);
    Hat hat = Hat::None;
    bool hairCap = false;
    bool vest = false;
    Color vestColor = Rgb(0x2F2F3A);
    bool bowTie = false;
    bool tie = false;
    Color tieColor = Rgb(0xF2C14E);
    bool scarf = false;
    Color scarfColor = Rgb(0x4FA3E0);
    bool moustache = false;
    bool buttons = true;
};

// Angles are absolute for legs and shoulders, but an elbow is a bend added to its shoulder angle.
// The defaults give a relaxed stand with the arms 8 degrees either side of the body.
struct Pose {
    float legFront = 0, legBack = 0;  // degrees from straight down, + forward
    float armFront = 8, armBack = -8; // shoulder angle
    float elbowFront = 0, elbowBack = 0;
    float bob = 0; // body lift, negative is up
    Prop prop = Prop::None;
    // With four frames this takes the values 0, 0.25, 0.5 and 0.75. It never reaches 1, which
    // would repeat the first frame in a looping motion.
    float phase = 0; // 0 to 1 through the prop's motion
    bool blink = false;
};

struct Arm {
    Vec2 shoulder, elbow, hand;
};

// The upper arm is 17 long and the forearm 16. The forearm's direction is the sum of both angles:
// shoulder 62 with elbow 24 points it at 86, almost level and forward.
Arm ArmAt(Vec2 shoulder, float angle, float elbow) {
    Arm a;
    a.shoulder = shoulder;
    a.elbow = shoulder + Dir(angle) * 17.0f;
    a.hand = a.elbow + Dir(angle + elbow) * 16.0f;
    return a;
}

void DrawArm(ArtPen& pen, const Arm& a, Color sleeve, Color skin) {
    pen.Stroke(a.shoulder.x, a.shoulder.y, a.elbow.x, a.elbow.y, 10, sleeve);
    pen.Stroke(a.elbow.x, a.elbow.y, a.hand.x, a.hand.y, 9, sleeve);
    pen.Circle(a.hand.x, a.hand.y, 5.2f, skin);
}

// The leg is one stiff segment of 30 with no knee. The shoe is shifted 4 forward of the foot point
// so that it shows which way the figure faces.
void DrawLeg(ArtPen& pen, Vec2 hip, float angle, const Look& k) {
    Vec2 foot = hip + Dir(angle) * 30.0f;
    pen.Stroke(hip.x, hip.y, foot.x, foot.y, 12, k.legs);
    pen.Ellipse(foot.x + 4, foot.y + 1.5f, 9, 5, k.shoes);
}

Color Darker(Color c, float by) {
    return {c.r * by, c.g * by, c.b * by, c.a};
}

// The offset is the body's lift, so the hat moves with the head. For Hat::None neither branch runs
// and nothing is drawn.
void DrawHat(ArtPen& pen, Hat hat, float by) {
    const Color white = Rgb(0xFFFFFF), shade = Rgb(0xE4E8F0);
    if (hat == Hat::Toque) {
        pen.Circle(42, by + 20, 10, white);
        pen.Circle(62, by + 20, 10, white);
        pen.Circle(52, by + 14, 12, white);
        pen.Box(37, by + 24, 30, 11, 3, pen.Vertical(by + 24, white, by + 35, shade));
        // The three puffs are painted again with the last flag off, over the band's upper edge and
        // over each other, so that they merge into one soft crown.
        pen.Circle(42, by + 20, 10, white, false);
        pen.Circle(62, by + 20, 10, white, false);
        pen.Circle(52, by + 14, 12, white, false);
    } else if (hat == Hat::BigToque) {
        pen.Circle(40, by + 14, 11, white);
        pen.Circle(64, by + 14, 11, white);
        pen.Circle(52, by + 6, 13, white);
        pen.Box(36, by + 18, 32, 17, 3, pen.Vertical(by + 18, white, by + 35, shade));
        pen.Circle(40, by + 14, 11, white, false);
        pen.Circle(64, by + 14, 11, white, false);
        pen.Circle(52, by + 6, 13, white, false);
        pen.Stroke(44, by + 22, 44, by + 32, 1.2f, shade, false);
        pen.Stroke(52, by + 22, 52, by + 32, 1.2f, shade, false);
        pen.Stroke(60, by + 22, 60, by + 32, 1.2f, shade, false);
    }
}

// The face is centred 2 units forward of the head: the eyes sit at -4 and +8 and the cheeks at -9
// and +13 from its centre. That offset is what turns the look toward the facing side.
void DrawHead(ArtPen& pen, const Look& k, const Pose& p, float by) {
    const float cx = 52, cy = by + 56;
    pen.Circle(cx, cy, 17, k.skin);
    if (k.hairCap) {
        // The top of the head, with a fringe sweeping down toward the back.
        pen.Poly({{cx - 18, cy + 2},
                  {cx - 17, cy - 8},
                  {cx - 11, cy - 16},
                  {cx, cy - 19},
                  {cx + 11, cy - 16},
                  {cx + 17, cy - 8},
                  {cx + 17, cy - 4},
                  {cx + 8, cy - 9},
                  {cx - 4, cy - 8},
                  {cx - 12, cy - 3},
                  {cx - 13, cy + 4}},
                 k.hair);
    }
    // Eyes, cheeks and a smile, turned a little toward the way the figure faces.
    const Color eye = Rgb(0x2B211E);
    // The closed lids are short strokes centred on the same points as the open eyes, -4 and +8, so
    // a blink does not shift the gaze.
    if (p.blink) {
        pen.Stroke(cx - 6, cy + 1, cx - 2, cy + 1, 1.6f, eye, false);
        pen.Stroke(cx + 6, cy + 1, cx + 10, cy + 1, 1.6f, eye, false);
    } else {
        pen.Ellipse(cx - 4, cy + 1, 2.1f, 3.0f, eye, false);
        pen.Ellipse(cx + 8, cy + 1, 2.1f, 3.0f, eye, false);
        pen.Circle(cx - 3.4f, cy - 0.2f, 0.8f, Rgb(0xFFFFFF), false);
        pen.Circle(cx + 8.6f, cy - 0.2f, 0.8f, Rgb(0xFFFFFF), false);
    }
    pen.Ellipse(cx - 9, cy + 7, 3.6f, 2.2f, Rgb(0xF49A8C, 0.8f), false);
    pen.Ellipse(cx + 13, cy + 7, 3.0f, 2.0f, Rgb(0xF49A8C, 0.8f), false);
    // The moustache takes the place of the smile and uses the hair colour, which is why a figure
    // without the hair cap may still need that colour set.
    if (k.moustache) {
        pen.Ellipse(cx, cy + 8, 5, 2.6f, k.hair, false);
        pen.Ellipse(cx + 8, cy + 8, 5, 2.6f, k.hair, false);
    } else {
        pen.Stroke(cx + 0, cy + 8, cx + 3, cy + 10, 1.4f, eye, false);
        pen.Stroke(cx + 3, cy + 10, cx + 7, cy + 8.5f, 1.4f, eye, false);
    }
    // Drawn last so that the hat lies over the head and any hair.
    DrawHat(pen, k.hat, by);
}

// The clothes go on in layers: torso, vest, tie, bow tie, scarf, buttons. The vest must come
// before the neckwear, or it would cover the part that hangs below the collar.
void DrawBody(ArtPen& pen, const Look& k, float by) {
    pen.Box(33, by + 72, 38, 44, 13, pen.Vertical(by + 72, k.top, by + 116, k.topShade));
    if (k.vest) {
        pen.Box(34, by + 76, 36, 38, 11, k.vestColor, false);
        // A wedge in the shirt's colour cut into the vest makes its open neck.
        pen.Poly({{46, by + 73}, {60, by + 73}, {53, by + 88}}, k.top, false);
    }
    if (k.tie) {
        pen.Poly({{47, by + 73}, {59, by + 73}, {53, by + 84}}, Rgb(0xFFFFFF), false);
        pen.Poly({{51, by + 75}, {55, by + 75}, {56.5f, by + 94}, {53, by + 98}, {49.5f, by + 94}},
                 k.tieColor, false);
    }
    if (k.bowTie) {
        pen.Poly({{47, by + 72}, {53, by + 75}, {47, by + 78}}, Rgb(0xD8323C), false);
        pen.Poly({{59, by + 72}, {53, by + 75}, {59, by + 78}}, Rgb(0xD8323C), false);
        pen.Circle(53, by + 75, 1.8f, Rgb(0xA01E28), false);
    }
    if (k.scarf)
        pen.Poly({{44, by + 71}, {62, by + 71}, {55, by + 84}}, k.scarfColor);
    if (k.buttons) {
        // Gold on a vest; otherwise a darker tone of the garment's own shade, so the buttons stay
        // visible on any colour of top.
        const Color b = k.vest ? Rgb(0xC9A24A) : Darker(k.topShade, 0.8f);
        pen.Circle(63, by + 88, 1.8f, b, false);
        pen.Circle(63, by + 98, 1.8f, b, false);
        pen.Circle(63, by + 108, 1.8f, b, false);
    }
}

// Things held in the front hand (or both hands).
void DrawProp(ArtPen& pen, const Pose& p, const Arm& front, const Arm& back) {
    // Props hang on the computed hand positions, not on the body, so they follow each change of
    // the arm angles. Those carried in both hands use the midpoint of the two hands for their x.
    const Vec2 h = front.hand;
    const Color metal = Rgb(0xB9C3CF), metalDark = Rgb(0x7E8A99), wood = Rgb(0xB7793F);
    switch (p.prop) {
    case Prop::None:
        break;
    case Prop::Pot: {
        const float cx = (h.x + back.hand.x) * 0.5f + 6, top = h.y - 6;
        // Steam rising from the lid.
        for (int i = 0; i < 3; ++i) {
            // Three puffs share one cycle, a third apart. At phase 0.5 they stand at 0.5, 0.83
            // and, wrapped past 1, 0.17. A puff rises 16 units, grows from 2.5 to 4.5 and fades to
            // nothing by the end, so the wrap back to the start is not seen.
            float t = std::fmod(p.phase + static_cast<float>(i) / 3.0f, 1.0f);
            pen.Circle(cx - 6 + static_cast<float>(i) * 6, top - 6 - t * 16, 2.5f + t * 2,
                       Rgb(0xFFFFFF, 0.75f * (1 - t)), false);
        }
        pen.Box(cx - 14, top, 28, 20, 6, pen.Vertical(top, metal, top + 20, metalDark));
        pen.Box(cx - 16, top - 2, 32, 5, 2, Rgb(0xD7DEE6));
        pen.Box(cx - 10, top + 6, 20, 6, 2, Rgb(0xF2A73B), false); // a stew showing through the lid's rim
        pen.Circle(cx, top - 4, 2.5f, metalDark);
        break;
    }
    case Prop::Ladle: {
        const float a = p.phase * 2 * kPi;
        // The tip runs round a flattened circle, 4 to each side and 2 up and down, about a point
        // 12 ahead of the hand and 16 below it. The four frames put it at offsets (16, 16), (12,
        // 18), (8, 16) and (12, 14).
        Vec2 tip{h.x + 12 + std::cos(a) * 4, h.y + 16 + std::sin(a) * 2};
        pen.Stroke(h.x, h.y, tip.x, tip.y, 2.6f, wood);
        pen.Ellipse(tip.x, tip.y + 1, 4, 2.5f, Rgb(0x8E959F));
        pen.Circle(tip.x - 4, tip.y - 10 - p.phase * 6, 2.2f, Rgb(0xFFFFFF, 0.7f), false);
        break;
    }
    case Prop::TrayHigh: {
        pen.Ellipse(h.x + 4, h.y - 3, 18, 3.2f, metal);
        pen.Poly({{h.x - 8, h.y - 5},
                  {h.x - 6, h.y - 13},
                  {h.x + 4, h.y - 18},
                  {h.x + 14, h.y - 13},
                  {h.x + 16, h.y - 5}},
                 Rgb(0xE8ECF2));
        pen.Circle(h.x + 4, h.y - 19, 2, metalDark);
        // This prop is painted after the front arm, so the tray has just covered the hand; the
        // hand is drawn again on top. The colour repeats Look's default skin because DrawProp is
        // not given the Look: change both together.
        pen.Circle(h.x, h.y, 5.2f, Rgb(0xF6CFA8));
        break;
    }
    case Prop::TrayLow: {
        // Centred between the hands but set at the front hand's height, so a pose should keep both
        // hands about level.
        const float cx = (h.x + back.hand.x) * 0.5f + 4;
        pen.Ellipse(cx, h.y - 1, 20, 3.4f, metal);
        pen.Circle(cx - 5, h.y - 6, 4, Rgb(0xF2C14E));
        pen.Circle(cx + 4, h.y - 6, 4, Rgb(0xF2C14E));
        pen.Circle(cx, h.y - 11, 4, Rgb(0xF7D36A));
        break;
    }
    case Prop::Knife: {
        Vec2 d = Dir(-150);
        (void)d;
        pen.Poly({{h.x + 2, h.y - 2}, {h.x + 22, h.y + 2}, {h.x + 20, h.y + 6}, {h.x + 2, h.y + 3}},
                 Rgb(0xE9EEF3));
        pen.Box(h.x - 6, h.y - 2, 8, 5, 2, Rgb(0x3A2A20));
        break;
    }
    case Prop::Whisk: {
        const float sway = std::sin(p.phase * 2 * kPi) * 5;
        // The bowl sits in the back hand while the whisk reaches over from the front one. The
        // whisk is drawn first, so the bowl's side hides the lower part of its head.
        const Vec2 bowl = back.hand + Vec2{10, 2};
        pen.Stroke(h.x, h.y, bowl.x + sway, bowl.y - 6, 2.2f, metalDark);
        pen.Ellipse(bowl.x + sway, bowl.y - 4, 3, 4, metal);
        pen.Poly({{bowl.x - 14, bowl.y - 4},
                  {bowl.x + 14, bowl.y - 4},
                  {bowl.x + 9, bowl.y + 8},
                  {bowl.x - 9, bowl.y + 8}},
                 Rgb(0xF4F1EA));
        pen.Ellipse(bowl.x, bowl.y - 4, 14, 3, Rgb(0xF3D9A4), false);
        break;
    }
    case Prop::Pan: {
        const Vec2 pan = h + Vec2{18, -2};
        pen.Stroke(h.x - 2, h.y, pan.x - 8, pan.y, 3.5f, Rgb(0x3A2A20));
        pen.Ellipse(pan.x, pan.y, 12, 3.6f, Rgb(0x43464D));
        // Food flying off the pan and back.
        const float up = std::sin(p.phase * kPi) * 22;
        pen.Circle(pan.x - 4, pan.y - 5 - up, 3, Rgb(0xE9463A));
        pen.Circle(pan.x + 4, pan.y - 7 - up * 0.8f, 2.6f, Rgb(0x6CC24A));
        pen.Circle(pan.x, pan.y - 4 - up * 1.15f, 2.4f, Rgb(0xF2C14E));
        break;
    }
    case Prop::Spoon: {
        pen.Stroke(h.x, h.y, h.x - 3, h.y - 12, 2.4f, wood);
        pen.Ellipse(h.x - 3, h.y - 13, 3.2f, 2.2f, wood);
        // Strictly greater: of the four frames only the last, at 0.75, shows the sparkle; frame 2
        // is exactly 0.5.
        if (p.phase > 0.5f) {
            // Delicious: a little sparkle.
            const Vec2 s{h.x + 16, h.y - 26};
            pen.Poly({{s.x, s.y - 6},
                      {s.x + 1.6f, s.y - 1.6f},
                      {s.x + 6, s.y},
                      {s.x + 1.6f, s.y + 1.6f},
                      {s.x, s.y + 6},
                      {s.x - 1.6f, s.y + 1.6f},
                      {s.x - 6, s.y},
                      {s.x - 1.6f, s.y - 1.6f}},
                     Rgb(0xFFE45C));
        }
        break;
    }
    case Prop::Clipboard:
    case Prop::Pen: {
        const Vec2 c{h.x + 4, h.y - 6};
        pen.Box(c.x - 9, c.y - 12, 18, 24, 2, Rgb(0xA86B34));
        pen.Box(c.x - 7, c.y - 9, 14, 19, 1, Rgb(0xFFFFFF), false);
        for (int i = 0; i < 3; ++i)
            pen.Stroke(c.x - 5, c.y - 5 + static_cast<float>(i) * 5, c.x + 5,
                       c.y - 5 + static_cast<float>(i) * 5, 1.0f, Rgb(0x9AA6B5), false);
        pen.Box(c.x - 3, c.y - 14, 6, 3, 1, Rgb(0xC0C7D0), false);
        // Both cases share the board; only this one adds the pen, which slides 2 units per frame
        // across the page. It moves with the phase, not with the back hand.
        if (p.prop == Prop::Pen) {
            const float x = c.x - 4 + p.phase * 8;
            pen.Stroke(x, c.y + 2, x + 6, c.y - 8, 1.8f, Rgb(0x2F3A8F));
        }
        break;
    }
    }
}

// Shapes are laid out for one facing, and the side is passed to the pen alone. The far arm and
// both legs come before the body, which covers their upper ends at hip and shoulder. The lift is
// added to every part except the shadow, so the shadow stays on the floor while the figure bobs.
void DrawPerson(SpriteCanvas& canvas, bool facingLeft, const Look& k, const Pose& p) {
    ArtPen pen(canvas, kW, kH, facingLeft);
    pen.outline = 2.4f;
    const float by = p.bob;
    // A soft shadow on the floor.
    pen.Ellipse(52, 147, 24, 3.5f, Color{0, 0, 0, 0.22f}, false);
    const Vec2 shoulder{51, by + 80};
    const Arm back = ArmAt(shoulder + Vec2{-3, 0}, p.armBack, p.elbowBack);
    const Arm front = ArmAt(shoulder + Vec2{2, 0}, p.armFront, p.elbowFront);
    // The far limbs are darkened to set them apart from the near ones when they cross.
    const Color sleeveBack = Darker(k.sleeve, 0.86f);
    DrawArm(pen, back, sleeveBack, Darker(k.skin, 0.93f));
    DrawLeg(pen, {49, by + 114}, p.legBack,
            Look{k.skin, k.hair, k.top, k.topShade, k.sleeve, Darker(k.legs, 0.82f), Darker(k.shoes, 0.8f)});
    DrawLeg(pen, {55, by + 114}, p.legFront, k);
    DrawBody(pen, k, by);
    DrawHead(pen, k, p, by);
    // These props are held between the hands, so the front arm must lie over them. The rest are
    // painted over the arm.
    const bool propFirst = p.prop == Prop::Pot || p.prop == Prop::TrayLow || p.prop == Prop::Whisk;
    if (propFirst)
        DrawProp(pen, p, front, back);
    DrawArm(pen, front, k.sleeve, k.skin);
    if (!propFirst)
        DrawProp(pen, p, front, back);
}

// ---- poses of the clips ----------------------------------------------------------------------

Pose Walk(int frame, bool loaded) {
    // One stride in four frames, so the frame must be 0 to 3: it indexes these tables directly.
    // The legs pass each other on frames 1 and 3, where the body is lifted by 2.5.
    static constexpr float legs[4] = {24, 0, -24, 0};
    static constexpr float bob[4] = {0, -2.5f, 0, -2.5f};
    Pose p;
    p.legFront = legs[frame];
    p.legBack = -legs[frame];
    p.bob = bob[frame];
    // Each arm swings against the leg on its own side: with the front leg at 24 the front arm is
    // at -21.6.
    p.armFront = -legs[frame] * 0.9f;
    p.armBack = legs[frame] * 0.9f;
    p.elbowFront = p.elbowBack = 18;
    // Both hands go forward to carry, and the swing is dropped. The forearms end at the same 86
    // degrees (62 + 24 and 56 + 30), while legs and lift keep the walking rhythm.
    if (loaded) {
        p.armFront = 62;
        p.elbowFront = 24;
        p.armBack = 56;
        p.elbowBack = 30;
    }
    p.phase = static_cast<float>(frame) / 4.0f;
    return p;
}

// Frame 0 is the plain stand and frame 1 the blink with a slight lift. A clip of two frames sees
// only these, so the arm swing belongs to the four-frame clips.
Pose Stand(int frame) {
    Pose p;
    p.bob = frame % 2 == 1 ? -1.0f : 0;
    p.blink = frame == 1;
    // Frames 2 and 3 (a worker's and a customer's idle): the arms swing a little as they breathe.
    if (frame == 2) {
        p.armFront += 5;
        p.armBack += 5;
    } else if (frame == 3) {
        p.armFront -= 4;
        p.armBack -= 4;
    }
    return p;
}

// A clip name not matched here, including Idle_01, ends in the standing pose.
Pose CookPose(std::string_view clip, int frame) {
    if (clip == "Run_01")
        return Walk(frame, false);
    if (clip == "Run_02") {
        Pose p = Walk(frame, true);
        p.prop = Prop::Pot;
        return p;
    }
    if (clip == "Idle_02") { // stirring at the stove
        Pose p;
        p.armFront = 78;
        p.elbowFront = -8;
        p.armBack = 20;
        p.elbowBack = 30;
        p.bob = (frame % 2) ? -1 : 0;
        p.prop = Prop::Ladle;
        p.phase = static_cast<float>(frame) / 4.0f;
        return p;
    }
    return Stand(frame);
}

Pose ChefPose(std::string_view clip, int frame) {
    if (clip == "Idle_01")
        return Stand(frame);
    Pose p;
    p.phase = static_cast<float>(frame) / 4.0f;
    if (clip == "Making_01") { // chopping
        // The chop comes from swapping the two bends: the hand is about 9.1 below the shoulder on
        // even frames and 12.7 on odd ones, a stroke of some 3.6 units.
        p.armFront = frame % 2 ? 52 : 72;
        p.elbowFront = frame % 2 ? 30 : 4;
        p.armBack = 40;
        p.elbowBack = 40;
        p.prop = Prop::Knife;
    } else if (clip == "Making_02") { // whisking a bowl
        p.armBack = 44;
        p.elbowBack = 40;
        // The same sine of the phase drives the whisk's sway in DrawProp, so arm and whisk swing
        // together: 50, 58, 50 and 42 degrees.
        p.armFront = 50 + std::sin(p.phase * 2 * kPi) * 8;
        p.elbowFront = 30;
        p.prop = Prop::Whisk;
    } else if (clip == "Making_03") { // tossing a pan
        p.armFront = 70 + (frame == 1 || frame == 2 ? 10 : 0);
        p.elbowFront = frame == 1 || frame == 2 ? -10 : 10;
        p.armBack = -10;
        p.prop = Prop::Pan;
        // The lift falls on frame 2, the moment when the food is at its highest.
        p.bob = frame == 2 ? -1.5f : 0;
    } else { // tasting
        // The final branch takes Making_04 and any other name. The hand moves from about x 73 to x
        // 61, close to the face, and the eyes close for the last two frames.
        p.armFront = frame < 2 ? 120 : 140;
        p.elbowFront = frame < 2 ? 40 : 50;
        p.armBack = -25;
        p.elbowBack = 60;
        p.prop = Prop::Spoon;
        p.blink = frame >= 2;
    }
    return p;
}

// Customers use this too, but their model has only Idle_01 and Run_01, so they never reach the
// branches with a tray.
Pose WaiterPose(std::string_view clip, int frame) {
    if (clip == "Run_01")
        return Walk(frame, false);
    if (clip == "Run_02") {
        Pose p = Walk(frame, false);
        p.armFront = 95;
        // The bend adds up to 175 degrees, a forearm almost straight up. The back arm keeps its
        // walking swing.
        p.elbowFront = 80; // the tray held up on one hand
        p.prop = Prop::TrayHigh;
        return p;
    }
    if (clip == "Idle_02") { // taking or handing over the takings
        Pose p;
        // Both arms rise by the same 6 degrees on odd frames, so the hands stay nearly level and
        // the tray between them does not tilt.
        p.armFront = 60 + (frame % 2) * 6;
        p.elbowFront = 25;
        p.armBack = 54 + (frame % 2) * 6;
        p.elbowBack = 30;
        p.prop = Prop::TrayLow;
        p.bob = (frame % 2) ? -1 : 0;
        return p;
    }
    return Stand(frame);
}

Pose ManagerPose(std::string_view clip, int frame) {
    // The remainder keeps to the first two standing frames; the arms are set outright just below,
    // so the wider swing would be lost anyway.
    Pose p = Stand(frame % 2);
    p.armFront = 50;
    p.elbowFront = 60;
    p.prop = Prop::Clipboard;
    if (clip == "Idle_02") { // taking notes: the board held up, the other hand writing
        p.armFront = 78;
        p.elbowFront = 62;
        p.armBack = 40 + static_cast<float>(frame % 2) * 8;
        p.elbowBack = 70;
        p.prop = Prop::Pen;
        // Clears the blink that the standing pose sets on odd frames, so the eyes stay open while
        // writing.
        p.blink = false;
        p.bob = frame % 2 ? -1.5f : 0;
    }
    p.phase = static_cast<float>(frame) / 4.0f;
    return p;
}

Look CookLook() {
    Look k;
    k.hat = Hat::Toque;
    k.scarf = true;
    return k;
}

Look ChefLook() {
    Look k;
    k.hat = Hat::BigToque;
    k.scarf = true;
    k.scarfColor = Rgb(0xE24B3B);
    // The moustache is the only place where the chef's hair colour shows, since the hair cap is
    // off.
    k.moustache = true;
    k.hair = Rgb(0x4A2E1C);
    k.legs = Rgb(0x30343F);
    return k;
}

Look WaiterLook() {
    Look k;
    k.hairCap = true;
    k.vest = true;
    k.bowTie = true;
    k.legs = Rgb(0x2A2A33);
    k.shoes = Rgb(0x1E1A18);
    return k;
}

// The first skin and any unknown name keep the blue suit set here; the other two replace it before
// the shades below are derived from it.
Look ManagerLook(std::string_view skin) {
    Look k;
    k.hairCap = true;
    k.hair = Rgb(0x3A2A20);
    k.tie = true;
    k.buttons = false;
    Color suit = Rgb(0x3566C8);
    if (skin == "Manager02")
        suit = Rgb(0x2E9E62);
    else if (skin == "Manager03") {
        suit = Rgb(0x8A46C8);
        k.tieColor = Rgb(0xFFD34E);
        k.hair = Rgb(0xB8B8C0); // a seasoned hand
    }
    k.top = suit;
    // Shade and trousers are worked out from the suit, so a new skin needs only one suit colour.
    k.topShade = Darker(suit, 0.78f);
    k.sleeve = suit;
    k.legs = Darker(suit, 0.6f);
    k.shoes = Rgb(0x1E1A18);
    return k;
}

// The count of 4 must match the poses: Walk has four entries per table, and the phase is the frame
// divided by 4.
std::vector<FigureClip> WorkerClips() {
    return {{"Idle_01", 4, 2}, {"Idle_02", 4, 8}, {"Run_01", 4, 8}, {"Run_02", 4, 8}};
}

// The restaurant's guests: everyday clothes in three colours.
Look CustomerLook(std::string_view skin) {
    Look k;
    k.buttons = false;
    Color top = Rgb(0xE8734A);
    k.hair = Rgb(0x2B1D14);
    if (skin == "Customer02") {
        top = Rgb(0x4FB286);
        k.hair = Rgb(0xC98B3C);
        k.legs = Rgb(0x5A4A3A);
    } else if (skin == "Customer03") {
        top = Rgb(0xB5577F);
        k.hair = Rgb(0x1E1A18);
        k.scarf = true;
        k.scarfColor = Rgb(0xF2C14E);
    }
    // Sleeve and shade follow the chosen top, so a skin sets a single garment colour.
    k.top = top;
    k.topShade = Darker(top, 0.8f);
    k.sleeve = top;
    return k;
}

} // namespace

// Clip and skin names are the link between the lists here and the string comparisons above. A name
// changed on one side only raises no error: the pose or costume falls back to its default branch.
void FigureArt::Register() {
    static bool done = false;
    if (done)
        return;
    // Set before the registrations, so a second call returns at once and no model is registered
    // twice.
    done = true;
    platform::RegisterFigureModel(
        {"cook", {"default"}, WorkerClips(), "Idle_01"},
        [](SpriteCanvas& c, std::string_view, const FigureClip& clip, int frame, bool left) {
            DrawPerson(c, left, CookLook(), CookPose(clip.name, frame));
        });
    platform::RegisterFigureModel(
        {"waiter", {"default"}, WorkerClips(), "Idle_01"},
        [](SpriteCanvas& c, std::string_view, const FigureClip& clip, int frame, bool left) {
            DrawPerson(c, left, WaiterLook(), WaiterPose(clip.name, frame));
        });
    platform::RegisterFigureModel(
        {"chef",
         {"default"},
         {{"Making_01", 4, 6},
          {"Making_02", 4, 6},
          {"Making_03", 4, 5},
          {"Making_04", 4, 3},
          {"Idle_01", 2, 1.5f}},
         "Idle_01"},
        [](SpriteCanvas& c, std::string_view, const FigureClip& clip, int frame, bool left) {
            DrawPerson(c, left, ChefLook(), ChefPose(clip.name, frame));
        });
    platform::RegisterFigureModel(
        {"customer",
         {"Customer01", "Customer02", "Customer03"},
         {{"Idle_01", 4, 2}, {"Run_01", 4, 8}},
         "Idle_01"},
        [](SpriteCanvas& c, std::string_view skin, const FigureClip& clip, int frame, bool left) {
            DrawPerson(c, left, CustomerLook(skin), WaiterPose(clip.name, frame));
        });
    platform::RegisterFigureModel(
        {"manager",
         {"Manager01", "Manager02", "Manager03"},
         {{"Idle_01", 2, 1.2f}, {"Idle_02", 4, 4}},
         "Idle_01"},
        [](SpriteCanvas& c, std::string_view skin, const FigureClip& clip, int frame, bool left) {
            DrawPerson(c, left, ManagerLook(skin), ManagerPose(clip.name, frame));
        });
}
