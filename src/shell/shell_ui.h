#pragma once
// Small builders for the shell's screens (and any other screen that wants the same look):
// rectangles placed from the parent's top-left corner, labels, buttons with a caption, a dimmed
// backdrop and a titled panel. Sizes are screen pixels of the 540x960 portrait canvas.
#include <string>
#include <string_view>

#include "platform/cover.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace ShellUi {

// The canvas size (540x960 when the canvas has no size yet).
platform::Vec2 SizeOf(const platform::GameObject& canvas);

// An empty object covering (x, y, w, h) of its parent.
platform::GameObject* Node(platform::GameObject& parent, std::string name, float x, float y, float w,
                           float h);
// The same, covering all of its parent.
platform::GameObject* Fill(platform::GameObject& parent, std::string name);

platform::Image* AddImage(platform::GameObject& object, std::string sprite,
                          platform::Color color = {1, 1, 1, 1});

struct LabelStyle {
    int size = 26;
    platform::Color color{1, 1, 1, 1};
    bool bold = false;
    bool outline = false;
    platform::TextAlign align = platform::TextAlign::Center;
};
platform::Text* Label(platform::GameObject& parent, std::string name, platform::Rect rect,
                      std::string_view text, const LabelStyle& style);

// A button with a face sprite and a caption in a child named "Label".
platform::Button* TextButton(platform::GameObject& parent, std::string name, platform::Rect rect,
                             std::string sprite, std::string_view caption, int fontSize = 30);
// A button that is only a picture.
platform::Button* IconButton(platform::GameObject& parent, std::string name, platform::Rect rect,
                             std::string sprite);

// A full-size dimmed layer that keeps taps from reaching what lies below.
platform::GameObject* Backdrop(platform::GameObject& parent, std::string name, float dim = 0.55f);

// The bottom of the top bar's cash and diamond counters, with a little air: a screen's title
// stays below it, since the player weighs a price against what they have.
inline constexpr float kCashFigureBottom = 72;

// A panel at least this share of its parent's height tall makes a screen that covers the game.
inline constexpr float kCoveringShare = 0.7f;

// A panel of w by h centred on its parent (moved down by dy), with a title on a ribbon across
// its top ("Title") when title is not empty. A panel of kCoveringShare of the parent's height
// or more puts a platform::Cover on the parent (the screen's root).
platform::GameObject* Panel(platform::GameObject& parent, std::string name, float w, float h,
                            std::string_view title, float dy = 0);

// Colours the shell's screens share.
inline constexpr platform::Color kInk{0.29f, 0.20f, 0.15f, 1};    // dark brown body text
inline constexpr platform::Color kRibbon{0.95f, 0.52f, 0.16f, 1}; // orange title ribbon

// Calls f(*owner) on every click while owner is alive; a click after it has gone does nothing.
template <class T, class F> void OnClick(platform::Button* button, T* owner, F&& f) {
    platform::Ref<T> self(owner);
    button->AddListener(owner, [self, f] {
        if (T* t = self.get())
            f(*t);
    });
}

} // namespace ShellUi
