#include "platform/sdl/window_fit.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Between the frame and the usable area's edge.
constexpr int kMargin = 8;
// Below this the picture's text would not read; a screen that small gets a window that overlaps.
constexpr int kLeastHeight = 240;
} // namespace

WindowRect FitWindow(int pictureW, int pictureH, WindowRect usable, WindowBorders borders) {
    WindowRect r{0, 0, pictureW, pictureH};
    if (pictureW <= 0 || pictureH <= 0 || usable.w <= 0 || usable.h <= 0)
        return r;
    const int roomW = usable.w - borders.left - borders.right - 2 * kMargin;
    const int roomH = usable.h - borders.top - borders.bottom - 2 * kMargin;
    double s = std::min({1.0, static_cast<double>(roomW) / pictureW, static_cast<double>(roomH) / pictureH});
    s = std::max(s, static_cast<double>(kLeastHeight) / pictureH);
    r.w = static_cast<int>(std::lround(pictureW * s));
    r.h = static_cast<int>(std::lround(pictureH * s));
    // Centred with its frame; never starting above or left of the usable area.
    const int frameW = r.w + borders.left + borders.right;
    const int frameH = r.h + borders.top + borders.bottom;
    r.x = usable.x + std::max(0, (usable.w - frameW) / 2) + borders.left;
    r.y = usable.y + std::max(0, (usable.h - frameH) / 2) + borders.top;
    return r;
}

} // namespace platform
