#include "app/checkout_script.h"

#include <cstdio>

#include "platform/webview.h"

// What the browser has told about one click: shared with the callbacks the view holds, so they
// stay safe whenever the view or the step goes first.
struct ClickProgress {
    platform::WebView* view = nullptr;
    bool probing = false;     // a probe script is in the browser
    std::string answer;       // its last answer: "loading", "missing", "clicked" or an error
    bool failed = false;      // the last probe failed (the page changed under it, or a bad selector)
    int finished = 0;         // page-finished events since the step began
    int finishedAtClick = -1; // the count when the click happened
};

namespace {

// How often the page is asked for the element (each ask is one logged script call).
constexpr double kProbeSeconds = 0.25;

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
                                       double now)
    : verb(cmd.verb), selector(cmd.text), views(factory) {
    if (verb == "web-wait") {
        deadline = now + cmd.seconds;
        return;
    }
    phase = Phase::FindingElement;
    deadline = now + kClickSeconds;
    progress = std::make_shared<ClickProgress>();
}

CheckoutScriptStep::~CheckoutScriptStep() {
    if (progress && progress->view && StillLive(views, progress->view))
        progress->view->onPageFinished.UnsubscribeAll(progress.get());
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
        }
    }
    if (!p.probing && p.answer == "clicked") {
        phase = Phase::AwaitingPage;
        deadline = now + kClickSeconds;
        p.finishedAtClick = p.finished;
        return State::Waiting;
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
                               "); if (!e) return 'missing'; e.click(); return 'clicked'; })()";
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
