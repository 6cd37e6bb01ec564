/*
 * Turns code-drawn sprites and rounded rectangles into SDL textures and keeps them in one cache. A
 * request is looked up by key first, and on a miss Make paints it on a canvas and stores the
 * result. The pointers returned lead into that cache, so callers borrow them.
 */
#include "platform/sdl/sprite_textures.h"

#include <algorithm>
#include <functional>

#include "platform/log.h"

namespace platform {

namespace {

// Sprites are painted at most this big and stretched beyond it.
constexpr int kLargest = 2048;

} // namespace

SdlTexture* SpriteTextures::Make(const Key& key, std::string_view name, bool grey, const SpriteDraw& draw) {
    // At density 2 a 50 by 30 sprite is painted 100 by 60.
    const int w = std::clamp(key.w * density, 1, kLargest);
    const int h = std::clamp(key.h * density, 1, kLargest);
    SpriteCanvas canvas(w, h);
    draw(canvas);
    PixelBuffer pixels = canvas.ToPixels();
    if (grey)
        Desaturate(pixels);
    Entry entry{TextureFromPixels(renderer, pixels), std::string(name)};
    std::size_t bytes = entry.texture.Bytes() + 64 + entry.name.size();
    Entry* stored = cache.Insert(key, std::move(entry), bytes);
    // An entry without a texture stays cached too, so a failed request isn't painted again while
    // it is kept.
    return stored->texture.get() ? &stored->texture : nullptr;
}

SdlTexture* SpriteTextures::Sprite(std::string_view name, int w, int h, bool grey) {
    // This comes before the lookup, or a picture from the older registry could still be found.
    if (registry.Version() != seenVersion) {
        cache.Clear(); // a sprite was added or redrawn
        seenVersion = registry.Version();
    }
    if (w <= 0 || h <= 0)
        return nullptr;
    const Key key{std::hash<std::string_view>{}(name), w, h, grey ? Kind::Grey : Kind::Plain};
    if (Entry* hit = cache.Find(key); hit && hit->name == name)
        return hit->texture.get() ? &hit->texture : nullptr;
    if (!registry.Has(name)) {
        // insert reports true only for a new name, so each unknown name is logged once.
        if (warned.insert(std::string(name)).second)
            LogLine(LogLevel::Warning,
                    "no sprite named \"" + std::string(name) + "\"; drawn as a plain rectangle");
        return nullptr;
    }
    return Make(key, name, grey, [this, name](SpriteCanvas& c) { registry.Paint(name, c); });
}

SdlTexture* SpriteTextures::RoundedRect(int w, int h, float radius) {
    if (w <= 0 || h <= 0)
        return nullptr;
    // A radius of 7.5 becomes 75.
    const Key key{static_cast<std::uint64_t>(static_cast<std::int64_t>(radius * 10)), w, h, Kind::Rounded};
    if (Entry* hit = cache.Find(key))
        return hit->texture.get() ? &hit->texture : nullptr;
    return Make(key, {}, false, [radius, this](SpriteCanvas& c) {
        c.FillRoundedRect(c.Bounds(), radius * static_cast<float>(density), Rgb(0xFFFFFF));
    });
}

} // namespace platform
