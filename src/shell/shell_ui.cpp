/*
 * Builds screen pieces as child objects of a given parent. Node creates and places a child, and
 * the other builders go through it, then attach an image, text or button to what it returns.
 * Coordinates count from the parent's top-left corner, so nested pieces such as a ribbon and its
 * title are placed relative to the piece that holds them. Fill, Backdrop and Panel take the
 * parent's size through SizeOf when called, so the parent needs its size first.
 */
#include "shell/shell_ui.h"

#include <algorithm>

#include "shell/shell_sprites.h"

namespace ShellUi {

platform::Vec2 SizeOf(const platform::GameObject& canvas) {
    // Both sides must be positive, or the whole default is used: 800x0 gives 540x960, not 800x960.
    if (canvas.size.x > 0 && canvas.size.y > 0)
        return canvas.size;
    return {540, 960};
}

platform::GameObject* Node(platform::GameObject& parent, std::string name, float x, float y, float w,
                           float h) {
    platform::GameObject* o = parent.CreateChild(std::move(name));
    o->Place(x, y, w, h);
    return o;
}

platform::GameObject* Fill(platform::GameObject& parent, std::string name) {
    platform::Vec2 s = SizeOf(parent);
    return Node(parent, std::move(name), 0, 0, s.x, s.y);
}

platform::Image* AddImage(platform::GameObject& object, std::string sprite, platform::Color color) {
    // Registering here means the shell's pictures exist before an image names one, whichever
    // screen is built first.
    RegisterShellSprites();
    auto* img = object.AddComponent<platform::Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    return img;
}

platform::Text* Label(platform::GameObject& parent, std::string name, platform::Rect rect,
                      std::string_view text, const LabelStyle& style) {
    platform::GameObject* o = Node(parent, std::move(name), rect.x, rect.y, rect.w, rect.h);
    auto* t = o->AddComponent<platform::Text>();
    t->text.assign(text);
    t->fontSize = style.size;
    t->color = style.color;
    t->bold = style.bold;
    t->outline = style.outline;
    t->align = style.align;
    return t;
}

// The caption box keeps 8 pixels free on each side, so a 200 wide button leaves 184 for text and
// one of 16 or less leaves none.
platform::Button* TextButton(platform::GameObject& parent, std::string name, platform::Rect rect,
                             std::string sprite, std::string_view caption, int fontSize) {
    platform::GameObject* o = Node(parent, std::move(name), rect.x, rect.y, rect.w, rect.h);
    AddImage(*o, std::move(sprite));
    auto* b = o->AddComponent<platform::Button>();
    // The caption sits a little above the middle: the face's lower lip is part of the picture.
    Label(*o, "Label", {8, 0, rect.w - 16, rect.h * 0.9f}, caption, {fontSize, {1, 1, 1, 1}, true, true});
    return b;
}

platform::Button* IconButton(platform::GameObject& parent, std::string name, platform::Rect rect,
                             std::string sprite) {
    platform::GameObject* o = Node(parent, std::move(name), rect.x, rect.y, rect.w, rect.h);
    AddImage(*o, std::move(sprite));
    return o->AddComponent<platform::Button>();
}

platform::GameObject* Backdrop(platform::GameObject& parent, std::string name, float dim) {
    platform::GameObject* o = Fill(parent, std::move(name));
    AddImage(*o, "", {0.05f, 0.04f, 0.08f, dim});
    return o;
}

platform::GameObject* Panel(platform::GameObject& parent, std::string name, float w, float h,
                            std::string_view title, float dy) {
    platform::Vec2 s = SizeOf(parent);
    const float rw = w * 0.78f, rh = 72;
    // On a 960 high parent with dy 0, a titled panel 800 high starts at 80, its ribbon at 49.76,
    // above 72, so top becomes 102.24. At 900 high only 60 is left, so it ends flush with the
    // bottom. The outer max keeps a panel taller than the parent from being pulled up.
    float top = (s.y - h) / 2 + dy;
    // A tall screen is moved down until its ribbon clears the top bar's cash figure, while it
    // still fits: the player weighs a price against the cash they have.
    if (!title.empty() && top - rh * 0.42f < kCashFigureBottom)
        top = std::max(top, std::min(kCashFigureBottom + rh * 0.42f, s.y - h));
    platform::GameObject* panel = Node(parent, std::move(name), (s.x - w) / 2, top, w, h);
    AddImage(*panel, "panel");
    // A screen this tall covers the game: what little shows of it beside the panel stays still.
    if (h >= kCoveringShare * s.y && !parent.GetComponent<platform::Cover>())
        parent.AddComponent<platform::Cover>();
    if (!title.empty()) {
        // The negative y lifts the ribbon about 30 pixels above the panel's edge, the same 0.42
        // share used when top is worked out; change them together.
        platform::GameObject* ribbon = Node(*panel, "Ribbon", (w - rw) / 2, -rh * 0.42f, rw, rh);
        AddImage(*ribbon, "ribbon", kRibbon);
        Label(*ribbon, "Title", {0, 0, rw, rh * 0.86f}, title, {34, {1, 1, 1, 1}, true, true});
    }
    return panel;
}

} // namespace ShellUi
