/*
 * Paints the reward pictures from plain shapes and enters each painter in the sprite registry
 * under its name. The icons place their points through Frame as fractions of the icon, while the
 * wall and the boost frame measure the canvas bounds. Outlines come from painting a larger dark
 * shape first and a smaller one over it, so the order of the fills matters.
 */
#include "rewards/reward_sprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/sprites.h"

namespace {

using platform::Color;
using platform::Paint;
using platform::Rect;
using platform::Rgb;
using platform::SpriteCanvas;
using platform::Vec2;

constexpr Color kEdge = Rgb(0x3B2A22);

struct Frame : platform::IconFrame {
    explicit Frame(const platform::SpriteCanvas& c) : IconFrame(c, 0.06f) {}
};

// The six corners run in order round the outline; DrawBolt and DrawItem share them, so a change
// here alters both.
std::vector<Vec2> Bolt(const Frame& f) {
    return {f.P(0.58f, 0.10f), f.P(0.26f, 0.56f), f.P(0.47f, 0.56f),
            f.P(0.38f, 0.90f), f.P(0.76f, 0.40f), f.P(0.54f, 0.40f)};
}

// A lightning bolt: the income boost.
void DrawBolt(SpriteCanvas& c) {
    Frame f(c);
    std::vector<Vec2> bolt = Bolt(f);
    c.FillPolygon(bolt, kEdge, f.Edge());
    // The gradient runs from 0.1 to 0.9, the heights of the bolt's top and bottom corners.
    c.FillPolygon(bolt, Paint::Vertical(f.y + f.L(0.1f), Rgb(0xFFF27A), f.y + f.L(0.9f), Rgb(0xFFA81C)));
}

// An item icon: a bolt on a coloured disc.
void DrawItem(SpriteCanvas& c, Color rim, Color inner, Color outer) {
    Frame f(c);
    Vec2 o = f.P(0.5f, 0.5f);
    float r = f.L(0.5f) - 0.5f;
    c.FillCircle(o, r, rim);
    c.FillCircle(o, r - f.Edge(), Paint::Radial(f.P(0.4f, 0.35f), r * 1.1f, inner, outer));
    std::vector<Vec2> bolt;
    // Shrinks the bolt to 78% about the centre: its top corner moves from 0.10 to about 0.19,
    // clear of the rim.
    for (Vec2 p : Bolt(f))
        bolt.push_back({o.x + (p.x - o.x) * 0.78f, o.y + (p.y - o.y) * 0.78f});
    c.FillPolygon(bolt, kEdge, f.Edge() * 0.8f);
    c.FillPolygon(bolt, Rgb(0xFFF6B0));
}

// A screen with a play mark: watch an advert.
void DrawVideo(SpriteCanvas& c) {
    Frame f(c);
    Rect screen{f.x + f.L(0.06f), f.y + f.L(0.2f), f.L(0.88f), f.L(0.6f)};
    c.FillRoundedRect(screen, f.L(0.12f), kEdge);
    Rect face{screen.x + f.Edge(), screen.y + f.Edge(), screen.w - 2 * f.Edge(), screen.h - 2 * f.Edge()};
    c.FillRoundedRect(face, f.L(0.1f),
                      Paint::Vertical(face.y, Rgb(0xFF7A6B), face.y + face.h, Rgb(0xD8322C)));
    // The corners average about (0.51, 0.5), so the triangle sits in the middle of the screen.
    std::array<Vec2, 3> play{f.P(0.42f, 0.36f), f.P(0.68f, 0.5f), f.P(0.42f, 0.64f)};
    c.FillPolygon(play, Rgb(0xFFFFFF));
}

// A clock face for durations.
void DrawClock(SpriteCanvas& c) {
    Frame f(c);
    Vec2 o = f.P(0.5f, 0.5f);
    float r = f.L(0.5f) - 0.5f;
    c.FillCircle(o, r, kEdge);
    c.FillCircle(o, r - f.Edge(), Rgb(0xFFFFFF));
    c.Line(o, f.P(0.5f, 0.2f), f.L(0.09f), kEdge);
    c.Line(o, f.P(0.72f, 0.58f), f.L(0.09f), kEdge);
    // Painted last to cover the joint of the two hands.
    c.FillCircle(o, f.L(0.07f), Rgb(0xE2403A));
}

// The barrier: a brick wall with hazard bands above and below.
void DrawWall(SpriteCanvas& c) {
    const Rect all = c.Bounds();
    // A height of 100 gives a band of 12; at 300 the 36 is cut to 26.
    const float band = std::clamp(all.h * 0.12f, 8.0f, 26.0f);
    c.FillRect(all, Rgb(0x6B4A3A));
    // Four rows fill the space between the bands: height 100 gives (100 - 24) / 4 = 19. The floor
    // of 10 keeps the loop advancing and the brick height, which loses 4 below, positive.
    const float bh = std::max(10.0f, (all.h - 2 * band) / 4);
    const float bw = bh * 2.2f;
    int row = 0;
    for (float y = band; y < all.h - band; y += bh, ++row) {
        // Odd rows start half a brick further left, which staggers the joints and leaves no gap at
        // the left edge.
        const float shift = (row % 2) ? bw / 2 : 0;
        for (float x = -shift; x < all.w; x += bw) {
            Rect brick{x + 2, y + 2, bw - 4, bh - 4};
            c.FillRoundedRect(brick, 3,
                              Paint::Vertical(brick.y, Rgb(0xB8704E), brick.y + brick.h, Rgb(0x94553A)));
        }
    }
    auto stripes = [&](float y0) {
        c.FillRect({0, y0, all.w, band}, Rgb(0x2B2320));
        // Each slanted stripe is 0.8 of a band wide and repeats every 1.6, so yellow and dark are
        // equally wide. Starting left of zero covers the corner.
        for (float x = -band; x < all.w + band; x += band * 1.6f) {
            std::array<Vec2, 4> s{Vec2{x, y0 + band},
                                  {x + band * 0.8f, y0},
                                  {x + band * 1.6f, y0},
                                  {x + band * 0.8f, y0 + band}};
            c.FillPolygon(s, Rgb(0xF7C325));
        }
    };
    // The bands go on after the bricks because, on a low wall, the last row can run into the lower
    // band.
    stripes(0);
    stripes(all.h - band);
}

// An outlined rounded frame (tintable): the glow around a running boost.
void DrawFrame(SpriteCanvas& c) {
    const Rect all = c.Bounds();
    // Half the shorter side as radius rounds the ends fully.
    const float r = std::min(all.h, all.w) * 0.5f;
    c.StrokeRoundedRect(all, r, std::clamp(all.h * 0.08f, 2.0f, 5.0f), Rgb(0xFFFFFF));
}

} // namespace

