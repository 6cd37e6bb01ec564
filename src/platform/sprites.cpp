/*
 * Keeps drawing functions by name and runs one on a canvas when asked. The shared registry is
 * filled with the built-in set on first use, and each registration raises the version.
 */
#include "platform/sprites.h"

namespace platform {

SpriteRegistry& SpriteRegistry::Default() {
    static SpriteRegistry registry = [] {
        SpriteRegistry r;
        RegisterBuiltinSprites(r);
        return r;
    }();
    return registry;
}

void SpriteRegistry::Register(std::string name, SpriteDraw draw) {
    sprites[std::move(name)] = std::move(draw);
    ++version;
}

bool SpriteRegistry::Has(std::string_view name) const {
    return sprites.find(name) != sprites.end();
}

std::vector<std::string> SpriteRegistry::Names() const {
    std::vector<std::string> names;
    names.reserve(sprites.size());
    for (const auto& [name, draw] : sprites)
        names.push_back(name);
    return names;
}

bool SpriteRegistry::Paint(std::string_view name, SpriteCanvas& canvas) const {
    auto it = sprites.find(name);
    // An empty function counts as unknown too, since calling it would throw.
    if (it == sprites.end() || !it->second)
        return false;
    it->second(canvas);
    return true;
}

} // namespace platform
