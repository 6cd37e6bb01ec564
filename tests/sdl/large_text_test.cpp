// Large text in the renderer: a label is drawn as much larger as its box allows, up to the
// engine's text scale and never below its own size, without breaking a word; with the scale at 1
// nothing changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/renderer.h"
#include "platform/ui.h"

using namespace platform;

namespace {

struct LargeCase {
    const char* name;
    const char* text;
    float w, h; // the label's box
    bool wrap;
    float scale; // the engine's text scale
    int minSize; // the size it is drawn at lies in [minSize, maxSize]
    int maxSize;
};

class LargeText : public ::testing::TestWithParam<LargeCase> {
protected:
    void SetUp() override {
        std::string error;
        renderer = MakeSoftwareRenderer(540, 960, &error);
        ASSERT_TRUE(renderer) << error;
    }
    VirtualClock clock;
    Engine engine{clock};
    std::unique_ptr<Renderer> renderer;
};

TEST_P(LargeText, DrawsAsLargeAsTheBoxAllowsWithinItsOwnSizeAndTheScale) {
    const LargeCase& c = GetParam();
    engine.textScale = c.scale;
    GameObject* o = engine.CreateObject("Label");
    o->Place(10, 10, c.w, c.h);
    auto* label = o->AddComponent<Text>();
    label->text = c.text;
    label->fontSize = 28;
    label->bold = true;
    label->wrap = c.wrap;
    const LabelExtent e = renderer->MeasureLabel(engine, *o, *label);
    EXPECT_GE(e.fontSize, c.minSize);
    EXPECT_LE(e.fontSize, c.maxSize);
    if (e.fontSize > label->fontSize) { // enlarged only where it still fits
        EXPECT_LE(e.width, c.w);
        EXPECT_LE(e.height, c.h);
    }
}

const LargeCase kCases[] = {
    {"RoomyBoxTakesTheWholeScale", "Collect", 400, 100, true, 1.25f, 35, 35},
    {"ScaleOneChangesNothing", "Collect", 400, 100, true, 1.0f, 28, 28},
    {"TightHeightStopsInBetween", "Collect", 400, 38, true, 1.25f, 29, 34},
    {"NoRoomKeepsItsOwnSize", "Collect", 400, 30, true, 1.25f, 28, 28},
    {"AWordIsNotBrokenToGrow", "Managers", 140, 200, true, 1.25f, 28, 28},
    {"AWrappingCaptionTakesTwoLines", "Reduced motion: On", 300, 90, true, 1.25f, 35, 35},
    {"OneLineLabelStopsAtTheWidth", "Frame rate: 60", 260, 100, false, 1.25f, 28, 34},
};

INSTANTIATE_TEST_SUITE_P(Labels, LargeText, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LargeCase>& row) { return row.param.name; });

TEST(LargeTextDrawing, TheScaleShowsInThePicture) {
    std::string error;
    auto renderer = MakeSoftwareRenderer(200, 100, &error);
    ASSERT_TRUE(renderer) << error;
    VirtualClock clock;
    Engine engine{clock};
    GameObject* o = engine.CreateObject("Label");
    o->Place(0, 0, 200, 100);
    auto* label = o->AddComponent<Text>();
    label->text = "Aa";
    label->fontSize = 30;
    auto inked = [&] {
        renderer->Render(engine);
        PixelBuffer pixels;
        EXPECT_TRUE(renderer->ReadPixels(pixels));
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                n += pixels.At(x, y).r > 128 ? 1 : 0;
        return n;
    };
    const int plain = inked();
    engine.textScale = 1.25f;
    const int large = inked();
    // Area grows with the square of the size: about 1.56 times.
    EXPECT_GT(large, plain * 1.35);
    EXPECT_LT(large, plain * 1.8);
}

} // namespace
