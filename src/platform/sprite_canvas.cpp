/*
 * Rasterises shapes by measuring how far each pixel centre lies from an edge. Each fill or stroke
 * supplies a bounding box and a distance function to Cover, which turns distance into coverage,
 * asks Paint::At for the colour and blends it into px. Arcs are first turned into polygons. The
 * canvas holds premultiplied floats, so PixelAt and ToPixels divide by alpha on the way out. Calls
 * paint in order, later shapes over earlier ones.
 */
#include "platform/sprite_canvas.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Distance from p to the segment a-b.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    // Projects p onto the line and clamps to the ends. When a and b coincide, t stays 0 and the
    // result is the distance to that point.
    float t = len2 > 0 ? Clamp01(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2) : 0;
    return Length(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Signed distance to a rounded rectangle: negative inside.
float RoundedRectDistance(Vec2 p, Rect r, float radius) {
    float hw = r.w * 0.5f, hh = r.h * 0.5f;
    // A radius above half the shorter side is cut to it, which gives a pill or a circle.
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    // qx and qy measure from the core rectangle left after taking radius off each side. For a
    // 10x10 square at the origin with radius 2, p = (9.5, 5) gives qx 1.5 and qy -3, so the
    // distance is 1.5 - 2 = -0.5.
    float qx = std::fabs(p.x - (r.x + hw)) - (hw - radius);
    float qy = std::fabs(p.y - (r.y + hh)) - (hh - radius);
    float outside = Length(std::max(qx, 0.0f), std::max(qy, 0.0f));
    float inside = std::min(std::max(qx, qy), 0.0f);
    return outside + inside - radius;
}

// Signed distance to a polygon under the non-zero winding rule: negative inside.
float PolygonDistance(Vec2 p, std::span<const Vec2> pts) {
    float best = 1e30f;
    int winding = 0;
    const std::size_t n = pts.size();
    // j trails i by one, starting at the last point, so the closing edge is included.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 a = pts[j], b = pts[i];
        best = std::min(best, SegmentDistance(p, a, b));
        float cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        // Counts edges crossing a ray from p towards +x, +1 for rising y and -1 for falling y. One
        // end of each edge is inclusive and the other exclusive, so a vertex shared by two edges
        // is not counted twice.
        if (a.y <= p.y) {
            if (b.y > p.y && cross > 0)
                ++winding;
        } else if (b.y <= p.y && cross < 0) {
            --winding;
        }
    }
    return winding != 0 ? -best : best;
}

} // namespace

// Centres the square on the longer side: a 100x60 canvas gives s 60, x 20 and y 0.
IconFrame::IconFrame(const SpriteCanvas& c, float edge) : edgeFactor(edge) {
    s = static_cast<float>(std::min(c.Width(), c.Height()));
    x = (static_cast<float>(c.Width()) - s) * 0.5f;
    y = (static_cast<float>(c.Height()) - s) * 0.5f;
}

float IconFrame::Edge() const {
    // With the default factor, size 16 gives 0.88, raised to 1; size 64 gives 3.52; size 128 gives
    // 7.04, cut to 4.
    return std::clamp(s * edgeFactor, 1.0f, 4.0f);
}

Color Paint::At(float x, float y) const {
    switch (kind) {
    case Kind::Solid:
        return from;
    case Kind::Linear: {
        float dx = p1.x - p0.x, dy = p1.y - p0.y;
        float len2 = dx * dx + dy * dy;
        // The share of the way from p0 to p1, measured along that line: from y 0 to y 10, a point
        // at y 2.5 gets 0.25. Points beyond either end keep the end colour, and coinciding ends
        // give from.
        float t = len2 > 0 ? Clamp01(((x - p0.x) * dx + (y - p0.y) * dy) / len2) : 0;
        return Lerp(from, to, t);
    }
    case Kind::Radial: {
        float t = p1.x > 0 ? Clamp01(Length(x - p0.x, y - p0.y) / p1.x) : 0;
        return Lerp(from, to, t);
    }
    }
    return from;
}

// Negative sizes become 0, giving an empty canvas. px is sized from w and h, so they must stay
// declared before it.
SpriteCanvas::SpriteCanvas(int width, int height)
    : w(std::max(width, 0)), h(std::max(height, 0)),
      px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), Color{0, 0, 0, 0}) {}

