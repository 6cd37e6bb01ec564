#pragma once
// Drawing help for the pictures of the building and its people: a pen that works in a design
// space of its own (so a picture is drawn once and painted at any size), can mirror it (figures
// facing left), and gives every shape the dark outline of the game's cartoon look.
#include <initializer_list>
#include <vector>

#include "platform/sprite_canvas.h"

class ArtPen {
public:
    // The design space is width by height units, fitted into the canvas keeping its proportions,
    // centred across and standing on the canvas's bottom edge.
    ArtPen(platform::SpriteCanvas& canvas, float width, float height, bool mirror = false);
    // Fills the whole canvas instead of keeping proportions (for backgrounds).
    static ArtPen Stretched(platform::SpriteCanvas& canvas, float width, float height);

    platform::Vec2 P(float x, float y) const;
    float L(float length) const { return length * scale; } // radii and widths
    float X(float x) const { return P(x, 0).x; }
    float Y(float y) const { return P(0, y).y; }

    // Outline width in design units (scaled with the picture, but at least one pixel).
    float outline = 2.2f;
    platform::Color ink{0.16f, 0.12f, 0.11f, 1};

    void Circle(float x, float y, float r, const platform::Paint& paint, bool outlined = true);
    void Ellipse(float x, float y, float rx, float ry, const platform::Paint& paint, bool outlined = true);
    void Box(float x, float y, float w, float h, float radius, const platform::Paint& paint,
             bool outlined = true);
    void Stroke(float x0, float y0, float x1, float y1, float width, const platform::Paint& paint,
                bool outlined = true);
    void Poly(std::initializer_list<platform::Vec2> points, const platform::Paint& paint,
              bool outlined = true);
    // A vertical gradient in design coordinates.
    platform::Paint Vertical(float y0, platform::Color top, float y1, platform::Color bottom) const;

    platform::SpriteCanvas& canvas;

private:
    float Ink() const;
    float scale = 1, sx = 1, sy = 1, ox = 0, oy = 0, width = 1;
    bool mirror = false;
};
