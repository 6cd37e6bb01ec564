#pragma once
// Where the game window opens: inside the desktop's usable area (without its panels), the
// window manager's frame included, and scaled down keeping the picture's shape when the screen is
// smaller than the picture. Plain numbers, so the rule is tested without a display.

namespace platform {

struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The frame a window manager puts around a window's client area.
struct WindowBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// Until the window is shown its frame is not known; most managers' frames fit inside this.
inline constexpr WindowBorders kLikelyBorders{40, 8, 8, 8};

// The client area for a picture of pictureW × pictureH: at most its own size, as large as fits
// the usable area with the borders and a small margin, the shape kept, centred.
WindowRect FitWindow(int pictureW, int pictureH, WindowRect usable, WindowBorders borders);

} // namespace platform
