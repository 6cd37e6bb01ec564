#pragma once
// Textures of code-drawn sprites, painted at the size they are shown and kept while in use. A
// texture is found by a small key (the name's hash, the size, the kind), so a draw builds no
// string; the entry keeps the name, so two names that share a hash never swap pictures. Sizes are
// in the picture's units; a frame of density d gets its textures painted d times larger.
#include <SDL.h>

#include <compare>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "platform/sdl/frame_cache.h"
#include "platform/sdl/sdl_texture.h"
#include "platform/sprites.h"

namespace platform {

class SpriteTextures {
public:
    SpriteTextures(SDL_Renderer* renderer, const SpriteRegistry& registry, int density = 1)
        : renderer(renderer), registry(registry), density(density) {}

    // The sprite painted to be shown at w by h (grey: in shades of grey); null for an unknown name.
    SdlTexture* Sprite(std::string_view name, int w, int h, bool grey);
    // A white rectangle with rounded corners, to be tinted.
    SdlTexture* RoundedRect(int w, int h, float radius);
    void EndFrame() { cache.EndFrame(); }
    std::uint64_t RegistryVersion() const { return registry.Version(); }

private:
    enum class Kind : std::uint8_t { Plain, Grey, Rounded };
    struct Key {
        std::uint64_t name = 0; // hash of the sprite's name; the radius in tenths for Rounded
        int w = 0, h = 0;
        Kind kind = Kind::Plain;
        auto operator<=>(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::uint64_t x = k.name ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.w)) << 32) ^
                              static_cast<std::uint32_t>(k.h) ^ (static_cast<std::uint64_t>(k.kind) << 61);
            x ^= x >> 33;
            x *= 0xff51afd7ed558ccdULL;
            x ^= x >> 33;
            return static_cast<std::size_t>(x);
        }
    };
    struct Entry {
        SdlTexture texture;
        std::string name; // empty for rounded rectangles
    };
    SdlTexture* Make(const Key& key, std::string_view name, bool grey, const SpriteDraw& draw);

    SDL_Renderer* renderer;
    const SpriteRegistry& registry;
    int density;
    std::uint64_t seenVersion = 0;
    FrameCache<Entry, Key, KeyHash> cache{96u << 20, 180};
    std::set<std::string, std::less<>> warned;
};

} // namespace platform
