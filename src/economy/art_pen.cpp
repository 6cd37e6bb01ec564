/*
 * Turns shapes given in design units into canvas pixels. An outlined shape is painted twice, first
 * in ink and enlarged, then in its own paint on top, so only a rim of ink stays visible. Positions
 * use a scale per axis plus an offset, while radii by L and outlines use one common scale. The
 * canvas is held by reference and must outlive the pen.
 */
#include "economy/art_pen.h"

#include <algorithm>

using platform::Color;
using platform::Paint;
using platform::Rect;
using platform::Vec2;

// A 100 by 100 design on a 200 by 300 canvas gets scale 2, ox 0 and oy 100, so the spare height
// lies above it. Width and height must not be zero.
ArtPen::ArtPen(platform::SpriteCanvas& c, float w, float h, bool m) : canvas(c), width(w), mirror(m) {
    const float cw = static_cast<float>(c.Width()), ch = static_cast<float>(c.Height());
    scale = std::min(cw / w, ch / h);
    sx = sy = scale;
    ox = (cw - w * scale) * 0.5f;
    oy = ch - h * scale;
}

ArtPen ArtPen::Stretched(platform::SpriteCanvas& c, float w, float h) {
    ArtPen pen(c, w, h, false);
    pen.sx = static_cast<float>(c.Width()) / w;
    pen.sy = static_cast<float>(c.Height()) / h;
    // The smaller scale keeps circles round and within the tighter axis.
    pen.scale = std::min(pen.sx, pen.sy);
    pen.ox = 0;
    pen.oy = 0;
    return pen;
}

Vec2 ArtPen::P(float x, float y) const {
    // Mirrored before scaling: in a width of 100, x 10 becomes 90.
    const float u = mirror ? width - x : x;
    return {ox + u * sx, oy + y * sy};
}

float ArtPen::Ink() const {
    return std::max(1.0f, outline * scale);
}

Paint ArtPen::Vertical(float y0, Color top, float y1, Color bottom) const {
    return Paint::Vertical(Y(y0), top, Y(y1), bottom);
}

void ArtPen::Circle(float x, float y, float r, const Paint& paint, bool outlined) {
    if (outlined)
        canvas.FillCircle(P(x, y), L(r) + Ink(), ink);
    canvas.FillCircle(P(x, y), L(r), paint);
}

void ArtPen::Ellipse(float x, float y, float rx, float ry, const Paint& paint, bool outlined) {
    const Vec2 radii{rx * sx, ry * sy};
    if (outlined)
        canvas.FillEllipse(P(x, y), {radii.x + Ink(), radii.y + Ink()}, ink);
    canvas.FillEllipse(P(x, y), radii, paint);
}

void ArtPen::Box(float x, float y, float w, float h, float radius, const Paint& paint, bool outlined) {
    Vec2 a = P(x, y), b = P(x + w, y + h);
    // Mirroring swaps the left and right corners, so the rectangle is rebuilt from the smaller
    // corner with positive sizes.
    Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    const float rr = L(radius);
    if (outlined) {
        const float e = Ink();
        canvas.FillRoundedRect({r.x - e, r.y - e, r.w + 2 * e, r.h + 2 * e}, rr + e, ink);
    }
    canvas.FillRoundedRect(r, rr, paint);
}

void ArtPen::Stroke(float x0, float y0, float x1, float y1, float w, const Paint& paint, bool outlined) {
    // The width grows by twice the ink to leave one outline on either side.
    if (outlined)
        canvas.Line(P(x0, y0), P(x1, y1), L(w) + 2 * Ink(), ink);
    canvas.Line(P(x0, y0), P(x1, y1), L(w), paint);
}

void ArtPen::Poly(std::initializer_list<Vec2> points, const Paint& paint, bool outlined) {
    std::vector<Vec2> px;
    px.reserve(points.size());
    for (Vec2 p : points)
        px.push_back(P(p.x, p.y));
    if (outlined)
        canvas.FillPolygon(px, ink, Ink());
    canvas.FillPolygon(px, paint);
}
