#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sprites.h"

namespace platform {

namespace {

// A GL that draws on the CPU (Mesa's llvmpipe or softpipe: a desktop without a GPU, a virtual
// display) takes about ten times the CPU that SDL's own software renderer takes for the same
// picture, most of it setting up each of the hundreds of small copies a frame is made of.
bool DrawsOnTheCpu(SDL_Renderer* renderer, std::string& gl) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::string_view(info.name).substr(0, 6) != "opengl")
        return false;
    // The renderer's context is current on this thread once it is made.
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name)
        return false;
    gl = reinterpret_cast<const char*>(name);
    for (std::string_view cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (gl.find(cpu) != std::string::npos)
            return true;
    return false;
}

// The window's renderer: the driver's, with vsync where it has it, unless that draws on the CPU
// anyway; then SDL's software renderer, presenting straight to the window. A renderer the user
// chose (SDL_RENDER_DRIVER) is kept.
SDL_Renderer* MakeRenderer(SDL_Window* window) {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!r)
        r = SDL_CreateRenderer(window, -1, 0);
    std::string gl;
    if (!r || SDL_GetHint(SDL_HINT_RENDER_DRIVER) || !DrawsOnTheCpu(r, gl))
        return r;
    LogLine(LogLevel::Plain, "The window draws with SDL's software renderer: the GL there (" + gl +
                                 ") draws on the CPU too, at many times the cost");
    SDL_DestroyRenderer(r);
    // Without this SDL would show the software picture through a GL texture again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r)
        r = SDL_CreateRenderer(window, -1, 0);
    return r;
}

