#include "platform/sdl/sprite_textures.h"

#include <algorithm>

#include "platform/log.h"

namespace platform {

namespace {

// Sprites are painted at most this big and stretched beyond it.
constexpr int kLargest = 2048;

std::string Key(std::string_view name, int w, int h, bool grey) {
    std::string key(name);
    key += '\x1f';
    key += std::to_string(w);
    key += 'x';
    key += std::to_string(h);
    if (grey)
        key += 'g';
    return key;
}

} // namespace

SdlTexture* SpriteTextures::Make(std::string key, int w, int h, bool grey, const SpriteDraw& draw) {
    w = std::clamp(w, 1, kLargest);
    h = std::clamp(h, 1, kLargest);
    SpriteCanvas canvas(w, h);
    draw(canvas);
    PixelBuffer pixels = canvas.ToPixels();
    if (grey)
        Desaturate(pixels);
    SdlTexture tex = TextureFromPixels(renderer, pixels);
    std::size_t bytes = tex.Bytes() + 64;
    SdlTexture* stored = cache.Insert(std::move(key), std::move(tex), bytes);
    return stored->get() ? stored : nullptr;
}

SdlTexture* SpriteTextures::Sprite(std::string_view name, int w, int h, bool grey) {
    if (registry.Version() != seenVersion) {
        cache.Clear(); // a sprite was added or redrawn
        seenVersion = registry.Version();
    }
    if (w <= 0 || h <= 0)
        return nullptr;
    std::string key = Key(name, w, h, grey);
    if (SdlTexture* hit = cache.Find(key))
        return hit->get() ? hit : nullptr;
    if (!registry.Has(name)) {
        if (warned.insert(std::string(name)).second)
            LogLine(LogLevel::Warning,
                    "no sprite named \"" + std::string(name) + "\"; drawn as a plain rectangle");
        return nullptr;
    }
    return Make(std::move(key), w, h, grey, [this, name](SpriteCanvas& c) { registry.Paint(name, c); });
}

SdlTexture* SpriteTextures::RoundedRect(int w, int h, float radius) {
    if (w <= 0 || h <= 0)
        return nullptr;
    int r10 = static_cast<int>(radius * 10);
    std::string key = Key("\x01rounded" + std::to_string(r10), w, h, false);
    if (SdlTexture* hit = cache.Find(key))
        return hit->get() ? hit : nullptr;
    return Make(std::move(key), w, h, false,
                [radius](SpriteCanvas& c) { c.FillRoundedRect(c.Bounds(), radius, Rgb(0xFFFFFF)); });
}

} // namespace platform
