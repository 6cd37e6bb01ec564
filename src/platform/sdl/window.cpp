#include "platform/sdl/window.h"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/sdl/editing_keys.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/window_fit.h"
#include "platform/sdl/window_presenter.h"
#include "platform/sprites.h"
#include "platform/web_page.h"

namespace platform {

namespace {

bool IsStandIn(const std::string& driver) {
    return driver.empty() || driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// The window while RunWindow runs, and the size of its picture, for WindowPixelScale.
SDL_Window* g_openWindow = nullptr;
const WindowPresenter* g_openPresenter = nullptr;
int g_pictureWidth = 540, g_pictureHeight = 960;

// Everything SDL made for the window, undone in the right order.
struct WindowParts {
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<WindowPresenter> presenter;
    ~WindowParts() {
        renderer.reset();
        g_openPresenter = nullptr;
        presenter.reset();
        g_openWindow = nullptr;
        if (window)
            SDL_DestroyWindow(window);
        if (videoStarted) {
            SDL_StopTextInput();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
};

int PageModifiers(Uint16 mod) {
    return ((mod & KMOD_ALT) ? 1 : 0) | ((mod & KMOD_CTRL) ? 2 : 0) | ((mod & KMOD_GUI) ? 4 : 0) |
           ((mod & KMOD_SHIFT) ? 8 : 0);
}

// A key for the page that has the keyboard. Editing and moving keys go as keys; letters arrive
// as text input instead; the clipboard keys work with the desktop's clipboard (the browser has
// none of its own that the player could reach).
void HandlePageKey(PointerInput& input, const SDL_Keysym& key) {
    struct Named {
        SDL_Keycode sym;
        const char* key;
        const char* code;
        int keyCode;
        const char* text;
    };
    static constexpr Named kKeys[] = {
        {SDLK_BACKSPACE, "Backspace", "Backspace", 8, ""},
        {SDLK_TAB, "Tab", "Tab", 9, ""},
        {SDLK_RETURN, "Enter", "Enter", 13, "\r"},
        {SDLK_KP_ENTER, "Enter", "NumpadEnter", 13, "\r"},
        {SDLK_ESCAPE, "Escape", "Escape", 27, ""},
        {SDLK_PAGEUP, "PageUp", "PageUp", 33, ""},
        {SDLK_PAGEDOWN, "PageDown", "PageDown", 34, ""},
        {SDLK_END, "End", "End", 35, ""},
        {SDLK_HOME, "Home", "Home", 36, ""},
        {SDLK_LEFT, "ArrowLeft", "ArrowLeft", 37, ""},
        {SDLK_UP, "ArrowUp", "ArrowUp", 38, ""},
        {SDLK_RIGHT, "ArrowRight", "ArrowRight", 39, ""},
        {SDLK_DOWN, "ArrowDown", "ArrowDown", 40, ""},
        {SDLK_DELETE, "Delete", "Delete", 46, ""},
    };
    WebPage* page = input.KeyboardPage();
    if (!page)
        return;
    const int modifiers = PageModifiers(key.mod);
    for (const Named& n : kKeys) {
        if (n.sym != key.sym)
            continue;
        PageKey k{n.key, n.code, n.keyCode, modifiers, n.text, {}};
        input.PageKeyDown(k);
        return;
    }
    if ((key.mod & (KMOD_CTRL | KMOD_GUI)) == 0)
        return;
    switch (key.sym) {
    case SDLK_a:
        input.PageKeyDown({"a", "KeyA", 65, modifiers, "", {"selectAll"}});
        break;
    case SDLK_z:
        input.PageKeyDown({"z", "KeyZ", 90, modifiers, "", {"undo"}});
        break;
    case SDLK_c:
    case SDLK_x: {
        const bool cut = key.sym == SDLK_x;
        page->view->SelectedText([](const std::string& text) {
            if (!text.empty() && g_openWindow)
                SDL_SetClipboardText(text.c_str());
        });
        if (cut)
            input.PageKeyDown({"Delete", "Delete", 46, 0, "", {}});
        break;
    }
    case SDLK_v:
        PasteDesktopClipboard(input);
        break;
    default:
        break;
    }
}

// Text input (and the on-screen keyboard where there is one) runs only while a field or a page
// has the keyboard.
void FollowFocus(const PointerInput& input, bool& textInputOn) {
    const bool want = input.Focused() != nullptr || input.KeyboardPage() != nullptr;
    if (want == textInputOn)
        return;
    textInputOn = want;
    if (want)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// What the window drew so far, written to a file about once a second when asked for.
class DrawStats {
public:
    explicit DrawStats(std::string path) : path(std::move(path)), start(SDL_GetPerformanceCounter()) {}
    void Note(const SdlRenderer& renderer, const WindowPresenter& presenter, std::int64_t steps) {
        if (path.empty())
            return;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (written != 0 && now - written < SDL_GetPerformanceFrequency())
            return;
        written = now;
        const std::string tmp = path + ".tmp";
        std::FILE* f = std::fopen(tmp.c_str(), "w");
        if (!f)
            return;
        std::fprintf(f, "seconds %.3f\nsteps %lld\npixels_drawn %llu\npixels_presented %llu\n",
                     static_cast<double>(now - start) / static_cast<double>(SDL_GetPerformanceFrequency()),
                     static_cast<long long>(steps), static_cast<unsigned long long>(renderer.PixelsDrawn()),
                     static_cast<unsigned long long>(presenter.PixelsPresented()));
        if (std::fclose(f) == 0)
            std::rename(tmp.c_str(), path.c_str());
    }

private:
    std::string path;
    Uint64 start;
    Uint64 written = 0;
};

} // namespace

bool HasDisplay(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (why)
            *why = std::string("no display: ") + SDL_GetError();
        return false;
    }
    const char* d = SDL_GetCurrentVideoDriver();
    std::string driver = d ? d : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (IsStandIn(driver)) {
        if (why)
            *why = "no display (SDL offers only its \"" + driver + "\" video driver, which shows nothing)";
        return false;
    }
    return true;
}

void PictureToWindow(float& x, float& y) {
    if (!g_openPresenter)
        return;
    // The picture sits in the window scaled and shifted: read both off two points.
    const Vec2 a = g_openPresenter->ToPicture(0, 0);
    const Vec2 b = g_openPresenter->ToPicture(1000, 1000);
    const float sx = (b.x - a.x) / 1000, sy = (b.y - a.y) / 1000;
    if (sx <= 0 || sy <= 0)
        return;
    x = (x - a.x) / sx;
    y = (y - a.y) / sy;
}

float WindowPixelScale() {
    if (!g_openWindow)
        return 1;
    int w = 0, h = 0;
    SDL_GetWindowSize(g_openWindow, &w, &h);
    if (w <= 0 || h <= 0)
        return 1;
    // The picture is letterboxed: the narrower fit is its scale.
    return std::min(static_cast<float>(w) / static_cast<float>(g_pictureWidth),
                    static_cast<float>(h) / static_cast<float>(g_pictureHeight));
}

bool RunWindow(Engine& engine, const WindowOptions& options, std::string* error) {
    auto fail = [&](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
#if defined(__GLIBC__)
    // Pictures (textures, glyph strings, the still picture under a cover) are large blocks that
    // come and go with what is on screen. glibc would raise its threshold for mapping such
    // blocks each time one is freed, and then keep them in its heap, where the memory of screens
    // long closed stays with the process: with a fixed threshold they go back to the system.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    WindowParts parts;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("cannot open a window: ") + SDL_GetError());
    parts.videoStarted = true;
    const char* d = SDL_GetCurrentVideoDriver();
    if (IsStandIn(d ? d : ""))
        return fail(std::string("no display (SDL offers only its \"") + (d ? d : "") +
                    "\" video driver, which shows nothing)");

    // Fit the portrait picture inside the usable area, frame included, keeping its shape.
    SDL_Rect bounds{0, 0, 0, 0};
    const bool knowsUsable = SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0;
    const WindowRect usable{bounds.x, bounds.y, bounds.w, bounds.h};
    WindowRect fit{0, 0, options.width, options.height};
    if (knowsUsable)
        fit = FitWindow(options.width, options.height, usable, kLikelyBorders);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The game plays on behind other windows, so the player's first click on it is meant for
    // the game, not only to bring the window forward.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    parts.window =
        SDL_CreateWindow(options.title.c_str(), knowsUsable ? fit.x : SDL_WINDOWPOS_CENTERED,
                         knowsUsable ? fit.y : SDL_WINDOWPOS_CENTERED, fit.w, fit.h, SDL_WINDOW_RESIZABLE);
    if (!parts.window)
        return fail(std::string("cannot open a window: ") + SDL_GetError());
    g_openWindow = parts.window;
    g_pictureWidth = options.width;
    g_pictureHeight = options.height;
    // Once the window manager has framed the window its frame is known, and the window is put
    // where it fits with that frame. Managers differ in how they read a position (the frame's
    // corner or the window's), so where the window then lands is checked once and the difference
    // taken back. After its first seconds the window stays where the player puts it.
    int placing = knowsUsable ? 0 : 3; // 0 waits for the frame, 1 checks the move, 3 is done
    Uint64 stageSince = SDL_GetPerformanceCounter();
    const Uint64 opened = stageSince;
    WindowRect want = fit;
    auto place = [&] {
        if (placing >= 3)
            return;
        const Uint64 now = SDL_GetPerformanceCounter();
        const Uint64 freq = SDL_GetPerformanceFrequency();
        if (now - opened > 4 * freq) {
            placing = 3;
            LogLine(LogLevel::Plain, "The window is placed (in its first seconds; the frame was not known)");
            return;
        }
        WindowRect at;
        SDL_GetWindowPosition(parts.window, &at.x, &at.y);
        if (placing == 0) {
            WindowBorders frame;
            if (SDL_GetWindowBordersSize(parts.window, &frame.top, &frame.left, &frame.bottom,
                                         &frame.right) != 0)
                return; // not framed yet
            // SDL reports the request until the manager's placement arrives: give it a moment.
            if (at.x == fit.x && at.y == fit.y && now - stageSince < freq / 2)
                return;
            want = FitWindow(options.width, options.height, usable, frame);
            int w = 0, h = 0;
            SDL_GetWindowSize(parts.window, &w, &h);
            if (w != want.w || h != want.h)
                SDL_SetWindowSize(parts.window, want.w, want.h);
            if (at.x != want.x || at.y != want.y)
                SDL_SetWindowPosition(parts.window, want.x, want.y);
            placing = 1;
            stageSince = now;
            return;
        }
        if (now - stageSince < freq / 2)
            return;
        placing = 3;
        if (at.x != want.x || at.y != want.y)
            SDL_SetWindowPosition(parts.window, 2 * want.x - at.x, 2 * want.y - at.y);
        LogLine(LogLevel::Plain, "The window is placed: " + std::to_string(want.w) + "x" +
                                     std::to_string(want.h) + " at " + std::to_string(want.x) + "," +
                                     std::to_string(want.y));
    };
    std::string why;
    parts.presenter = WindowPresenter::Make(parts.window, options.width, options.height, &why);
    g_openPresenter = parts.presenter.get();
    if (!parts.presenter)
        return fail(why);
    parts.renderer = SdlRenderer::Software(options.width, options.height, SpriteRegistry::Default(), &why);
    if (!parts.renderer)
        return fail(why);
    LogLine(LogLevel::Plain,
            "The window draws with SDL's software renderer into a kept frame and shows it through " +
                parts.presenter->Describe());
    // SDL starts with text input on; it follows the focused field from here.
    SDL_StopTextInput();
    bool textInputOn = false;

    PointerInput input(engine);
    input.observer = options.inputObserver;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    auto seconds = [freq](Uint64 from, Uint64 to) { return static_cast<double>(to - from) / freq; };
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 nextTurn = last;
    double pending = 0;
    std::int64_t frames = 0;
    // Only a window the player cannot see pauses (minimised or hidden); one that merely lost the
    // focus, to the player's other windows, keeps playing at a lower rate.
    bool paused = false, minimised = false, hidden = false, unfocused = false, quit = false;
    bool mustDraw = true; // the window's pixels were lost or never drawn
    SDL_FingerID finger = 0;
    bool fingerDown = false;

    bool presentFailed = false;
    auto present = [&](bool all) {
        std::string failure;
        if (parts.presenter->Present(parts.renderer->Frame(), parts.renderer->Drawn(), all, &failure)) {
            mustDraw = false;
            return;
        }
        if (!presentFailed)
            LogLine(LogLevel::Warning, failure);
        presentFailed = true;
    };
    DrawStats stats(options.statsFile);

    auto setPaused = [&](bool p) {
        if (p == paused)
            return;
        paused = p;
        nextTurn = SDL_GetPerformanceCounter(); // back at the full rate at once
        engine.NotifyPause(p);
    };
    auto handle = [&](const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                quit = true;
                break;
            // Whether to pause is settled once the turn's events are in: a new window is shown,
            // hidden and shown again in one go.
            case SDL_WINDOWEVENT_MINIMIZED:
                minimised = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                minimised = false;
                nextTurn = SDL_GetPerformanceCounter();
                mustDraw = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                unfocused = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                unfocused = false;
                // A window manager may give the focus back without a restore notice.
                minimised = false;
                nextTurn = SDL_GetPerformanceCounter();
                mustDraw = true;
                break;
            case SDL_WINDOWEVENT_HIDDEN:
                hidden = true;
                break;
            case SDL_WINDOWEVENT_SHOWN:
                hidden = false;
                nextTurn = SDL_GetPerformanceCounter();
                mustDraw = true;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                mustDraw = true;
                break;
            default:
                break;
            }
            break;
        // Touches arrive as finger events; SDL's mouse copies of them are dropped.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.PointerDown(parts.presenter->EventPoint(static_cast<float>(e.button.x),
                                                              static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                break;
            if (e.motion.state & SDL_BUTTON_LMASK)
                input.PointerMove(parts.presenter->EventPoint(static_cast<float>(e.motion.x),
                                                              static_cast<float>(e.motion.y)));
            else
                input.Hover(parts.presenter->EventPoint(static_cast<float>(e.motion.x),
                                                        static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.PointerUp(parts.presenter->EventPoint(static_cast<float>(e.button.x),
                                                            static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID)
                break;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            float steps = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            input.Wheel(parts.presenter->ToPicture(static_cast<float>(mx), static_cast<float>(my)), steps);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (fingerDown && e.tfinger.fingerId != finger)
                break; // one finger at a time
            int ww = 0, wh = 0;
            SDL_GetWindowSize(parts.window, &ww, &wh);
            Vec2 p = parts.presenter->ToPicture(e.tfinger.x * static_cast<float>(ww),
                                                e.tfinger.y * static_cast<float>(wh));
            if (e.type == SDL_FINGERDOWN) {
                if (fingerDown)
                    break;
                fingerDown = true;
                finger = e.tfinger.fingerId;
                input.PointerDown(p, true);
            } else if (e.type == SDL_FINGERMOTION) {
                if (fingerDown)
                    input.PointerMove(p);
            } else if (fingerDown) {
                fingerDown = false;
                input.PointerUp(p);
            }
            break;
        }
        case SDL_TEXTINPUT:
            input.TextInput(e.text.text);
            break;
        case SDL_KEYDOWN:
            if (!input.Focused() && input.KeyboardPage())
                HandlePageKey(input, e.key.keysym);
            else
                HandleEditingKey(input, e.key.keysym);
            break;
        default:
            break;
        }
        // At once, not at the end of the turn: a key typed right after the click that focused a
        // field arrives before the turn ends, and with text input still off SDL turns it into a
        // bare key press, so the field lost its first character.
        FollowFocus(input, textInputOn);
    };

    // The driver's vsync is not trusted (SDL's software renderer reports it and does not wait):
    // the loop measures its own turns and sleeps to the next one. A turn runs the game steps that
    // fell due, then draws only when the picture would change. Minimised or hidden (paused)
    // nothing runs; a window that only lost the focus turns at most 30 times a second. Either
    // way the loop sleeps in SDL_WaitEventTimeout, so input and window events wake it at once.
    constexpr double kAwayTurn = 0.2;
    constexpr int kUnfocusedRate = 30;
    while (true) {
        SDL_Event e;
        if (options.realTime) {
            while (!quit) {
                const auto ahead = static_cast<std::int64_t>(nextTurn - SDL_GetPerformanceCounter());
                const double left = static_cast<double>(ahead) / freq;
                if (left < 0.0005)
                    break;
                const int ms = static_cast<int>(std::min(std::ceil(left * 1000.0), 1000.0));
                if (SDL_WaitEventTimeout(&e, ms))
                    handle(e);
            }
            int rate = engine.displayFrameRate > 0 ? engine.displayFrameRate : engine.targetFrameRate;
            rate = std::clamp(rate > 0 ? rate : 60, 10, 240);
            if (unfocused)
                rate = std::min(rate, kUnfocusedRate);
            const double turn = paused ? kAwayTurn : 1.0 / rate;
            const Uint64 now = SDL_GetPerformanceCounter();
            nextTurn += static_cast<Uint64>(turn * freq);
            if (static_cast<std::int64_t>(nextTurn - now) <= 0)
                nextTurn = now + static_cast<Uint64>(turn * freq); // late: no burst of turns to catch up
        }
        while (SDL_PollEvent(&e))
            handle(e);
        setPaused(minimised || hidden);
        FollowFocus(input, textInputOn);
        place();
        if (quit || engine.QuitRequested()) {
            engine.NotifyQuit();
            break;
        }
        const double step =
            1.0 / std::clamp(engine.targetFrameRate > 0 ? engine.targetFrameRate : 60, 10, 240);
        bool done = false;
        if (!options.realTime) {
            // One step and one drawn frame per turn, as fast as it goes (tests).
            if (!paused) {
                engine.RunFrame(step);
                ++frames;
                done = options.maxFrames > 0 && frames >= options.maxFrames;
            }
            parts.renderer->Render(engine);
            if (options.onFrame)
                options.onFrame(*parts.renderer);
            present(true);
        } else if (paused) {
            last = SDL_GetPerformanceCounter(); // no catching up on the time spent away
            if (options.onIdle)
                options.onIdle();
        } else {
            const Uint64 now = SDL_GetPerformanceCounter();
            pending += std::min(seconds(last, now), 0.25);
            last = now;
            // A turn that wakes a hair early still takes its step; the debt is paid next turn.
            while (pending >= step * 0.75 && !done) {
                engine.RunFrame(step);
                pending -= step;
                ++frames;
                if (options.onFrame)
                    options.onFrame(*parts.renderer);
                done = (options.maxFrames > 0 && frames >= options.maxFrames) || engine.QuitRequested();
            }
            // The kept frame still holds what the window lost: that is shown again, not drawn.
            if (!hidden && (parts.renderer->RenderChanged(engine, false) || mustDraw))
                present(mustDraw);
        }
        stats.Note(*parts.renderer, *parts.presenter, frames);
        if (engine.QuitRequested()) {
            engine.NotifyQuit();
            break;
        }
        if (done)
            break;
    }
    return true;
}

} // namespace platform
