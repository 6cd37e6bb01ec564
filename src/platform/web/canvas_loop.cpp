// The game on the page's canvas: SDL2's emscripten video back end draws on the canvas, and the
// browser's frame callback (requestAnimationFrame, through emscripten_set_main_loop) takes the
// place of the desktop's loop: nothing here blocks or sleeps. Each callback runs the fixed game
// steps that fell due and draws only when the picture changed. A hidden tab gets no callbacks;
// it is the pause notice, and the tab shown again the resume notice (the time away is settled
// from the saved stamps, as on the desktop). On a sharp screen (a phone's two or three device
// pixels to the page's pixel) the picture is drawn at twice its size, so text and sprites are as
// sharp as the screen rather than stretched.
#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/sdl/editing_keys.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/window_presenter.h"
#include "platform/sprites.h"
#include "platform/web/canvas_presenter.h"
#include "platform/web/web_platform.h"

namespace platform {

namespace {

struct Canvas {
    Engine* engine = nullptr;
    CanvasOptions options;
    SDL_Window* window = nullptr;
    std::unique_ptr<WindowPresenter> presenter;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<PointerInput> input;
    double last = 0;
    double pending = 0;
    bool paused = false;
    bool mustDraw = true;
    bool fingerDown = false;
    SDL_FingerID finger = 0;
    int density = 1; // the canvas's pixels per picture pixel
};

Canvas* g_canvas = nullptr;

// What the page learns of the loop's cost, for the figures of bench/browser_build: the moment
// of the first picture after navigation (performance.now() is counted from it), and the time
// spent in game steps and in drawing since the last reset (Module.ktFrameStats).
// clang-format off
EM_JS(void, kt_note_first_frame, (), {
    if (!Module.ktFirstFrameMs)
        Module.ktFirstFrameMs = performance.now();
});
EM_JS(void, kt_note_turn, (int steps, double stepMs, double drawMs), {
    let s = Module.ktFrameStats;
    if (!s) {
        s = Module.ktFrameStats = {
            turns : 0, steps : 0, stepMs : 0, drawMs : 0,
            reset() { this.turns = this.steps = this.stepMs = this.drawMs = 0; },
            read() { return {turns : this.turns, steps : this.steps, stepMs : this.stepMs, drawMs : this.drawMs}; },
        };
    }
    s.turns += 1;
    s.steps += steps;
    s.stepMs += stepMs;
    s.drawMs += drawMs;
});
// clang-format on

// How many canvas pixels a picture pixel gets: as many as the screen has device pixels for it
// where the canvas is laid out, rounded, 1 or 2 (a third would cost more to draw than it shows).
// clang-format off
EM_JS(int, kt_canvas_density, (int pictureWidth), {
    const canvas = Module.canvas;
    const shown = canvas ? canvas.getBoundingClientRect().width : 0;
    const devicePixels = shown * (window.devicePixelRatio || 1);
    return devicePixels >= pictureWidth * 1.5 ? 2 : 1;
});
// clang-format on

Vec2 ToPicture(const Canvas& c, float windowX, float windowY) {
    const Vec2 p = c.presenter->ToPicture(windowX, windowY);
    const auto d = static_cast<float>(c.density);
    return {p.x / d, p.y / d};
}

void Handle(Canvas& c, const SDL_Event& e) {
    PointerInput& input = *c.input;
    switch (e.type) {
    // A touch arrives as finger events; SDL's mouse copies of it are dropped.
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            input.PointerDown(ToPicture(c, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
            input.PointerMove(ToPicture(c, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            input.PointerUp(ToPicture(c, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID)
            break;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        input.Wheel(ToPicture(c, static_cast<float>(mx), static_cast<float>(my)), e.wheel.preciseY);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (c.fingerDown && e.tfinger.fingerId != c.finger)
            break; // one finger at a time
        int ww = 0, wh = 0;
        SDL_GetWindowSize(c.window, &ww, &wh);
        const Vec2 p =
            ToPicture(c, e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
        if (e.type == SDL_FINGERDOWN) {
            if (c.fingerDown)
                break;
            c.fingerDown = true;
            c.finger = e.tfinger.fingerId;
            input.PointerDown(p);
        } else if (e.type == SDL_FINGERMOTION) {
            if (c.fingerDown)
                input.PointerMove(p);
        } else if (c.fingerDown) {
            c.fingerDown = false;
            input.PointerUp(p);
        }
        break;
    }
    case SDL_TEXTINPUT:
        input.TextInput(e.text.text);
        break;
    case SDL_KEYDOWN:
        HandleEditingKey(input, e.key.keysym);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED)
            c.mustDraw = true;
        break;
    default:
        break;
    }
}

void SetPaused(Canvas& c, bool paused) {
    if (paused == c.paused)
        return;
    c.paused = paused;
    c.last = emscripten_get_now() / 1000.0; // no catching up on the time spent away
    c.pending = 0;
    c.mustDraw = true;
    c.engine->NotifyPause(paused);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (g_canvas)
        SetPaused(*g_canvas, e->hidden != 0);
    return EM_FALSE;
}

// The tab is going away (closed, reloaded, navigated off): the pause notice saves the game.
const char* OnUnload(int, const void*, void*) {
    if (g_canvas && !g_canvas->paused)
        SetPaused(*g_canvas, true);
    return nullptr;
}

void Turn(void*) {
    Canvas& c = *g_canvas;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Handle(c, e);
    if (c.paused)
        return;
    Engine& engine = *c.engine;
    const double step = 1.0 / std::clamp(engine.targetFrameRate > 0 ? engine.targetFrameRate : 60, 10, 240);
    const double now = emscripten_get_now() / 1000.0;
    c.pending += std::min(now - c.last, 0.25);
    c.last = now;
    // A callback that comes a hair early still takes its step; the debt is paid by the next.
    int steps = 0;
    while (c.pending >= step * 0.75) {
        engine.RunFrame(step);
        c.pending -= step;
        ++steps;
        if (c.options.onFrame)
            c.options.onFrame();
    }
    const double stepped = emscripten_get_now();
    // The kept frame still holds what the canvas lost: that is shown again, not drawn.
    if (c.renderer->RenderChanged(engine, false) || c.mustDraw) {
        std::string failure;
        if (c.presenter->Present(c.renderer->Frame(), c.renderer->Drawn(), c.mustDraw, &failure)) {
            c.mustDraw = false;
            kt_note_first_frame();
        } else {
            LogLine(LogLevel::Warning, failure);
        }
    }
    kt_note_turn(steps, stepped - now * 1000.0, emscripten_get_now() - stepped);
}

} // namespace

bool RunCanvas(Engine& engine, const CanvasOptions& options, std::string* error) {
    auto fail = [&](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("cannot draw on the page: ") + SDL_GetError());
    // The page, not SDL, sizes the canvas on the screen (CSS); SDL keeps its drawing buffer.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    auto* c = new Canvas; // lives as long as the page
    c->engine = &engine;
    c->options = options;
    c->density = options.density > 0 ? options.density : kt_canvas_density(options.width);
    const int pixelsW = options.width * c->density, pixelsH = options.height * c->density;
    c->window = SDL_CreateWindow("Kitchen Tower", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, pixelsW,
                                 pixelsH, 0);
    if (!c->window)
        return fail(std::string("cannot draw on the page: ") + SDL_GetError());
    std::string why;
    c->presenter = MakeCanvasPresenter(pixelsW, pixelsH, &why);
    if (!c->presenter)
        return fail(why);
    c->renderer =
        SdlRenderer::Software(options.width, options.height, SpriteRegistry::Default(), &why, c->density);
    if (!c->renderer)
        return fail(why);
    LogLine(LogLevel::Plain, "The page draws with SDL's software renderer into a kept frame of " +
                                 std::to_string(pixelsW) + "x" + std::to_string(pixelsH) +
                                 " and shows it through " + c->presenter->Describe());
    SDL_StopTextInput();
    c->input = std::make_unique<PointerInput>(engine);
    c->last = emscripten_get_now() / 1000.0;
    g_canvas = c;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_beforeunload_callback(nullptr, OnUnload);
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS && visibility.hidden)
        SetPaused(*c, true);
    emscripten_set_main_loop_arg(Turn, nullptr, 0, 0);
    return true;
}

} // namespace platform
