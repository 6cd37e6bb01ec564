// The built-in sprites: chunky outlines, soft gradients and a touch of gloss, so they read well
// from 16 pixels up. Icons keep their proportions and sit centred in a square; panels, buttons
// and bars fill the whole rectangle with corners of a fixed pixel size.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/sprites.h"

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;

Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// The centre stays put. A negative amount grows the rect instead, which is how the outlines of the
// hand and the lock are made.
Rect Inset(Rect r, float by) {
    return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by};
}

struct Frame : IconFrame {
    explicit Frame(const SpriteCanvas& c) : IconFrame(c, 0.06f) {}
};

// Panel and button corners: a fixed size in pixels, never more than the shape allows.
float CornerFor(const SpriteCanvas& c, float fraction, float most) {
    // The shorter side decides, so a long bar gets no larger corners than a square of its height.
    // With fraction 0.28 and a cap of 16, a side of 40 gives 11.2 and a side of 80 gives 16, not
    // 22.4.
    float m = static_cast<float>(std::min(c.Width(), c.Height()));
    return std::min(most, m * fraction);
}

// Callers fill these by position, so the order edge, lip, top, bottom must not change without
// them.
struct ButtonColors {
    Color edge, lip, top, bottom;
};

void DrawButton(SpriteCanvas& c, const ButtonColors& k) {
    // Layers are painted from the back: the edge colour fills everything, the lip covers all but a
    // border, and the face stops short of the bottom so a strip of lip shows beneath it. A button
    // 200 by 40 gets edge 2, lip 4 and corner 11.2, which leaves a face 32 pixels high.
    Rect all = c.Bounds();
    float r = CornerFor(c, 0.28f, 16);
    float edge = std::clamp(all.h * 0.05f, 1.5f, 3.0f);
    float lip = std::clamp(all.h * 0.1f, 2.0f, 7.0f);
    c.FillRoundedRect(all, r, k.edge);
    Rect inner = Inset(all, edge);
    c.FillRoundedRect(inner, r - edge, k.lip);
    Rect face{inner.x, inner.y, inner.w, inner.h - lip};
    c.FillRoundedRect(face, r - edge, Paint::Vertical(face.y, k.top, face.y + face.h, k.bottom));
    // Gloss on the upper half of the face.
    Rect gloss{face.x + edge, face.y + edge * 0.5f, face.w - 2 * edge, face.h * 0.45f};
    // A small button can have an edge wider than half its corner: 8 pixels high gives a corner of
    // 2.24 and an edge of 1.5, and 2.24 - 3 would be a negative radius.
    float gr = std::max(0.0f, r - 2 * edge);
    c.FillRoundedRect(gloss, gr,
                      Paint::Vertical(gloss.y, {1, 1, 1, 0.38f}, gloss.y + gloss.h, {1, 1, 1, 0.06f}));
}

void DrawPanel(SpriteCanvas& c) {
    Rect all = c.Bounds();
    float r = CornerFor(c, 0.12f, 18);
    // Each layer's radius shrinks by the same amount as its inset, which keeps the curves
    // concentric. A 200 by 200 panel has corner 18 and edge 4, so the inner fill has radius 14 and
    // the rim, 8 pixels in, radius 10.
    float edge = std::clamp(std::min(all.w, all.h) * 0.02f, 2.0f, 4.0f);
    c.FillRoundedRect(all, r, Rgb(0x4E4038));
    Rect inner = Inset(all, edge);
    c.FillRoundedRect(inner, r - edge,
                      Paint::Vertical(inner.y, Rgb(0xFFFFFF), inner.y + inner.h, Rgb(0xE9E3DA)));
    // A faint inner rim gives the panel some depth.
    c.StrokeRoundedRect(Inset(inner, edge), std::max(0.0f, r - 2 * edge), 1.0f, Rgb(0xFFFFFF, 0.7f));
}

