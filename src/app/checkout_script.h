#pragma once
// The script commands that wait on the checkout's browser, which runs in real time whatever the
// game's clock does:
//   web-click SELECTOR  once the newest open checkout page has finished loading and has an
//                       element matching the CSS selector, click it as a player does: the
//                       element's box in the page is turned into a point on the game's screen and
//                       pressed and released there through the same input as the mouse (so what
//                       lies over the page takes the click; an element below the page's view is
//                       scrolled to with the wheel first); then wait for the next page to finish
//                       loading (at most 10 s for each)
//   web-locate SELECTOR as web-click up to the click, which is left to the player: the point of
//                       the screen where it would land is the step's result
//   web-type TEXT       type TEXT into the focused field of the newest open checkout page, one
//                       character at a time as the window's text input does
//   web-wait S          let S seconds of real time pass
// A step is polled after every frame; it never blocks the game thread. While one is running the
// headless loop paces its frames at 60 a second.
#include <memory>
#include <optional>
#include <string>

#include "platform/math.h"

#include "app/script_runner.h"

namespace platform {
class Engine;
class WebViewFactory;
} // namespace platform

class CheckoutScriptStep {
public:
    enum class State { Waiting, Done, Failed };

    // The browser views come from views (may be null: no checkout can open); their pages are on
    // engine's screen.
    CheckoutScriptStep(const ScriptCommand& cmd, platform::WebViewFactory* views, platform::Engine& engine,
                       double now);
    ~CheckoutScriptStep();
    CheckoutScriptStep(const CheckoutScriptStep&) = delete;
    CheckoutScriptStep& operator=(const CheckoutScriptStep&) = delete;
    // Moves the step on at real time now (seconds on a monotonic clock).
    State Poll(double now);
    // Why it failed, without the script's name and line.
    const std::string& Error() const { return error; }
    // web-locate, once done: the point of the game's screen where the element shows.
    std::optional<platform::Vec2> Found() const { return found; }
    const std::string& Selector() const { return selector; }

    static constexpr double kClickSeconds = 10.0;

private:
    State Fail(const std::string& why);
    // What to do with the element's place the probe found ("at X Y HEIGHT").
    State Reach(const std::string& at, double now);

    enum class Phase { Waiting, FindingElement, AwaitingPage };
    std::string verb;
    std::string selector;
    platform::WebViewFactory* views;
    platform::Engine& engine;
    int scrolls = 0;
    Phase phase = Phase::Waiting;
    double deadline = 0;
    double nextProbe = 0;
    std::shared_ptr<struct ClickProgress> progress;
    std::string error;
    std::optional<platform::Vec2> found;
};

// Types text into the newest open checkout (web-type); false with why when none is open.
bool TypeIntoCheckout(platform::WebViewFactory* views, const std::string& text, std::string& why);

// The current address of the newest open checkout, for `web-url`; false with why when none is
// open.
bool CheckoutUrl(platform::WebViewFactory* views, std::string& url, std::string& why);
