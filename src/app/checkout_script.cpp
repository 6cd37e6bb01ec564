#include "app/checkout_script.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/web_page.h"
#include "platform/webview.h"

// What the browser has told about one click: shared with the callbacks the view holds, so they
// stay safe whenever the view or the step goes first.
struct ClickProgress {
    platform::WebView* view = nullptr;
    bool probing = false;             // a probe script is in the browser
    std::string answer;               // its last answer: "loading", "missing", "at X Y HEIGHT" or an error
    bool failed = false;              // the last probe failed (the page changed under it, or a bad selector)
    int finished = 0;                 // page-finished events since the step began
    int finishedAtClick = -1;         // the count when the click happened
    std::uint64_t startedPicture = 0; // the page's picture when the page now shown started
};

namespace {

// How often the page is asked for the element (each ask is one logged script call).
constexpr double kProbeSeconds = 0.25;
// Wheel turns a click may take to bring its element into the page's view.
constexpr int kMostScrolls = 20;
// Page pixels one wheel step scrolls (as PointerInput sends it).
constexpr float kWheelStep = 100;

// selector as a JavaScript string literal.
std::string JsString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

platform::WebView* Newest(platform::WebViewFactory* views) {
    if (!views)
        return nullptr;
    auto live = views->LiveViews();
    return live.empty() ? nullptr : live.back();
}

bool StillLive(platform::WebViewFactory* views, platform::WebView* view) {
    if (!views || !view)
        return false;
    for (platform::WebView* v : views->LiveViews())
        if (v == view)
            return true;
    return false;
}

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

} // namespace

bool CheckoutUrl(platform::WebViewFactory* views, std::string& url, std::string& why) {
    platform::WebView* view = Newest(views);
    if (!view) {
        why = "no checkout is open";
        return false;
    }
    url = view->Url();
    return true;
}

CheckoutScriptStep::CheckoutScriptStep(const ScriptCommand& cmd, platform::WebViewFactory* factory,
                                       platform::Engine& e, double now)
    : verb(cmd.verb), selector(cmd.text), views(factory), engine(e) {
    if (verb == "web-wait") {
        deadline = now + cmd.seconds;
        return;
    }
    phase = Phase::FindingElement;
    deadline = now + kClickSeconds;
    progress = std::make_shared<ClickProgress>();
}

CheckoutScriptStep::~CheckoutScriptStep() {
    if (progress && progress->view && StillLive(views, progress->view)) {
        progress->view->onPageFinished.UnsubscribeAll(progress.get());
        progress->view->onPageStarted.UnsubscribeAll(progress.get());
    }
}

CheckoutScriptStep::State CheckoutScriptStep::Fail(const std::string& why) {
    error = verb + " " + selector + ": " + why;
    return State::Failed;
}