void DrawCoin(SpriteCanvas& c) {
    Frame f(c);
    Vec2 o = f.P(0.5f, 0.5f);
    float R = f.L(0.5f) - 0.5f;
    c.FillCircle(o, R, Rgb(0x9A5B0C));
    // The gradient's centre lies up and to the left of the coin's, so the light seems to come from
    // there. The smaller disc leaves a dark ring of the edge width showing.
    c.FillCircle(o, R - f.Edge(), Paint::Radial(f.P(0.4f, 0.35f), R * 1.1f, Rgb(0xFFE88A), Rgb(0xEE9F12)));
    c.StrokeCircle(o, R * 0.68f, std::max(1.0f, R * 0.09f), Rgb(0xC97F0A, 0.85f));
    // An embossed star in the middle.
    std::vector<Vec2> star;
    // Ten corners, 36 degrees apart, alternate between tip and notch. The first points straight up
    // because y grows downwards; with R at 100 the tips lie 42 from the centre and the notches 19.
    for (int i = 0; i < 10; ++i) {
        float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
        float rr = (i % 2 == 0) ? R * 0.42f : R * 0.19f;
        star.push_back({o.x + rr * std::cos(a), o.y + rr * std::sin(a)});
    }
    // The dark star is grown by 0.6 and the light one on top shrunk by 0.4, which leaves a dark
    // line about one pixel wide around it.
    c.FillPolygon(star, Rgb(0xC97F0A), 0.6f);
    c.FillPolygon(star, Rgb(0xFFF1A8), -0.4f);
    c.FillEllipse(f.P(0.36f, 0.27f), {R * 0.28f, R * 0.14f}, Rgb(0xFFFFFF, 0.55f));
}

void DrawDiamond(SpriteCanvas& c) {
    Frame f(c);
    // Crown and pavilion of a cut gem, in unit coordinates.
    Vec2 tl = f.P(0.28f, 0.14f), tr = f.P(0.72f, 0.14f);
    Vec2 sl = f.P(0.04f, 0.38f), sr = f.P(0.96f, 0.38f);
    Vec2 ml = f.P(0.32f, 0.38f), mr = f.P(0.68f, 0.38f);
    Vec2 tip = f.P(0.5f, 0.92f);
    // The corners run in order around the gem. ml and mr are left out because they lie on the
    // straight line between sl and sr, inside the shape.
    std::array<Vec2, 5> outline{tl, tr, sr, tip, sl};
    c.FillPolygon(outline, Rgb(0x15467E), f.Edge());
    c.FillPolygon(outline, Rgb(0x4FCDF0)); // under the facets, so their seams show gem, not air
    // These six facets share their corners and together cover the outline exactly, so moving a
    // point means moving it for each facet that uses it.
    std::array<Vec2, 3> crownL{tl, ml, sl};
    std::array<Vec2, 4> crownM{tl, tr, mr, ml};
    std::array<Vec2, 3> crownR{tr, sr, mr};
    std::array<Vec2, 3> pavL{sl, ml, tip};
    std::array<Vec2, 3> pavM{ml, mr, tip};
    std::array<Vec2, 3> pavR{mr, sr, tip};
    c.FillPolygon(crownL, Rgb(0xA8F1FF));
    c.FillPolygon(crownM, Rgb(0xDDFBFF));
    c.FillPolygon(crownR, Rgb(0x79DDF6));
    c.FillPolygon(pavL, Rgb(0x3FC0EA));
    c.FillPolygon(pavM, Rgb(0x62D6F6));
    c.FillPolygon(pavR, Rgb(0x2497D0));
    // A sparkle.
    Vec2 s = f.P(0.36f, 0.25f);
    float k = f.L(0.09f), t = f.L(0.02f);
    std::array<Vec2, 8> sparkle{Vec2{s.x, s.y - k}, {s.x + t, s.y - t}, {s.x + k, s.y}, {s.x + t, s.y + t},
                                {s.x, s.y + k},     {s.x - t, s.y + t}, {s.x - k, s.y}, {s.x - t, s.y - t}};
    c.FillPolygon(sparkle, Rgb(0xFFFFFF, 0.95f));
}

