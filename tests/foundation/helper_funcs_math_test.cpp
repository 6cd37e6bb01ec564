// Tolerant comparisons and fitting a picture into a box.
#include <gtest/gtest.h>

#include "foundation/helper_funcs_math.h"

namespace {

using namespace HelperFuncs;

// Pins down the tolerances of the float and vector comparisons and the arithmetic that fits a
// picture into a box. The comparison tables place pairs on both sides of each tolerance, and the
// fitting cases pass through both AutoFitImage overloads, which must agree.
TEST(FloatCompare, WithinTheirTolerances) {
    const struct {
        float a, b;
        bool equals, equalsFine;
    } cases[] = {
        {1.0f, 1.0f, true, true},        {1.0f, 1.005f, true, false}, {1.0f, 0.995f, true, false},
        {1.0f, 1.0005f, true, true},     {1.0f, 1.02f, false, false}, {-3.0f, -2.98f, false, false},
        {100.0f, 100.009f, true, false},
    };
    // The first two functions share a tolerance that accepts a difference of 0.009 and refuses
    // 0.02. The third accepts 0.0005 and refuses 0.005. The pair near 100 gets no extra allowance
    // for its size.
    for (const auto& c : cases) {
        EXPECT_EQ(IsFloatEquals(c.a, c.b), c.equals) << c.a << " " << c.b;
        EXPECT_EQ(IsFloatEquals_xx(c.a, c.b), c.equals) << c.a << " " << c.b;
        EXPECT_EQ(IsFloatEquals_xxx(c.a, c.b), c.equalsFine) << c.a << " " << c.b;
    }
    EXPECT_TRUE(IsFloatZero(0.009f));
    EXPECT_TRUE(IsFloatZero(-0.009f));
    EXPECT_FALSE(IsFloatZero(0.02f));
    EXPECT_TRUE(IsVector3Equals({1, 2, 3}, {1.005f, 1.995f, 3}));
    EXPECT_FALSE(IsVector3Equals({1, 2, 3}, {1, 2, 3.05f})); // every component counts
    EXPECT_TRUE(IsVector3Zero({0.005f, -0.005f, 0}));
    EXPECT_FALSE(IsVector3Zero({0, 0.5f, 0}));
}

// The smaller of the two box-to-picture ratios sets the scale. For 400x100 in 200x100 the ratios
// are 0.5 and 1, giving 200x50; for 100x400 they are 2 and 0.25, giving 25x100.
TEST(AutoFitImage, TheLargestSizeOfThePicturesProportionsThatFits) {
    const struct {
        float boxW, boxH, imgW, imgH;
        float w, h;
    } cases[] = {
        {200, 100, 400, 100, 200, 50},  // wide picture: full width
        {200, 100, 100, 400, 25, 100},  // tall picture: full height
        {200, 100, 200, 100, 200, 100}, // same proportions: the box
        {100, 200, 100, 150, 100, 150}, // fits at full width although taller than the box is wide
        {100, 200, 50, 200, 50, 200},
    };
    for (const auto& c : cases) {
        const platform::Vec2 four = AutoFitImage(c.boxW, c.boxH, c.imgW, c.imgH);
        const platform::Vec2 pair =
            AutoFitImage(platform::Vec2{c.boxW, c.boxH}, platform::Vec2{c.imgW, c.imgH});
        EXPECT_FLOAT_EQ(four.x, c.w);
        EXPECT_FLOAT_EQ(four.y, c.h);
        EXPECT_EQ(pair, four);
        // The small slack allows for float rounding when the scaled side should equal the box
        // side.
        EXPECT_LE(pair.x, c.boxW + 1e-3f);
        EXPECT_LE(pair.y, c.boxH + 1e-3f);
    }
}

} // namespace
