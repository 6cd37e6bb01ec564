// Where the window opens: its frame inside the desktop's usable area, the picture's shape kept,
// never larger than the picture itself.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sdl/window_fit.h"

namespace {

using platform::FitWindow;
using platform::WindowBorders;
using platform::WindowRect;

struct FitCase {
    const char* name;
    WindowRect usable;
    WindowBorders borders;
    int height; // of the client area
};

class WindowFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowFit, TheFrameLiesInsideTheUsableAreaAndThePictureKeepsItsShape) {
    const FitCase& c = GetParam();
    const WindowRect r = FitWindow(540, 960, c.usable, c.borders);
    EXPECT_EQ(r.h, c.height);
    EXPECT_NEAR(static_cast<double>(r.w) / r.h, 540.0 / 960.0, 0.005);
    EXPECT_GE(r.x - c.borders.left, c.usable.x);
    EXPECT_GE(r.y - c.borders.top, c.usable.y);
    EXPECT_LE(r.x + r.w + c.borders.right, c.usable.x + c.usable.w);
    EXPECT_LE(r.y + r.h + c.borders.bottom, c.usable.y + c.usable.h);
    // Centred: as much room on either side.
    EXPECT_LE(std::abs((r.x - c.borders.left - c.usable.x) -
                       (c.usable.x + c.usable.w - r.x - r.w - c.borders.right)),
              1);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowFit,
                         ::testing::Values(
                             // Room to spare: the picture at its own size.
                             FitCase{"FullHdWithAPanel", {0, 0, 1920, 1040}, {40, 8, 8, 8}, 960},
                             // The screen the 960-pixel window used to run off under a window manager.
                             FitCase{"Screen1024", {0, 0, 1280, 1024}, {40, 8, 8, 8}, 960},
                             FitCase{"Screen1024WithATallerFrame", {0, 0, 1280, 1024}, {56, 4, 4, 4}, 948},
                             // A laptop with a panel at the top: scaled down to what is left.
                             FitCase{"LaptopPanelOnTop", {0, 28, 1366, 740}, {40, 8, 8, 8}, 676},
                             // A second monitor to the right of the first.
                             FitCase{"SecondMonitor", {1920, 0, 1024, 768}, {30, 2, 2, 2}, 720}),
                         [](const ::testing::TestParamInfo<FitCase>& row) {
                             return std::string(row.param.name);
                         });

TEST(WindowFitSmall, AScreenTooSmallStillGetsAReadablePictureFromItsCorner) {
    const WindowRect r = FitWindow(540, 960, {0, 0, 320, 200}, {40, 8, 8, 8});
    EXPECT_EQ(r.h, 240);
    EXPECT_EQ(r.w, 135);
    EXPECT_EQ(r.x, 8 + (320 - 151) / 2);
    EXPECT_EQ(r.y, 40) << "its title bar stays on the screen";
}

} // namespace
