#pragma once
// The embedded web view the checkout runs in. A view is made by the run's WebViewFactory inside a
// screen rectangle, loads addresses and tells what its page does through the events below. Every
// event and every script answer is delivered on the game thread from the factory's Poll(), which
// the engine calls once per frame; no call here waits for the browser.
//
// The real factory drives a browser over its debugging pipe (src/platform/chromium); the scripted
// one (src/platform/headless) lets unit tests play page events by hand.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/math.h"

namespace platform {

// The answer to AddJavaScript and EvaluateJavaScript: resultCode "0" is success; data is the
// script's value as text on success and what went wrong otherwise.
struct WebViewResult {
    std::string identifier;
    std::string resultCode;
    std::string data;
    bool Ok() const { return resultCode == "0"; }
};

using WebViewResultCallback = std::function<void(const WebViewResult&)>;

class WebView {
public:
    virtual ~WebView() = default;

    // Page events. onShouldClose: the player closed the view by the platform's means (or the
    // browser went away); the view is closed once the handlers have run.
    Event<const std::string&> onPageStarted;            // address
    Event<int, const std::string&> onPageFinished;      // HTTP status code, address
    Event<int, const std::string&> onPageErrorReceived; // error code, message
    Event<float> onPageProgressChanged;                 // 0 to 1
    Event<const std::string&> onMessageReceived;        // a message the page sent
    Event<> onShouldClose;
    Event<const std::string&, const std::string&> onFileDownloaded; // address, file path

    virtual void Show() = 0;
    // Hides the view; done (when given) runs once it is hidden, from a later Poll().
    virtual void Hide(bool fade, double durationSeconds, std::function<void()> done = {}) = 0;
    virtual bool Visible() const = 0;
    virtual void SetShowSpinnerWhileLoading(bool show) = 0;
    virtual void SetBackgroundColor(Color color) = 0;

    virtual void Load(const std::string& url) = 0;
    // The address of the page now shown (its last navigation), "" before the first.
    virtual std::string Url() const = 0;
    virtual bool IsLoading() const = 0;
    virtual void GoBack() = 0;
    virtual void Stop() = 0;
    virtual void CleanCache() = 0;

    // Adds a script to the page now shown; done runs once with the outcome.
    virtual void AddJavaScript(const std::string& script, WebViewResultCallback done) = 0;
    // Evaluates an expression in the page now shown; done runs once with its value as text.
    virtual void EvaluateJavaScript(const std::string& script, WebViewResultCallback done) = 0;

    // False once the view is closed or its browser has gone; a dead view ignores every call
    // (script calls still answer, with a failure).
    virtual bool Alive() const = 0;
    // Why the view died without being closed by the player (the browser could not start, crashed
    // or was killed); "" otherwise. Set before onShouldClose is raised for such a death.
    virtual std::string BrowserError() const = 0;
};

struct WebViewOptions {
    Rect frame{0, 0, 540, 960}; // where in the game's screen (game pixels) the view sits
};

class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;
    virtual std::unique_ptr<WebView> Create(const WebViewOptions& options) = 0;
    // Delivers events and answers of every live view; called once per frame.
    virtual void Poll() = 0;
    // The views made by this factory that are still alive, newest last.
    virtual std::vector<WebView*> LiveViews() const = 0;
};

} // namespace platform
