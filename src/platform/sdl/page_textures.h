#pragma once
// The textures of the web pages on screen: one per page, refreshed only when its view has a newer
// picture than the one uploaded (only the part that changed, when the newer one was told apart
// from the one the texture holds), and let go once the page's component is gone.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sdl/sdl_texture.h"
#include "platform/webview.h"

namespace platform {

class PageTextures {
public:
    explicit PageTextures(SDL_Renderer* renderer) : renderer(renderer) {}
    // The texture showing picture for the page whose life token is owner, uploaded when new.
    SDL_Texture* For(const std::weak_ptr<const void>& owner, const PagePicture& picture) {
        Entry* e = nullptr;
        for (Entry& candidate : entries)
            if (!candidate.owner.owner_before(owner) && !owner.owner_before(candidate.owner))
                e = &candidate;
        if (!e) {
            entries.push_back({owner, 0, {}, false});
            e = &entries.back();
        }
        const PixelBuffer& px = picture.pixels;
        if (e->serial == picture.serial && e->texture.get())
            return e->texture.get();
        if (e->texture.w != px.width || e->texture.h != px.height) {
            e->fresh = false; // a new texture holds nothing yet
            e->texture.tex.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                                   SDL_TEXTUREACCESS_STREAMING, px.width, px.height));
            e->texture.w = e->texture.tex ? px.width : 0;
            e->texture.h = e->texture.tex ? px.height : 0;
            if (e->texture.tex)
                SDL_SetTextureBlendMode(e->texture.get(), SDL_BLENDMODE_NONE);
        }
        if (!e->texture.get())
            return nullptr;
        const PixelRect& c = picture.changed;
        if (e->serial != 0 && e->serial == picture.since && e->fresh) {
            // The texture holds the picture this one was told apart from: only the part that
            // differs goes up.
            if (c.w > 0 && c.h > 0) {
                const SDL_Rect part{c.x, c.y, c.w, c.h};
                SDL_UpdateTexture(e->texture.get(), &part,
                                  px.rgba.data() + (static_cast<std::size_t>(c.y) * px.width + c.x) * 4,
                                  px.width * 4);
            }
        } else {
            SDL_UpdateTexture(e->texture.get(), nullptr, px.rgba.data(), px.width * 4);
        }
        e->fresh = true;
        e->serial = picture.serial;
        return e->texture.get();
    }
    // After a frame: the textures of pages that went.
    void EndFrame() {
        std::erase_if(entries, [](const Entry& e) { return e.owner.expired(); });
    }

private:
    struct Entry {
        std::weak_ptr<const void> owner;
        std::uint64_t serial;
        SdlTexture texture;
        bool fresh = false; // the texture holds the picture of serial
    };
    SDL_Renderer* renderer;
    std::vector<Entry> entries;
};

} // namespace platform
