#pragma once
// Textures of code-drawn sprites, painted at the size they are shown and kept while in use.
#include <SDL.h>

#include <set>
#include <string>
#include <string_view>

#include "platform/sdl/frame_cache.h"
#include "platform/sdl/sdl_texture.h"
#include "platform/sprites.h"

namespace platform {

class SpriteTextures {
public:
    SpriteTextures(SDL_Renderer* renderer, const SpriteRegistry& registry)
        : renderer(renderer), registry(registry) {}

    // The sprite painted at w by h pixels (grey: in shades of grey); null for an unknown name.
    SdlTexture* Sprite(std::string_view name, int w, int h, bool grey);
    // A white rectangle with rounded corners, to be tinted.
    SdlTexture* RoundedRect(int w, int h, float radius);
    void EndFrame() { cache.EndFrame(); }

private:
    SdlTexture* Make(std::string key, int w, int h, bool grey, const SpriteDraw& draw);

    SDL_Renderer* renderer;
    const SpriteRegistry& registry;
    std::uint64_t seenVersion = 0;
    FrameCache<SdlTexture> cache{96u << 20, 180};
    std::set<std::string, std::less<>> warned;
};

} // namespace platform
