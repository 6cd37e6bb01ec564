#pragma once
// The script commands that wait on the checkout's browser, which runs in real time whatever the
// game's clock does:
//   web-click SELECTOR  once the newest open checkout page has finished loading and has an
//                       element matching the CSS selector, click it, then wait for the next page
//                       to finish loading (at most 10 s for each)
//   web-wait S          let S seconds of real time pass
// A step is polled after every frame; it never blocks the game thread. While one is running the
// headless loop paces its frames at 60 a second.
#include <memory>
#include <string>

#include "app/script_runner.h"

namespace platform {
class WebViewFactory;
}

class CheckoutScriptStep {
public:
    enum class State { Waiting, Done, Failed };

    // The browser views come from views (may be null: no checkout can open).
    CheckoutScriptStep(const ScriptCommand& cmd, platform::WebViewFactory* views, double now);
    ~CheckoutScriptStep();
    CheckoutScriptStep(const CheckoutScriptStep&) = delete;
    CheckoutScriptStep& operator=(const CheckoutScriptStep&) = delete;
    // Moves the step on at real time now (seconds on a monotonic clock).
    State Poll(double now);
    // Why it failed, without the script's name and line.
    const std::string& Error() const { return error; }

    static constexpr double kClickSeconds = 10.0;

private:
    State Fail(const std::string& why);

    enum class Phase { Waiting, FindingElement, AwaitingPage };
    std::string verb;
    std::string selector;
    platform::WebViewFactory* views;
    Phase phase = Phase::Waiting;
    double deadline = 0;
    double nextProbe = 0;
    std::shared_ptr<struct ClickProgress> progress;
    std::string error;
};

// The current address of the newest open checkout, for `web-url`; false with why when none is
// open.
bool CheckoutUrl(platform::WebViewFactory* views, std::string& url, std::string& why);
