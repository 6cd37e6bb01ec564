/*
 * Sends copies, fills and triangles to an SDL renderer or, while recording, merges the boxes they
 * would cover. Each of these calls returns at once when hidden is set; otherwise it hands its box
 * to Touch, or scales to frame pixels and calls SDL. SetClip combines the clip, region and
 * recording state into hidden and the renderer's clip rectangle, so SetRegion and both ends of a
 * recording go through it. A painter's clip has to be set after SetRegion, which drops the earlier
 * one.
 */
#include "platform/sdl/draw_target.h"

#include <algorithm>
#include <cmath>

namespace platform {

SDL_Rect Meet(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Edges that only touch do not meet: spans 0 to 10 and 10 to 20 give x0 = x1 = 10, hence the
    // empty rectangle.
    if (x1 <= x0 || y1 <= y0)
        return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect Join(const SDL_Rect& a, const SDL_Rect& b) {
    // Empty rectangles stay out of the min and max below, since {0, 0, 0, 0} would drag the join
    // to the origin. Touch relies on this for its first box.
    if (Empty(a))
        return Empty(b) ? SDL_Rect{0, 0, 0, 0} : b;
    if (Empty(b))
        return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

// The whole pixels a box of float corners can touch, with one to spare for SDL's rounding.
SDL_Rect Around(float x0, float y0, float x1, float y1) {
    // A span from 2.3 to 5.1 gives l = 1 and r = 7, so a width of 6.
    const int l = static_cast<int>(std::floor(x0)) - 1, t = static_cast<int>(std::floor(y0)) - 1;
    const int r = static_cast<int>(std::ceil(x1)) + 1, b = static_cast<int>(std::ceil(y1)) + 1;
    return {l, t, r - l, b - t};
}

} // namespace

DrawTarget::DrawTarget(SDL_Renderer* r, int width, int height, int density)
    : renderer(r), frame{0, 0, width, height}, density(std::max(1, density)) {}

void DrawTarget::SetClip(const SDL_Rect* c) {
    // c may point into clip itself, as in StartRecording; the value is copied to a temporary
    // before clip is assigned.
    clip = c ? std::optional<SDL_Rect>(*c) : std::nullopt;
    SDL_Rect shown = frame;
    if (clip)
        shown = Meet(shown, *clip);
    // A recording ignores the region, so its box tells where things show in the whole frame.
    if (region && !recording)
        shown = Meet(shown, *region);
    // SDL takes an empty clip rectangle for no clip at all, so an empty one draws nothing here.
    hidden = Empty(shown);
    if (recording || hidden)
        return;
    const bool whole = shown.x == frame.x && shown.y == frame.y && shown.w == frame.w && shown.h == frame.h;
    const SDL_Rect pixels = ToFrame(shown);
    SDL_RenderSetClipRect(renderer, whole ? nullptr : &pixels);
}

void DrawTarget::SetRegion(const SDL_Rect* r) {
    region = r ? std::optional<SDL_Rect>(*r) : std::nullopt;
    SetClip(nullptr);
}

void DrawTarget::StartRecording() {
    recording = true;
    touched = {};
    SetClip(clip ? &*clip : nullptr);
}

DrawTarget::Recorded DrawTarget::StopRecording() {
    recording = false;
    // With recording already false, this applies the region again and, unless hidden, sets the
    // renderer's clip.
    SetClip(clip ? &*clip : nullptr);
    return touched;
}

void DrawTarget::Touch(SDL_Rect box) {
    box = Meet(box, frame);
    if (clip)
        box = Meet(box, *clip);
    touched.box = Join(touched.box, box);
}

void DrawTarget::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect& dst) {
    if (hidden || Empty(dst))
        return;
    if (recording) {
        int w = 0, h = 0;
        if (src)
            w = src->w, h = src->h;
        else
            SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        // At density 2, a 40 by 20 source fits a 20 by 10 destination one to one; a 20 by 10
        // source would be stretched.
        if (w != dst.w * density || h != dst.h * density)
            touched.stretched = true;
        return Touch(dst);
    }
    const SDL_Rect to = ToFrame(dst);
    SDL_RenderCopy(renderer, texture, src, &to);
}

void DrawTarget::CopyEx(SDL_Texture* texture, const SDL_Rect& dst, double angle, const SDL_Point& centre) {
    if (hidden || Empty(dst))
        return;
    if (recording) {
        // The rectangle turned about the centre (SDL turns clockwise on screen).
        const double a = angle * 3.14159265358979 / 180.0, c = std::cos(a), s = std::sin(a);
        const double cx = dst.x + centre.x, cy = dst.y + centre.y;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int corner = 0; corner < 4; ++corner) {
            // Bit 0 of corner picks the right edge and bit 1 the bottom, as offsets from the
            // centre. With y pointing down, a 90 degree turn takes the offset (10, 0) to (0, 10),
            // which is clockwise.
            const double px = (corner & 1 ? dst.x + dst.w : dst.x) - cx;
            const double py = (corner & 2 ? dst.y + dst.h : dst.y) - cy;
            const auto x = static_cast<float>(cx + px * c - py * s),
                       y = static_cast<float>(cy + px * s + py * c);
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        return Touch(Around(x0, y0, x1, y1));
    }
    const SDL_Rect to = ToFrame(dst);
    // The centre is relative to the destination's top left corner, so it needs the same scaling as
    // the size.
    const SDL_Point about{centre.x * density, centre.y * density};
    SDL_RenderCopyEx(renderer, texture, nullptr, &to, angle, &about, SDL_FLIP_NONE);
}

void DrawTarget::Fill(const SDL_Rect& dst) {
    if (hidden || Empty(dst))
        return;
    if (recording)
        return Touch(dst);
    const SDL_Rect to = ToFrame(dst);
    SDL_RenderFillRect(renderer, &to);
}

void DrawTarget::Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                          int indexCount) {
    if (hidden || count <= 0)
        return;
    if (recording) {
        // The box starts from the first corner, which the count check above guarantees to exist.
        float x0 = vertices[0].position.x, y0 = vertices[0].position.y, x1 = x0, y1 = y0;
        for (int i = 1; i < count; ++i) {
            x0 = std::min(x0, vertices[i].position.x), y0 = std::min(y0, vertices[i].position.y);
            x1 = std::max(x1, vertices[i].position.x), y1 = std::max(y1, vertices[i].position.y);
        }
        return Touch(Around(x0, y0, x1, y1));
    }
    if (density == 1) {
        SDL_RenderGeometry(renderer, texture, vertices, count, indices, indexCount);
        return;
    }
    // The caller's corners are const, so a member buffer is scaled, reusing its storage between
    // calls. Texture coordinates are fractions of the texture and stay unchanged.
    scaled.assign(vertices, vertices + count);
    for (SDL_Vertex& v : scaled)
        v.position = {v.position.x * static_cast<float>(density), v.position.y * static_cast<float>(density)};
    SDL_RenderGeometry(renderer, texture, scaled.data(), count, indices, indexCount);
}

} // namespace platform