CheckoutScriptStep::State CheckoutScriptStep::Poll(double now) {
    if (phase == Phase::Waiting)
        return now >= deadline ? State::Done : State::Waiting;
    ClickProgress& p = *progress;
    if (p.view && !StillLive(views, p.view)) {
        // The checkout closed: after the click that is the click's doing (the payment ended).
        if (phase == Phase::AwaitingPage)
            return State::Done;
        p.view = nullptr;
        p.probing = false;
    }
    if (phase == Phase::AwaitingPage) {
        if (p.finished > p.finishedAtClick)
            return State::Done;
        if (now >= deadline)
            return Fail("nothing loaded within " + Seconds(kClickSeconds) + " s after the click");
        return State::Waiting;
    }

    // Finding the element.
    if (!p.view) {
        p.view = Newest(views);
        if (p.view) {
            std::weak_ptr<ClickProgress> weak = progress;
            p.view->onPageFinished.Subscribe(progress.get(), [weak](int, const std::string&) {
                if (auto alive = weak.lock())
                    ++alive->finished;
            });
            p.view->onPageStarted.Subscribe(progress.get(), [weak](const std::string&) {
                if (auto alive = weak.lock()) {
                    const auto picture = alive->view ? alive->view->Picture() : nullptr;
                    alive->startedPicture = picture ? picture->serial : 0;
                }
            });
        }
    }
    // A player clicks what the page shows: not before a picture of this page is on the screen.
    const auto shown = p.view && p.view->DrawsPictures() ? p.view->Picture() : nullptr;
    const bool drawn = !p.view || !p.view->DrawsPictures() || (shown && shown->serial > p.startedPicture);
    if (!p.probing && !p.failed && drawn && p.answer.rfind("at ", 0) == 0) {
        const std::string at = p.answer;
        p.answer.clear();
        return Reach(at, now);
    }
    if (!p.probing && p.failed && p.answer.find("SyntaxError") != std::string::npos)
        return Fail("not a CSS selector (" + p.answer + ")");
    if (now >= deadline) {
        if (!p.view)
            return Fail("no checkout is open");
        return Fail(p.answer == "loading" || p.view->IsLoading()
                        ? "the checkout page did not finish loading within " + Seconds(kClickSeconds) + " s"
                        : "no element matches within " + Seconds(kClickSeconds) + " s");
    }
    if (!p.view || p.probing || now < nextProbe)
        return State::Waiting;
    if (p.view->IsLoading()) {
        p.answer = "loading";
        return State::Waiting;
    }
    nextProbe = now + kProbeSeconds;
    p.probing = true;
    const std::string script = "(() => { if (document.readyState !== 'complete') return 'loading';"
                               " const e = document.querySelector(" +
                               JsString(selector) +
                               "); if (!e) return 'missing'; const r = e.getBoundingClientRect();"
                               " return 'at ' + (r.left + r.width / 2) + ' ' + (r.top + r.height / 2) + ' ' +"
                               " innerHeight; })()";
    std::weak_ptr<ClickProgress> weak = progress;
    p.view->EvaluateJavaScript(script, [weak](const platform::WebViewResult& r) {
        auto alive = weak.lock();
        if (!alive)
            return;
        alive->probing = false;
        alive->failed = !r.Ok();
        alive->answer = r.data;
    });
    return State::Waiting;
}

CheckoutScriptStep::State CheckoutScriptStep::Reach(const std::string& at, double now) {
    ClickProgress& p = *progress;
    std::istringstream in(at.substr(3));
    float x = 0, y = 0, height = 0;
    if (!(in >> x >> y >> height))
        return Fail("the page told the element's place as \"" + at + "\"");
    platform::WebPage* page = platform::FindWebPage(engine, p.view);
    if (!page)
        return Fail("the checkout page is not on the screen");
    const platform::Rect place = page->gameObject().WorldRect();
    if (y < 0 || y >= height) {
        // Out of the page's view: the player turns the wheel over the page towards it.
        if (++scrolls > kMostScrolls)
            return Fail("the element stays out of the page's view after " + std::to_string(kMostScrolls) +
                        " turns of the wheel");
        const float steps = std::clamp((height / 2 - y) / kWheelStep, -5.0f, 5.0f);
        platform::PointerInput(engine).Wheel({place.x + place.w / 2, place.y + place.h / 2}, steps);
        nextProbe = now + kProbeSeconds;
        return State::Waiting;
    }
    const platform::Vec2 point = page->ToScreen({x, y});
    const platform::PointerHit hit = platform::HitTest(engine, point);
    if (hit.page != page)
        return Fail("the element is covered by " +
                    (hit.object ? hit.object->Path() : std::string("nothing")));
    if (verb == "web-locate") {
        found = point;
        return State::Done;
    }
    platform::PointerInput input(engine);
    input.PointerDown(point);
    input.PointerUp(point);
    phase = Phase::AwaitingPage;
    deadline = now + kClickSeconds;
    p.finishedAtClick = p.finished;
    return State::Waiting;
}

bool TypeIntoCheckout(platform::WebViewFactory* views, const std::string& text, std::string& why) {
    platform::WebView* view = Newest(views);
    if (!view) {
        why = "no checkout is open";
        return false;
    }
    // One character (a whole UTF-8 sequence) at a time, as the keyboard's text arrives.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
            ++n;
        view->InsertText(text.substr(i, n));
        i += n;
    }
    return true;
}