void DrawArrowDown(SpriteCanvas& c) {
    Frame f(c);
    std::array<Vec2, 7> arrow{f.P(0.36f, 0.08f), f.P(0.64f, 0.08f), f.P(0.64f, 0.48f), f.P(0.88f, 0.48f),
                              f.P(0.5f, 0.9f),   f.P(0.12f, 0.48f), f.P(0.36f, 0.48f)};
    float e = f.Edge();
    // Both layers include the same 0.02 of growth, so the dark rim that stays visible is just e
    // wide.
    c.FillPolygon(arrow, Rgb(0x6A3B00), e + f.L(0.02f));
    c.FillPolygon(arrow, Paint::Vertical(f.P(0, 0.08f).y, Rgb(0xFFE866), f.P(0, 0.9f).y, Rgb(0xFF9A1E)),
                  f.L(0.02f));
    c.Line(f.P(0.42f, 0.14f), f.P(0.42f, 0.46f), f.L(0.05f), Rgb(0xFFFFFF, 0.5f));
}

void DrawHandPointer(SpriteCanvas& c) {
    Frame f(c);
    struct Part {
        Rect r;
        float radius;
    };
    // The cuff must stay last: the glove loop below stops one short of the end, and parts[4] is
    // then painted in its own colour.
    const std::array<Part, 5> parts{Part{f.R(0.36f, 0.04f, 0.55f, 0.62f), f.L(0.095f)}, // index finger
                                    Part{f.R(0.28f, 0.42f, 0.82f, 0.88f), f.L(0.15f)},  // palm
                                    Part{f.R(0.53f, 0.38f, 0.68f, 0.62f), f.L(0.075f)}, // middle knuckle
                                    Part{f.R(0.66f, 0.43f, 0.8f, 0.64f), f.L(0.07f)},   // ring knuckle
                                    Part{f.R(0.32f, 0.82f, 0.8f, 0.97f), f.L(0.04f)}};  // cuff
    Vec2 thumbA = f.P(0.34f, 0.66f), thumbB = f.P(0.17f, 0.5f);
    float thumbW = f.L(0.15f);
    float e = f.Edge();
    Color ink = Rgb(0x2A2A2A);
    // All the ink goes down before any glove. Outlining part by part would leave ink lines across
    // the hand where the parts overlap.
    for (const Part& p : parts)
        c.FillRoundedRect(Inset(p.r, -e), p.radius + e, ink);
    // A line grows on both sides, hence twice the edge.
    c.Line(thumbA, thumbB, thumbW + 2 * e, ink);
    // One gradient spans the whole hand, so overlapping parts have the same shade at the same
    // height and no seams show.
    Paint glove = Paint::Vertical(f.P(0, 0.05f).y, Rgb(0xFFFFFF), f.P(0, 0.9f).y, Rgb(0xE4E8EE));
    c.Line(thumbA, thumbB, thumbW, glove);
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        c.FillRoundedRect(parts[i].r, parts[i].radius, glove);
    c.FillRoundedRect(parts[4].r, parts[4].radius, Rgb(0x58A8E8));
    // Creases between the folded fingers.
    c.Line(f.P(0.555f, 0.5f), f.P(0.555f, 0.6f), std::max(1.0f, e * 0.6f), WithAlpha(ink, 0.55f));
    c.Line(f.P(0.675f, 0.52f), f.P(0.675f, 0.62f), std::max(1.0f, e * 0.6f), WithAlpha(ink, 0.55f));
}

void DrawCloseX(SpriteCanvas& c) {
    Frame f(c);
    Vec2 o = f.P(0.5f, 0.5f);
    float R = f.L(0.5f) - 0.5f;
    c.FillCircle(o, R, Rgb(0x6E1A10));
    c.FillCircle(o, R - f.Edge(),
                 Paint::Vertical(f.P(0, 0.1f).y, Rgb(0xFF7A5C), f.P(0, 0.9f).y, Rgb(0xD8362A)));
    // Painted before the cross, so the gloss does not lie over its strokes.
    c.FillEllipse(f.P(0.5f, 0.28f), {R * 0.55f, R * 0.22f}, Rgb(0xFFFFFF, 0.25f));
    float w = f.L(0.13f);
    c.Line(f.P(0.33f, 0.33f), f.P(0.67f, 0.67f), w, Rgb(0xFFFFFF));
    c.Line(f.P(0.67f, 0.33f), f.P(0.33f, 0.67f), w, Rgb(0xFFFFFF));
}

