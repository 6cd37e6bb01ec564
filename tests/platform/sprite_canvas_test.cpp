// The sprite canvas: shapes cover the pixels they should, smoothly, and the built-in sprites
// all paint something sensible.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/sprite_canvas.h"
#include "platform/sprites.h"

using namespace platform;

namespace {

float TotalAlpha(const SpriteCanvas& c) {
    float sum = 0;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            sum += c.PixelAt(x, y).a;
    return sum;
}

TEST(SpriteCanvas, ShapesCoverTheirAreaWithSoftEdges) {
    SpriteCanvas circle(64, 64);
    circle.FillCircle({32, 32}, 20.3f, Rgb(0xFF0000));
    EXPECT_NEAR(TotalAlpha(circle), 3.14159f * 20.3f * 20.3f, 4);
    EXPECT_FLOAT_EQ(circle.PixelAt(32, 32).a, 1);
    EXPECT_EQ(circle.PixelAt(2, 2).a, 0);
    float edge = circle.PixelAt(52, 32).a; // the edge runs through this pixel
    EXPECT_GT(edge, 0.2f);
    EXPECT_LT(edge, 0.8f);

    SpriteCanvas ring(64, 64);
    ring.StrokeCircle({32, 32}, 20, 4, Rgb(0xFFFFFF));
    EXPECT_EQ(ring.PixelAt(32, 32).a, 0);
    EXPECT_FLOAT_EQ(ring.PixelAt(52, 32).a, 1);
    EXPECT_NEAR(TotalAlpha(ring), 2 * 3.14159f * 20 * 4, 5);

    // An L-shaped polygon covers its cells and leaves its notch empty; either winding fills.
    for (bool reversed : {false, true}) {
        std::array<Vec2, 6> l{Vec2{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
        if (reversed)
            std::reverse(l.begin(), l.end());
        SpriteCanvas c(32, 32);
        c.FillPolygon(l, Rgb(0x00FF00));
        EXPECT_NEAR(TotalAlpha(c), 300, 1);
        EXPECT_FLOAT_EQ(c.PixelAt(5, 15).a, 1);
        EXPECT_EQ(c.PixelAt(15, 15).a, 0);
    }
}

TEST(SpriteCanvas, CompositingAndGradients) {
    SpriteCanvas c(10, 10);
    c.FillRect({0, 0, 10, 10}, Rgb(0x0000FF));
    c.FillRect({0, 0, 10, 10}, Rgb(0xFF0000, 0.5f));
    Color mixed = c.PixelAt(5, 5);
    EXPECT_NEAR(mixed.r, 0.5f, 0.01f);
    EXPECT_NEAR(mixed.b, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(mixed.a, 1);

    SpriteCanvas g(4, 100);
    g.FillRect(g.Bounds(), Paint::Vertical(0, Rgb(0x000000), 100, Rgb(0xFFFFFF)));
    EXPECT_LT(g.PixelAt(1, 0).r, 0.02f);
    EXPECT_NEAR(g.PixelAt(1, 50).r, 0.5f, 0.02f);
    EXPECT_GT(g.PixelAt(1, 99).r, 0.98f);

    // Straight alpha out: a half-covered red pixel stays pure red.
    PixelBuffer px = c.ToPixels();
    SpriteCanvas half(1, 1);
    half.FillRect({0, 0, 1, 1}, Rgb(0xFF0000, 0.5f));
    EXPECT_EQ(half.ToPixels().At(0, 0), (Rgba8{255, 0, 0, 128}));
    Desaturate(px);
    Rgba8 grey = px.At(5, 5);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
}

TEST(SpriteRegistry, BuiltInSpritesPaintAtAnySize) {
    const char* names[] = {"panel",  "button",   "button_green", "button_grey",  "circle",
                           "coin",   "diamond",  "arrow_down",   "hand_pointer", "close_x",
                           "bar_bg", "bar_fill", "star",         "lock",         "spinner"};
    const SpriteRegistry& reg = SpriteRegistry::Default();
    for (const char* name : names) {
        for (auto [w, h] : {std::pair{16, 16}, std::pair{96, 96}, std::pair{200, 40}}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(w) + "x" + std::to_string(h));
            SpriteCanvas c(w, h);
            ASSERT_TRUE(reg.Paint(name, c));
            // Something solid, and not a filled box: corners or edges stay at least partly clear,
            // except for the sprites meant to fill their rectangle.
            float covered = TotalAlpha(c) / static_cast<float>(w * h);
            EXPECT_GT(covered, 0.01f);
            EXPECT_LT(covered, 0.999f);
        }
    }
    // Icons keep their shape: in a wide rectangle the coin sits in the middle square.
    SpriteCanvas wide(120, 40);
    reg.Paint("coin", wide);
    EXPECT_EQ(wide.PixelAt(10, 20).a, 0);
    EXPECT_GT(wide.PixelAt(60, 20).a, 0.99f);
}

TEST(SpriteRegistry, RegisteringReplacesAndBumpsTheVersion) {
    SpriteRegistry reg;
    EXPECT_FALSE(reg.Has("cash_coin"));
    SpriteCanvas c(8, 8);
    EXPECT_FALSE(reg.Paint("cash_coin", c));
    EXPECT_EQ(TotalAlpha(c), 0);
    reg.Register("cash_coin", [](SpriteCanvas& k) { k.FillRect(k.Bounds(), Rgb(0x00FF00)); });
    auto v1 = reg.Version();
    ASSERT_TRUE(reg.Paint("cash_coin", c));
    EXPECT_EQ(c.PixelAt(4, 4).g, 1);
    reg.Register("cash_coin", [](SpriteCanvas& k) { k.FillRect(k.Bounds(), Rgb(0x0000FF)); });
    EXPECT_GT(reg.Version(), v1);
    reg.Paint("cash_coin", c);
    EXPECT_EQ(c.PixelAt(4, 4).b, 1);
    EXPECT_EQ(reg.Names(), (std::vector<std::string>{"cash_coin"}));
}

} // namespace
