#pragma once
// Draws the scene tree. Every active object is drawn in tree order, parents before children,
// later siblings over earlier ones, the scene before the persistent objects. On one object the
// Image (or the Button's disabled face) comes first, then an InputField, then a Text.
//
// - Image: its sprite painted at the size shown, tinted by its colour; no sprite is a plain
//   rectangle (rounded by cornerRadius). Filled images show fillAmount of the picture:
//   Horizontal from the left, Vertical from the bottom, Radial clockwise from the top.
// - Button that is not interactable: its disabledSprite if set, else its Image in grey, times
//   disabledColor.
// - Text: rich text, wrapped within the rectangle, aligned, optionally outlined; with the engine's
//   textScale above 1, as much larger as still fits the rectangle (never smaller than its size).
// - InputField: a box (unless the object has its own Image), the text or the placeholder, and a
//   blinking caret while focused; with textScale above 1, as much larger as one line still fits
//   the field's height.
// - ScrollRect: its children are clipped to its rectangle.
// Rotation turns an Image about its pivot; children are not moved by it.
#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/sprite_canvas.h"

namespace platform {

class Engine;
class GameObject;
class SpriteRegistry;
class Text;

// How a label's text lies in its box as Render draws it: the font size of its largest run after
// the engine's text scale, and the width of its widest line and the height of its lines, in
// screen pixels (the box is the object's WorldRect).
struct LabelExtent {
    int fontSize = 0;
    float width = 0;
    float height = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws a whole frame of the engine's scene.
    virtual void Render(const Engine& engine) = 0;
    // Writes the last frame drawn as a PNG; false (see LastError) when it cannot.
    virtual bool SavePng(const std::string& path) = 0;
    // The last frame drawn (alpha always 255).
    virtual bool ReadPixels(PixelBuffer& out) = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual const std::string& LastError() const = 0;
    // The extent of a label on object (which holds it) as the next Render would draw it.
    virtual LabelExtent MeasureLabel(const Engine& engine, const GameObject& object, const Text& label) = 0;

    Color clearColor{0.11f, 0.10f, 0.13f, 1};
};

// A renderer that draws into memory through SDL's software renderer: it needs no display, and
// the same frame gives the same PNG bytes every time. Null, with the reason in error, when it
// cannot start (for instance when the fonts are missing). Sprites come from the given registry,
// or the default one.
std::unique_ptr<Renderer> MakeSoftwareRenderer(int width = 540, int height = 960,
                                               std::string* error = nullptr,
                                               const SpriteRegistry* sprites = nullptr);

} // namespace platform