void DrawBarBg(SpriteCanvas& c) {
    Rect all = c.Bounds();
    // Half the shorter side makes the ends full half circles. The inset keeps that true: a bar 20
    // high has r 10 and e 2, and the inner bar is 16 high with radius 8.
    float r = std::min(all.w, all.h) * 0.5f;
    float e = std::clamp(all.h * 0.1f, 1.0f, 3.0f);
    c.FillRoundedRect(all, r, Rgb(0x2A1D16));
    Rect inner = Inset(all, e);
    c.FillRoundedRect(inner, r - e,
                      Paint::Vertical(inner.y, Rgb(0x3B2C24), inner.y + inner.h, Rgb(0x5B4A3F)));
}

void DrawBarFill(SpriteCanvas& c) {
    Rect all = c.Bounds();
    float r = std::min(all.w, all.h) * 0.5f;
    // White to light grey, so the shading survives when the Image colour is applied.
    c.FillRoundedRect(all, r, Paint::Vertical(all.y, Rgb(0xFFFFFF), all.y + all.h, Rgb(0xC8C8C8)));
    // The gloss starts half a radius in from each end, clear of the curve. A 100 by 20 bar has r
    // 10, so it runs from x 5 to 95 and is 6 high.
    Rect gloss{all.x + r * 0.5f, all.y + all.h * 0.12f, all.w - r, all.h * 0.3f};
    if (gloss.w > 0)
        c.FillRoundedRect(gloss, gloss.h * 0.5f, Rgb(0xFFFFFF, 0.7f));
}

void DrawStar(SpriteCanvas& c) {
    Frame f(c);
    // A five-pointed star reaches R above its centre but only about 0.81 R below, so the centre
    // sits a little low to balance the picture.
    Vec2 o = f.P(0.5f, 0.54f);
    float e = f.Edge();
    float round = f.L(0.03f);
    // The outline is later grown by round + e, so that much is taken off first to keep the tips
    // within 0.47.
    float R = f.L(0.47f) - e - round;
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
        float rr = (i % 2 == 0) ? R : R * 0.48f;
        pts.push_back({o.x + rr * std::cos(a), o.y + rr * std::sin(a)});
    }
    c.FillPolygon(pts, Rgb(0xA85A06), round + e);
    c.FillPolygon(pts, Paint::Vertical(o.y - R, Rgb(0xFFEE7A), o.y + R, Rgb(0xFFAE1A)), round);
    // The sheen fades to nothing at the centre, leaving the lower half untouched, and the shrunken
    // shape keeps it off the rim.
    c.FillPolygon(pts, Paint::Vertical(o.y - R, Rgb(0xFFFFFF, 0.5f), o.y, Rgb(0xFFFFFF, 0.0f)), -R * 0.12f);
}

void DrawLock(SpriteCanvas& c) {
    Frame f(c);
    float e = f.Edge();
    Color ink = Rgb(0x3A2A10);
    Vec2 o = f.P(0.5f, 0.42f);
    // These radii must match the legs: 0.5 - 0.25 and 0.5 - 0.15 give the left leg's sides at 0.25
    // and 0.35, and the right leg mirrors it. The legs begin at 0.42, the height of the ring's
    // centre.
    float outer = f.L(0.25f), inner = f.L(0.15f);
    // Shackle: a half ring on two legs.
    c.FillArc(o, outer + e, inner - e, 180, 180, ink);
    c.FillRect(Inset(f.R(0.25f, 0.42f, 0.35f, 0.56f), -e), ink);
    c.FillRect(Inset(f.R(0.65f, 0.42f, 0.75f, 0.56f), -e), ink);
    // Steel follows all the shackle's ink, so it covers the ink where ring and legs meet.
    Paint steel = Paint::Vertical(f.P(0, 0.15f).y, Rgb(0xE3E8EE), f.P(0, 0.55f).y, Rgb(0x8C96A2));
    c.FillArc(o, outer, inner, 180, 180, steel);
    c.FillRect(f.R(0.25f, 0.42f, 0.35f, 0.56f), steel);
    c.FillRect(f.R(0.65f, 0.42f, 0.75f, 0.56f), steel);
    // Body.
    Rect body = f.R(0.16f, 0.46f, 0.84f, 0.94f);
    // The body comes after the shackle because it hides the leg ends, which reach down to 0.56
    // while the body starts at 0.46.
    c.FillRoundedRect(Inset(body, -e), f.L(0.09f) + e, ink);
    c.FillRoundedRect(body, f.L(0.09f),
                      Paint::Vertical(body.y, Rgb(0xFFDD66), body.y + body.h, Rgb(0xE39A12)));
    c.FillRoundedRect({body.x + e, body.y + e, body.w - 2 * e, body.h * 0.3f}, f.L(0.06f),
                      Rgb(0xFFFFFF, 0.3f));
    // Keyhole.
    c.FillCircle(f.P(0.5f, 0.64f), f.L(0.065f), Rgb(0x4A2E05));
    std::array<Vec2, 3> slot{f.P(0.5f, 0.62f), f.P(0.56f, 0.82f), f.P(0.44f, 0.82f)};
    c.FillPolygon(slot, Rgb(0x4A2E05), f.L(0.01f));
}

