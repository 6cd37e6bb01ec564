// What a page driving the game from outside (the browser build's tests, a developer's console)
// may ask of it, as the desktop's scripts do: where a player's finger would tap a button, the
// text of a label, whether an object shows. Answers only; nothing here changes the game.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/web/canvas_presenter.h"

namespace {

// The answer stays valid until the next call (the page copies it at once).
const char* Keep(std::string text) {
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

platform::Engine* EngineOrNull() {
    return platform::Engine::Current();
}

// clang-format off
EM_JS(int, kt_canvas_mismatches, (const void* pixels, int width, int height, int pitch), {
    const canvas = Module.canvas;
    if (!canvas || canvas.width !== width || canvas.height !== height)
        return -2;
    const shown = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    let wrong = 0;
    for (let y = 0; y < height; ++y) {
        const row = pixels + y * pitch;
        for (let x = 0; x < width; ++x) {
            const at = row + x * 4, to = (y * width + x) * 4; // XRGB8888 words: bytes B, G, R, X
            if (shown[to] !== HEAPU8[at + 2] || shown[to + 1] !== HEAPU8[at + 1] || shown[to + 2] !== HEAPU8[at] ||
                shown[to + 3] !== 255)
                ++wrong;
        }
    }
    return wrong;
});
// clang-format on

} // namespace

extern "C" {

// "x y" in the game's screen pixels (540 by 960), or "error: why".
EMSCRIPTEN_KEEPALIVE const char* kt_probe_tap_point(const char* path) {
    platform::Engine* engine = EngineOrNull();
    if (!engine)
        return Keep("error: the game has not started");
    std::string why;
    platform::Vec2 point;
    if (!platform::TapPointAsPlayer(*engine, path, point, &why))
        return Keep("error: " + why);
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f", point.x, point.y);
    return Keep(text);
}

// The label's text, or "error: why".
EMSCRIPTEN_KEEPALIVE const char* kt_probe_text(const char* path) {
    platform::Engine* engine = EngineOrNull();
    platform::GameObject* object = engine ? engine->Find(path) : nullptr;
    const platform::Text* label = object ? object->GetComponent<platform::Text>() : nullptr;
    if (!label)
        return Keep(std::string("error: no label at ") + path);
    return Keep(label->text);
}

// 1 when the object is there and shown, 0 when there and hidden, -1 when there is none.
EMSCRIPTEN_KEEPALIVE int kt_probe_shown(const char* path) {
    platform::Engine* engine = EngineOrNull();
    platform::GameObject* object = engine ? engine->Find(path) : nullptr;
    if (!object)
        return -1;
    return object->ActiveInHierarchy() ? 1 : 0;
}

// The scene now running ("Loading", "Game"), "" before the first.
EMSCRIPTEN_KEEPALIVE const char* kt_probe_scene() {
    platform::Engine* engine = EngineOrNull();
    return Keep(engine ? engine->ActiveSceneName() : "");
}

// The frames the game has run since the page started (the game's clock, not the wall's).
EMSCRIPTEN_KEEPALIVE double kt_probe_frames() {
    platform::Engine* engine = EngineOrNull();
    return engine ? static_cast<double>(engine->clock().FrameCount()) : 0;
}

// The pixels where the canvas differs from the game's kept frame (0: it shows all of it), -1
// before the first picture, -2 when the canvas is not the frame's size.
EMSCRIPTEN_KEEPALIVE int kt_probe_canvas_mismatches() {
    const SDL_Surface* frame = platform::CanvasFrame();
    if (!frame)
        return -1;
    return kt_canvas_mismatches(frame->pixels, frame->w, frame->h, frame->pitch);
}

} // extern "C"
