#pragma once
// A small drawing surface for sprites made in code. Shapes are anti-aliased (each pixel is
// covered by how far its centre lies inside the shape's edge) and composited source-over, so
// sprites drawn here look smooth at any size. Coordinates are pixels, x right, y down, with
// (0,0) the top-left corner of the top-left pixel.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math.h"

namespace platform {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(Rgba8, Rgba8) = default;
};

// Pixels as 8-bit RGBA, straight (not premultiplied) alpha, rows top to bottom.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    Rgba8 At(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(x)) *
                                      4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// What a shape is filled with: one colour, or a gradient between two colours.
struct Paint {
    enum class Kind : std::uint8_t { Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    Color from{1, 1, 1, 1};
    Color to{1, 1, 1, 1};
    Vec2 p0, p1; // Linear: from at p0, to at p1. Radial: centre p0, radius p1.x.

    Paint() = default;
    Paint(Color c) : from(c), to(c) {} // NOLINT: a colour is a paint
    static Paint Linear(Vec2 a, Color ca, Vec2 b, Color cb) { return {Kind::Linear, ca, cb, a, b}; }
    // Top colour at y0 to bottom colour at y1.
    static Paint Vertical(float y0, Color top, float y1, Color bottom) {
        return Linear({0, y0}, top, {0, y1}, bottom);
    }
    static Paint Radial(Vec2 centre, float radius, Color inner, Color outer) {
        return {Kind::Radial, inner, outer, centre, {radius, 0}};
    }
    Color At(float x, float y) const;

private:
    Paint(Kind k, Color a, Color b, Vec2 q0, Vec2 q1) : kind(k), from(a), to(b), p0(q0), p1(q1) {}
};

// "#RRGGBB" style colours in code: Rgb(0xFFAA00), Rgb(0xFFAA00, 0.5f).
constexpr Color Rgb(std::uint32_t hex, float alpha = 1.0f) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, alpha};
}

class SpriteCanvas {
public:
    SpriteCanvas(int width, int height);

    int Width() const { return w; }
    int Height() const { return h; }
    Rect Bounds() const { return {0, 0, static_cast<float>(w), static_cast<float>(h)}; }

    void Clear(Color c = {0, 0, 0, 0});
    void FillRect(Rect r, const Paint& paint);
    void FillRoundedRect(Rect r, float radius, const Paint& paint);
    // A border of `width` pixels lying inside r.
    void StrokeRoundedRect(Rect r, float radius, float width, const Paint& paint);
    void FillCircle(Vec2 centre, float radius, const Paint& paint);
    void StrokeCircle(Vec2 centre, float radius, float width, const Paint& paint);
    void FillEllipse(Vec2 centre, Vec2 radii, const Paint& paint);
    // A thick line with round ends.
    void Line(Vec2 a, Vec2 b, float width, const Paint& paint);
    // Any polygon, convex or not (non-zero winding); `grow` pushes its edge outward by that many
    // pixels (negative shrinks), which is how outlines are made: draw grown in the edge colour,
    // then again in the fill.
    void FillPolygon(std::span<const Vec2> points, const Paint& paint, float grow = 0);
    void StrokePolygon(std::span<const Vec2> points, float width, const Paint& paint, bool closed = true);
    // A ring sector from startDeg sweeping sweepDeg clockwise (0 degrees points right); an inner
    // radius of 0 gives a pie slice.
    void FillArc(Vec2 centre, float outerRadius, float innerRadius, float startDeg, float sweepDeg,
                 const Paint& paint);

    // Straight-alpha 8-bit pixels of the picture.
    PixelBuffer ToPixels() const;
    Color PixelAt(int x, int y) const; // straight alpha

private:
    template <class Distance> void Cover(Rect bounds, Distance&& distance, const Paint& paint);
    int w, h;
    std::vector<Color> px; // premultiplied
};

// The largest square centred in a canvas, for icons drawn in unit coordinates (0 to 1 across).
struct IconFrame {
    float x = 0, y = 0, s = 0;
    float edgeFactor = 0.055f;
    explicit IconFrame(const SpriteCanvas& c, float edge = 0.055f);
    Vec2 P(float u, float v) const { return {x + u * s, y + v * s}; }
    float L(float u) const { return u * s; }
    Rect R(float u0, float v0, float u1, float v1) const {
        return {x + u0 * s, y + v0 * s, (u1 - u0) * s, (v1 - v0) * s};
    }
    // An outline width that stays visible on small icons and modest on big ones.
    float Edge() const;
};

// r made larger by `by` on every side.
inline Rect Grow(Rect r, float by) {
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

// Turns a picture to shades of grey by luminance (alpha kept), for disabled faces.
void Desaturate(PixelBuffer& pixels);

} // namespace platform
