#pragma once
// Sprites are drawn in code: a name and a function that paints the picture on a canvas of the
// size it is shown at, so edges stay crisp at every size. An Image names its sprite; the renderer
// looks the name up here, paints it once per size and keeps the result.
//
// Built in (white or near-white ones take the Image colour as their colour; the others are
// coloured already and are shown as drawn under a white tint):
//   tintable: "panel", "circle", "bar_fill", "spinner", "rounded_rect"
//   coloured: "button" (blue), "button_green", "button_grey", "coin", "diamond", "arrow_down",
//             "hand_pointer", "close_x", "bar_bg", "star", "lock"
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sprite_canvas.h"

namespace platform {

// Paints a sprite over the whole canvas (canvas.Width() by canvas.Height() pixels).
using SpriteDraw = std::function<void(SpriteCanvas& canvas)>;

class SpriteRegistry {
public:
    // The registry the renderers use; the built-in set is in it from the start.
    static SpriteRegistry& Default();

    SpriteRegistry() = default;
    // Adds or replaces a sprite.
    void Register(std::string name, SpriteDraw draw);
    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;
    // Paints the sprite at width by height pixels; false (and nothing painted) when the name is
    // unknown.
    bool Paint(std::string_view name, SpriteCanvas& canvas) const;
    // Grows on every change, so a renderer knows when its painted copies are stale.
    std::uint64_t Version() const { return version; }

private:
    std::map<std::string, SpriteDraw, std::less<>> sprites;
    std::uint64_t version = 0;
};

// Registers into the default registry.
inline void RegisterSprite(std::string name, SpriteDraw draw) {
    SpriteRegistry::Default().Register(std::move(name), std::move(draw));
}

// Adds the built-in sprites to a registry.
void RegisterBuiltinSprites(SpriteRegistry& registry);

} // namespace platform