void DrawSpinner(SpriteCanvas& c) {
    Frame f(c);
    Vec2 o = f.P(0.5f, 0.5f);
    constexpr int kDots = 12;
    float ring = f.L(0.38f);
    for (int i = 0; i < kDots; ++i) {
        // Dividing by kDots - 1 lets the last dot reach exactly 1, full size and opaque, while the
        // first is small and faint at 0.15.
        float t = static_cast<float>(i) / static_cast<float>(kDots - 1);
        // Here the divisor is kDots: steps of 30 degrees put the last dot at 330, next to the
        // first and not on top of it.
        float a = -kPi / 2 + static_cast<float>(i) * 2 * kPi / kDots;
        float dot = f.L(0.05f + 0.045f * t);
        c.FillCircle({o.x + ring * std::cos(a), o.y + ring * std::sin(a)}, dot,
                     Rgb(0xFFFFFF, 0.15f + 0.85f * t));
    }
}

} // namespace

// The names are the keys that images look up, so renaming one breaks its users. Registering into a
// registry that already has one of them replaces that sprite.
void RegisterBuiltinSprites(SpriteRegistry& r) {
    r.Register("panel", DrawPanel);
    r.Register("button", [](SpriteCanvas& c) {
        DrawButton(c, {Rgb(0x1B4B78), Rgb(0x2A73B5), Rgb(0x7ACBFF), Rgb(0x3A98E8)});
    });
    r.Register("button_green", [](SpriteCanvas& c) {
        DrawButton(c, {Rgb(0x2A611A), Rgb(0x3C9327), Rgb(0x9AE866), Rgb(0x52BA31)});
    });
    r.Register("button_grey", [](SpriteCanvas& c) {
        DrawButton(c, {Rgb(0x4C4C4C), Rgb(0x808080), Rgb(0xDADADA), Rgb(0xAAAAAA)});
    });
    r.Register("circle", [](SpriteCanvas& c) {
        Rect b = c.Bounds();
        // Follows both sides of the canvas, so a canvas that is not square gives an ellipse.
        c.FillEllipse({b.w * 0.5f, b.h * 0.5f}, {b.w * 0.5f, b.h * 0.5f}, Rgb(0xFFFFFF));
    });
    r.Register("rounded_rect", [](SpriteCanvas& c) {
        // The huge cap never takes effect at real sizes, so the corner stays a fifth of the
        // shorter side: 10 pixels on a 100 by 50 canvas.
        c.FillRoundedRect(c.Bounds(), CornerFor(c, 0.2f, 1e9f), Rgb(0xFFFFFF));
    });
    r.Register("coin", DrawCoin);
    r.Register("diamond", DrawDiamond);
    r.Register("arrow_down", DrawArrowDown);
    r.Register("hand_pointer", DrawHandPointer);
    r.Register("close_x", DrawCloseX);
    r.Register("bar_bg", DrawBarBg);
    r.Register("bar_fill", DrawBarFill);
    r.Register("star", DrawStar);
    r.Register("lock", DrawLock);
    r.Register("spinner", DrawSpinner);
}

} // namespace platform