void RegisterRewardSprites() {
    static bool done = false;
    if (done)
        return;
    done = true;
    platform::RegisterSprite("icon_bolt", DrawBolt);
    platform::RegisterSprite("icon_video", DrawVideo);
    platform::RegisterSprite("icon_clock", DrawClock);
    platform::RegisterSprite("barrier_wall", DrawWall);
    platform::RegisterSprite("boost_frame", DrawFrame);
    // The number in each name must match the names in the inventory's itemSprite table.
    platform::RegisterSprite(
        "boost_item_2", [](SpriteCanvas& c) { DrawItem(c, Rgb(0x15467E), Rgb(0x8FDBFF), Rgb(0x2A8FD6)); });
    platform::RegisterSprite(
        "boost_item_3", [](SpriteCanvas& c) { DrawItem(c, Rgb(0x1D5A24), Rgb(0xA6F08A), Rgb(0x3DAA3A)); });
    platform::RegisterSprite(
        "boost_item_5", [](SpriteCanvas& c) { DrawItem(c, Rgb(0x4A1D6E), Rgb(0xE0A8FF), Rgb(0x8E44C9)); });
    platform::RegisterSprite(
        "boost_item_10", [](SpriteCanvas& c) { DrawItem(c, Rgb(0x7A4A08), Rgb(0xFFE88A), Rgb(0xEE9F12)); });
}
