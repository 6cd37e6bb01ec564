#pragma once
// The game window: a portrait 540x960 picture (scaled to fit the screen), driven by a fixed-step
// loop that paces itself, draws only frames that changed and sleeps in between. The window's events become
// pointer, wheel, text and key input for the scene; closing the window is the quit notice, minimising or
// hiding it is the pause notice, showing it again the resume notice. A window that only lost the focus
// keeps playing, at 30 frames a second at most.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class Engine;
class Renderer;
class InputObserver;

// True when there is a real display to open a window on. With none SDL falls back, without a
// word, to an invisible offscreen window; that counts as no display. why says which.
bool HasDisplay(std::string* why = nullptr);

struct WindowOptions {
    std::string title = "Kitchen Tower";
    int width = 540; // the picture's own size; the window is scaled down when the screen is small
    int height = 960;
    // On: frames follow the real clock (fixed steps of 1/targetFrameRate, at most a quarter of a
    // second caught up at once). Off: exactly one step per turn of the loop, as fast as it goes.
    bool realTime = true;
    std::int64_t maxFrames = 0; // stop after this many steps; 0 runs until quit
    // Real time: called after every step, drawn or not. Otherwise after every turn's frame,
    // before it is shown (screenshots, tests).
    std::function<void(Renderer&)> onFrame;
    // Real time: called at each wake while paused, when no step runs (signals, scripts).
    std::function<void()> onIdle;
    // When set, rewritten about once a second with what the window has drawn so far, one
    // "name value" pair a line: seconds, steps, pixels_drawn, pixels_presented (for measuring).
    std::string statsFile;
    // Hears what the player's input does (a session recorder); none by default.
    InputObserver* inputObserver = nullptr;
};

// Screen pixels per picture pixel of the open game window (1 when none is open): a web page
// drawn inside it is made that much sharper.
float WindowPixelScale();
// A point of the open window's picture as a point of the window (its pixels); unchanged when
// none is open.
void PictureToWindow(float& x, float& y);

// Opens the window and runs the engine until the window closes or the game asks to quit (both
// end with the quit notice), or maxFrames have run (no notice). While paused no steps run.
// False, with the reason in error, when the window cannot open.
bool RunWindow(Engine& engine, const WindowOptions& options = {}, std::string* error = nullptr);

} // namespace platform