// Overwrites the pixels instead of blending, and premultiplies the colour as px requires.
void SpriteCanvas::Clear(Color c) {
    Color pre{c.r * c.a, c.g * c.a, c.b * c.a, c.a};
    std::fill(px.begin(), px.end(), pre);
}

// The distance function must return pixels, negative inside, and bounds must enclose the shape,
// because nothing beyond them is visited except a one-pixel margin for the soft edge.
template <class Distance> void SpriteCanvas::Cover(Rect bounds, Distance&& distance, const Paint& paint) {
    int x0 = std::max(0, static_cast<int>(std::floor(bounds.x)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(bounds.y)) - 1);
    int x1 = std::min(w, static_cast<int>(std::ceil(bounds.x + bounds.w)) + 1);
    int y1 = std::min(h, static_cast<int>(std::ceil(bounds.y + bounds.h)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
            // A centre on the edge gets 0.5, one half a pixel inside gets 1 and one half a pixel
            // outside gets 0. Edges on whole pixels therefore stay sharp.
            float coverage = Clamp01(0.5f - distance(Vec2{cx, cy}));
            if (coverage <= 0)
                continue;
            Color c = paint.At(cx, cy);
            float a = Clamp01(c.a) * coverage;
            Color& d =
                px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
            float keep = 1 - a;
            // Source-over on premultiplied values: the paint colour is multiplied by a here, while
            // d already carries its own alpha.
            d.r = c.r * a + d.r * keep;
            d.g = c.g * a + d.g * keep;
            d.b = c.b * a + d.b * keep;
            d.a = a + d.a * keep;
        }
    }
}

void SpriteCanvas::FillRect(Rect r, const Paint& paint) {
    Cover(
        r, [r](Vec2 p) { return RoundedRectDistance(p, r, 0); }, paint);
}

void SpriteCanvas::FillRoundedRect(Rect r, float radius, const Paint& paint) {
    Cover(
        r, [r, radius](Vec2 p) { return RoundedRectDistance(p, r, radius); }, paint);
}

void SpriteCanvas::StrokeRoundedRect(Rect r, float radius, float width, const Paint& paint) {
    // The band between the outer edge and the edge moved inward by width.
    float half = width * 0.5f;
    // Shifting by half centres the band inside the edge: with width 4, distances 0 and -4 give 0,
    // and -2 gives -2, the middle of the border.
    Cover(
        r, [r, radius, half](Vec2 p) { return std::fabs(RoundedRectDistance(p, r, radius) + half) - half; },
        paint);
}

void SpriteCanvas::FillCircle(Vec2 c, float radius, const Paint& paint) {
    Cover(
        Rect{c.x - radius, c.y - radius, 2 * radius, 2 * radius},
        [c, radius](Vec2 p) { return Length(p.x - c.x, p.y - c.y) - radius; }, paint);
}

void SpriteCanvas::StrokeCircle(Vec2 c, float radius, float width, const Paint& paint) {
    float half = width * 0.5f;
    // The stroke straddles the circle, half its width on each side, so the box grows by half.
    Cover(
        Rect{c.x - radius - half, c.y - radius - half, 2 * (radius + half), 2 * (radius + half)},
        [c, radius, half](Vec2 p) { return std::fabs(Length(p.x - c.x, p.y - c.y) - radius) - half; }, paint);
}

void SpriteCanvas::FillEllipse(Vec2 c, Vec2 radii, const Paint& paint) {
    // Also keeps the distance function from dividing by zero.
    if (radii.x <= 0 || radii.y <= 0)
        return;
    float k = std::min(radii.x, radii.y);
    // Scaled unit-circle distance: exact on the axes, close enough elsewhere for anti-aliasing.
    Cover(
        Rect{c.x - radii.x, c.y - radii.y, 2 * radii.x, 2 * radii.y},
        [c, radii, k](Vec2 p) { return (Length((p.x - c.x) / radii.x, (p.y - c.y) / radii.y) - 1) * k; },
        paint);
}