bool IsStandIn(const std::string& driver) {
    return driver.empty() || driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// Everything SDL made for the window, undone in the right order.
// The window while RunWindow runs, for GameWindowPlacement.
SDL_Window* g_openWindow = nullptr;

struct WindowParts {
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    ~WindowParts() {
        renderer.reset();
        g_openWindow = nullptr;
        if (sdlRenderer)
            SDL_DestroyRenderer(sdlRenderer);
        if (window)
            SDL_DestroyWindow(window);
        if (videoStarted) {
            SDL_StopTextInput();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
};

// Window pixels to picture pixels (the picture is letterboxed into the window).
Vec2 ToPicture(SDL_Renderer* r, float windowX, float windowY) {
    float x = 0, y = 0;
    SDL_RenderWindowToLogical(r, static_cast<int>(windowX), static_cast<int>(windowY), &x, &y);
    return {x, y};
}

// The editing keys of a focused field; letters come as text input instead.
void HandleKey(PointerInput& input, const SDL_Keysym& key) {
    const bool ctrl = (key.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    switch (key.sym) {
    case SDLK_BACKSPACE:
        input.Backspace();
        break;
    case SDLK_DELETE:
        input.Delete();
        break;
    case SDLK_LEFT:
        input.CaretLeft();
        break;
    case SDLK_RIGHT:
        input.CaretRight();
        break;
    case SDLK_HOME:
        input.CaretHome();
        break;
    case SDLK_END:
        input.CaretEnd();
        break;
    case SDLK_TAB:
        input.Tab((key.mod & KMOD_SHIFT) != 0);
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        input.Enter();
        break;
    case SDLK_v:
        if (ctrl && input.Focused() && SDL_HasClipboardText()) {
            if (char* text = SDL_GetClipboardText()) {
                input.Paste(text);
                SDL_free(text);
            }
        }
        break;
    default:
        break;
    }
}

// Text input (and the on-screen keyboard where there is one) runs only while a field is focused.
void FollowFocus(const PointerInput& input, bool& textInputOn) {
    const bool want = input.Focused() != nullptr;
    if (want == textInputOn)
        return;
    textInputOn = want;
    if (want)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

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

bool GameWindowPlacement(int& x, int& y, int& width, int& height) {
    if (!g_openWindow)
        return false;
    SDL_GetWindowPosition(g_openWindow, &x, &y);
    SDL_GetWindowSize(g_openWindow, &width, &height);
    return width > 0 && height > 0;
}

bool RunWindow(Engine& engine, const WindowOptions& options, std::string* error) {
    auto fail = [&](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    WindowParts parts;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("cannot open a window: ") + SDL_GetError());
    parts.videoStarted = true;
    const char* d = SDL_GetCurrentVideoDriver();
    if (IsStandIn(d ? d : ""))
        return fail(std::string("no display (SDL offers only its \"") + (d ? d : "") +
                    "\" video driver, which shows nothing)");

    // Fit the portrait picture on the screen, keeping its shape.
    int w = options.width, h = options.height;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h - 40) {
        float s = static_cast<float>(std::max(usable.h - 40, 240)) / static_cast<float>(h);
        w = static_cast<int>(static_cast<float>(w) * s);
        h = static_cast<int>(static_cast<float>(h) * s);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    parts.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                    h, SDL_WINDOW_RESIZABLE);
    if (!parts.window)
        return fail(std::string("cannot open a window: ") + SDL_GetError());
    g_openWindow = parts.window;
    parts.sdlRenderer = MakeRenderer(parts.window);
    if (!parts.sdlRenderer)
        return fail(std::string("cannot draw in the window: ") + SDL_GetError());
    SDL_RenderSetLogicalSize(parts.sdlRenderer, options.width, options.height);
    std::string why;
    parts.renderer = SdlRenderer::ForWindow(parts.sdlRenderer, options.width, options.height,
                                            SpriteRegistry::Default(), &why);
    if (!parts.renderer)
        return fail(why);
    // SDL starts with text input on; it follows the focused field from here.
    SDL_StopTextInput();
    bool textInputOn = false;

    PointerInput input(engine);
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    auto seconds = [freq](Uint64 from, Uint64 to) { return static_cast<double>(to - from) / freq; };
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 nextTurn = last;
    double pending = 0;
    std::int64_t frames = 0;
    bool paused = false, hidden = false, quit = false;
    bool mustDraw = true; // the window's pixels were lost or never drawn
    SDL_FingerID finger = 0;
    bool fingerDown = false;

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
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_FOCUS_LOST:
                setPaused(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                setPaused(false);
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
                input.PointerDown({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                input.PointerMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.PointerUp({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID)
                break;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            float steps = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            input.Wheel(ToPicture(parts.sdlRenderer, static_cast<float>(mx), static_cast<float>(my)), steps);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (fingerDown && e.tfinger.fingerId != finger)
                break; // one finger at a time
            int ww = 0, wh = 0;
            SDL_GetWindowSize(parts.window, &ww, &wh);
            Vec2 p = ToPicture(parts.sdlRenderer, e.tfinger.x * static_cast<float>(ww),
                               e.tfinger.y * static_cast<float>(wh));
            if (e.type == SDL_FINGERDOWN) {
                if (fingerDown)
                    break;
                fingerDown = true;
                finger = e.tfinger.fingerId;
                input.PointerDown(p);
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
            HandleKey(input, e.key.keysym);
            break;
        default:
            break;
        }
    };

    // The driver's vsync is not trusted (SDL's software renderer reports it and does not wait):
    // the loop measures its own turns and sleeps to the next one. A turn runs the game steps that
    // fell due, then draws only when the picture would change. Minimised or unfocused (paused)
    // nothing runs; hidden, the game runs on at a few turns a second without drawing. Either way
    // the loop sleeps in SDL_WaitEventTimeout, so input and window events wake it at once.
    constexpr double kAwayTurn = 0.2;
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
            const int rate = engine.displayFrameRate > 0 ? engine.displayFrameRate : engine.targetFrameRate;
            const double turn =
                paused || hidden ? kAwayTurn : 1.0 / std::clamp(rate > 0 ? rate : 60, 10, 240);
            const Uint64 now = SDL_GetPerformanceCounter();
            nextTurn += static_cast<Uint64>(turn * freq);
            if (static_cast<std::int64_t>(nextTurn - now) <= 0)
                nextTurn = now + static_cast<Uint64>(turn * freq); // late: no burst of turns to catch up
        }
        while (SDL_PollEvent(&e))
            handle(e);
        FollowFocus(input, textInputOn);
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
            SDL_RenderPresent(parts.sdlRenderer);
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
            if (!hidden && parts.renderer->RenderChanged(engine, mustDraw)) {
                mustDraw = false;
                SDL_RenderPresent(parts.sdlRenderer);
            }
        }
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
