/*
 * Stands in for a browser view: calls from the screen are logged as text, and the Play methods
 * raise page events at once. Script calls and the end of a Hide are held back instead, until the
 * factory's Poll has each view Deliver them. The factory keeps raw pointers to views their callers
 * own, so a dying view reports to Forget. Once closed, a view raises no more page events but still
 * logs calls and answers scripts, with an error.
 */
#include "platform/headless/scripted_webview.h"

#include <cmath>

#include <algorithm>

namespace platform {

ScriptedWebView::~ScriptedWebView() {
    if (factory)
        factory->Forget(this);
}

// State is set before the event, so a handler asking for Url or IsLoading sees the new page.
void ScriptedWebView::PlayStarted(const std::string& address) {
    if (!alive)
        return;
    loading = true;
    url = address;
    onPageStarted.Raise(address);
}

void ScriptedWebView::PlayFinished(const std::string& address, int status) {
    if (!alive)
        return;
    loading = false;
    url = address;
    onPageFinished.Raise(status, address);
}

// Handlers still find the view alive, since the flag drops after the event. A second close does
// nothing.
void ScriptedWebView::PlayClose() {
    if (!alive)
        return;
    onShouldClose.Raise();
    alive = false;
    visible = false;
}

void ScriptedWebView::PlayCrash(const std::string& why) {
    if (!alive)
        return;
    // Stored before the close, so a should-close handler can already read BrowserError.
    browserError = why;
    PlayClose();
}

void ScriptedWebView::PlayBack() {
    if (alive)
        onPlayerBack.Raise();
}

// Logged even on a closed view, which stays invisible.
void ScriptedWebView::Show() {
    calls.push_back("show");
    if (alive)
        visible = true;
}

// The view is invisible at once, but done waits for Deliver, whatever duration was asked.
void ScriptedWebView::Hide(bool /*fade*/, double /*durationSeconds*/, std::function<void()> done) {
    calls.push_back("hide");
    visible = false;
    hideDone = std::move(done);
}

void ScriptedWebView::SetShowSpinnerWhileLoading(bool show) {
    calls.push_back(show ? "spinner on" : "spinner off");
    spinner = show;
}

void ScriptedWebView::SetBackgroundColor(Color color) {
    calls.push_back("background");
    background = color;
}

// Only recorded: url and loading change when the test calls PlayStarted.
void ScriptedWebView::Load(const std::string& address) {
    calls.push_back("load " + address);
    loaded.push_back(address);
}

void ScriptedWebView::GoBack() {
    calls.push_back("back");
}
void ScriptedWebView::Stop() {
    calls.push_back("stop");
}
void ScriptedWebView::CleanCache() {
    calls.push_back("clean");
}

void ScriptedWebView::AddJavaScript(const std::string& script, WebViewResultCallback done) {
    Queue("add", script, std::move(done));
}

void ScriptedWebView::EvaluateJavaScript(const std::string& script, WebViewResultCallback done) {
    Queue("eval", script, std::move(done));
}

// The answer is fixed here, at the time of the call, so closing the view afterwards does not alter
// it. A closed view uses up none of scriptAnswers.
void ScriptedWebView::Queue(const std::string& kind, const std::string& script, WebViewResultCallback done) {
    calls.push_back(kind + " " + script);
    PendingScript p;
    if (!alive) {
        p.result = WebViewResult{"", "-1", "the web view is closed"};
    } else if (!scriptAnswers.empty()) {
        p.result = scriptAnswers.front();
        scriptAnswers.pop_front();
    } else {
        p.result = WebViewResult{"", "0", ""};
    }
    // The counter advances even when an answer brings its own identifier: if only the second of
    // three calls does, the others get "1" and "3".
    if (p.result.identifier.empty())
        p.result.identifier = std::to_string(nextId);
    ++nextId;
    p.done = std::move(done);
    pending.push_back(std::move(p));
}

void ScriptedWebView::Deliver() {
    // Taken out first: a callback may destroy this view.
    std::deque<PendingScript> due;
    // Scripts asked from a callback land in the emptied queue and wait for the next Deliver.
    due.swap(pending);
    std::function<void()> hidden = std::move(hideDone);
    hideDone = nullptr;
    for (PendingScript& p : due)
        if (p.done)
            p.done(p.result);
    // Runs after the script answers, from a local copy, so it works even if one of them destroyed
    // the view.
    if (hidden)
        hidden();
}

namespace {

// Rounds to whole pixels, halves away from zero: (10.5, 3.2) gives "11,3".
std::string Point(Vec2 at) {
    return std::to_string(static_cast<int>(std::lround(at.x))) + "," +
           std::to_string(static_cast<int>(std::lround(at.y)));
}

} // namespace

void ScriptedWebView::Mouse(PageMouse action, Vec2 at, int) {
    const char* name = action == PageMouse::Moved     ? "move"
                       : action == PageMouse::Pressed ? "press"
                                                      : "release";
    calls.push_back(std::string("mouse ") + name + " " + Point(at));
}

// Only the vertical delta is logged, ahead of the point.
void ScriptedWebView::Wheel(Vec2 at, Vec2 delta) {
    calls.push_back("wheel " + std::to_string(static_cast<int>(std::lround(delta.y))) + " " + Point(at));
}

void ScriptedWebView::InsertText(const std::string& text) {
    calls.push_back("text " + text);
}

void ScriptedWebView::Key(const PageKey& key) {
    calls.push_back("key " + key.key);
}

std::unique_ptr<WebView> ScriptedWebViewFactory::Create(const WebViewOptions& opts) {
    auto view = std::make_unique<ScriptedWebView>(this);
    view->frame = opts.frame;
    view->followsPage = followPages;
    // The caller owns the view. made and options grow together, so one index fits both.
    made.push_back(view.get());
    options.push_back(opts);
    return view;
}

void ScriptedWebViewFactory::Poll() {
    // By index: a callback may make a new view or destroy one.
    for (std::size_t i = 0; i < made.size(); ++i)
        if (made[i])
            made[i]->Deliver();
}

// Leaves out views that were closed but not yet destroyed, as well as the null entries.
std::vector<WebView*> ScriptedWebViewFactory::LiveViews() const {
    std::vector<WebView*> out;
    for (ScriptedWebView* v : made)
        if (v && v->Alive())
            out.push_back(v);
    return out;
}

// Nulls the entry rather than erasing it, which keeps Poll's index and the pairing with options
// valid. Last() is then null if the newest view is gone.
void ScriptedWebViewFactory::Forget(const ScriptedWebView* view) {
    std::replace(made.begin(), made.end(), const_cast<ScriptedWebView*>(view),
                 static_cast<ScriptedWebView*>(nullptr));
}

} // namespace platform