void SpriteCanvas::Line(Vec2 a, Vec2 b, float width, const Paint& paint) {
    float half = width * 0.5f;
    Rect box{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    // Growing the box makes room for the thickness and round ends; a horizontal line's box has no
    // height of its own.
    Cover(
        Grow(box, half), [a, b, half](Vec2 p) { return SegmentDistance(p, a, b) - half; }, paint);
}

void SpriteCanvas::FillPolygon(std::span<const Vec2> pts, const Paint& paint, float grow) {
    if (pts.size() < 3)
        return;
    float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (Vec2 p : pts) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // A negative grow keeps the original box, since the shrunken shape lies inside it.
    Rect box = Grow({minX, minY, maxX - minX, maxY - minY}, std::max(grow, 0.0f));
    // Subtracting grow moves the edge: with grow 2, a point 1.5 outside gets -0.5 and is fully
    // covered. Outer corners come out rounded.
    Cover(
        box, [pts, grow](Vec2 p) { return PolygonDistance(p, pts) - grow; }, paint);
}

void SpriteCanvas::StrokePolygon(std::span<const Vec2> pts, float width, const Paint& paint, bool closed) {
    if (pts.size() < 2)
        return;
    float half = width * 0.5f;
    float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (Vec2 p : pts) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Takes the nearest of all segments in one pass, so translucent paint does not darken where
    // segments join.
    Cover(
        Grow({minX, minY, maxX - minX, maxY - minY}, half),
        [pts, half, closed](Vec2 p) {
            float best = 1e30f;
            std::size_t n = pts.size();
            for (std::size_t i = 1; i < n; ++i)
                best = std::min(best, SegmentDistance(p, pts[i - 1], pts[i]));
            if (closed)
                best = std::min(best, SegmentDistance(p, pts[n - 1], pts[0]));
            return best - half;
        },
        paint);
}

void SpriteCanvas::FillArc(Vec2 c, float outerRadius, float innerRadius, float startDeg, float sweepDeg,
                           const Paint& paint) {
    if (sweepDeg <= 0 || outerRadius <= 0)
        return;
    // A longer sweep would trace part of the circle twice.
    sweepDeg = std::min(sweepDeg, 360.0f);
    // About one step per 4 degrees, at least 8: a 90 degree sweep gives 22 steps and 23 outer
    // points.
    int steps = std::max(8, static_cast<int>(sweepDeg / 4));
    std::vector<Vec2> pts;
    pts.reserve(static_cast<std::size_t>(steps) * 2 + 2);
    auto at = [&](float radius, float deg) {
        float t = deg * kPi / 180.0f;
        return Vec2{c.x + radius * std::cos(t), c.y + radius * std::sin(t)};
    };
    for (int i = 0; i <= steps; ++i)
        pts.push_back(
            at(outerRadius, startDeg + sweepDeg * static_cast<float>(i) / static_cast<float>(steps)));
    if (innerRadius > 0) {
        // The inner arc runs backwards so that both arcs join into one loop whose sides do not
        // cross.
        for (int i = steps; i >= 0; --i)
            pts.push_back(
                at(innerRadius, startDeg + sweepDeg * static_cast<float>(i) / static_cast<float>(steps)));
    } else {
        pts.push_back(c);
    }
    FillPolygon(pts, paint);
}

// Positions outside the canvas and empty pixels read as transparent black.
Color SpriteCanvas::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h)
        return {0, 0, 0, 0};
    Color c = px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    if (c.a <= 0)
        return {0, 0, 0, 0};
    return {c.r / c.a, c.g / c.a, c.b / c.a, c.a};
}

PixelBuffer SpriteCanvas::ToPixels() const {
    PixelBuffer out;
    out.width = w;
    out.height = h;
    out.rgba.resize(px.size() * 4);
    auto to8 = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
    for (std::size_t i = 0; i < px.size(); ++i) {
        const Color& c = px[i];
        std::uint8_t* o = &out.rgba[i * 4];
        // Alpha that would round to 0 is written as four zeros, which also avoids dividing by
        // zero.
        if (c.a <= 0.5f / 255.0f) {
            o[0] = o[1] = o[2] = o[3] = 0;
            continue;
        }
        o[0] = to8(c.r / c.a);
        o[1] = to8(c.g / c.a);
        o[2] = to8(c.b / c.a);
        o[3] = to8(c.a);
    }
    return out;
}

void Desaturate(PixelBuffer& pixels) {
    for (std::size_t i = 0; i + 3 < pixels.rgba.size(); i += 4) {
        std::uint8_t* p = &pixels.rgba[i];
        // The weights add up to 256, so the shift divides by their sum, and 128 rounds to nearest:
        // white stays 255 and pure red becomes 77.
        int lum = (p[0] * 77 + p[1] * 150 + p[2] * 29 + 128) >> 8;
        p[0] = p[1] = p[2] = static_cast<std::uint8_t>(std::min(lum, 255));
    }
}

} // namespace platform
