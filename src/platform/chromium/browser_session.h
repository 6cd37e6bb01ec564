#pragma once
// One browser and the page shown in it: starts the process, attaches to its page, turns the
// view's calls into DevTools commands and the page's events into the view's events, and owns the
// shut-down (close, kill after the grace, reap, profile removed). The view holds it while it
// lives; the factory holds it until the process has been reaped.
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/chromium/browser_process.h"
#include "platform/chromium/cdp_connection.h"
#include "platform/chromium/chromium_webviews.h"
#include "platform/chromium/page_frames.h"

namespace platform {

class BrowserSession {
public:
    BrowserSession(const ChromiumOptions& options, const WebViewOptions& viewOptions);
    ~BrowserSession();
    BrowserSession(const BrowserSession&) = delete;
    BrowserSession& operator=(const BrowserSession&) = delete;

    // Spawns the browser for view. A failure is logged at once and told to the view from Poll.
    void Start(WebView* view);
    // The view is being destroyed: no more events; the browser is closed.
    void Detach();
    // Once per frame: pipe, deadlines, timers, the process.
    void Poll();
    // The factory is going away: the browser is closed, waited for (bounded) and reaped now.
    void Finish();
    // Nothing left: no view, process reaped, profile removed.
    bool Done() const { return !view && !process.Running() && profileDir.empty(); }
    WebView* View() const { return view; }
    pid_t Pid() const { return process.Running() ? process.Pid() : 0; }

    // The view's operations.
    void Show();
    void Hide(double durationSeconds, std::function<void()> done);
    void SetBackgroundColor(Color color);
    void Load(const std::string& url);
    void GoBack();
    void Stop();
    void CleanCache();
    void Script(const char* kind, const std::string& script, WebViewResultCallback done);
    void Mouse(PageMouse action, Vec2 at, int clickCount);
    void Wheel(Vec2 at, Vec2 delta);
    void Touch(PageTouch action, Vec2 at);
    void Key(const PageKey& key);
    void InsertText(const std::string& text);
    void SelectedText(std::function<void(const std::string&)> done);
    std::shared_ptr<const PagePicture> Picture() const { return picture; }
    Rect Frame() const { return viewOptions.frame; }

    bool alive = true;
    bool visible = false;
    bool spinner = false;
    bool loading = false;
    std::string url;
    std::string browserError;

private:
    struct Queued {
        std::string method;
        nlohmann::json params;
        double deadline = 0;
        CdpConnection::ReplyFn done;
    };

    double Now() const { return options.now(); }
    void SendBrowser(const std::string& method, nlohmann::json params, CdpConnection::ReplyFn done = {});
    void SendPage(const std::string& method, nlohmann::json params, CdpConnection::ReplyFn done = {});
    void OnEvent(std::string_view method, std::string_view sessionId, const nlohmann::json& params);
    void OnBrowserEvent(std::string_view method, const nlohmann::json& params);
    void OnPageEvent(std::string_view method, const nlohmann::json& params);
    void OnAttached(const std::string& session);
    void SendQueued();
    void PageStarted(const std::string& address);
    std::string DocumentUrl() const;
    void Finished(bool loadEvent);
    void PageError(const std::string& text);
    void Progress(float value);
    // The view ends: the player closed it (why empty) or its browser died (why says how).
    void Die(const std::string& why);
    void BeginClose();
    // Sends the player's input to the page once it is ours; dropped before (nothing is shown).
    void SendInput(const std::string& method, nlohmann::json params);
    void TakeFrames();
    // Counts what the page sends; a page that floods the game is closed.
    void CountPageEvent(double now);

    template <class Ev, class... Args> void Raise(Ev WebView::*event, Args&&... args) {
        if (!view)
            return;
        // Raised on a copy: a handler may destroy the view, and with it the event.
        Ev copy = view->*event;
        copy.Raise(std::forward<Args>(args)...);
    }

    ChromiumOptions options;
    WebViewOptions viewOptions;
    WebView* view = nullptr;
    BrowserProcess process;
    std::unique_ptr<CdpConnection> connection;
    std::string profileDir;
    std::string downloadDir;

    std::string targetId;
    std::string sessionId;
    std::string mainFrameId;
    std::string userAgent; // the browser's own, without "Headless"
    std::vector<Queued> beforeAttach;
    double startDeadline = 0;

    // The current navigation.
    std::string documentRequestId;
    int status = 0;
    bool finishedRaised = true;
    bool startedRaised = true;
    std::string requestedUrl; // the document asked for (after redirects)
    std::string responseUrl;  // the document's response
    bool errorRaised = false;
    int navigations = 0; // Load calls so far

    bool closeRaised = false;
    bool pendingDeath = false; // a start failure, told from the next Poll
    bool closing = false;      // Browser.close sent (or the browser gone)
    double killAt = 0;
    double helpersDeadline = 0; // the browser reaped: its helpers ended by then
    double nextReapCheck = 0;

    std::function<void()> hideDone;
    double hideAt = 0;
    // Commands that could not be sent (the browser is gone), failed from the next Poll.
    std::vector<CdpConnection::ReplyFn> unsent;
    bool pipeGone = false;
    bool attached = false;
    bool ready = false; // the page's domains are on: the game's commands go out
    int enablesPending = 0;
    int nextScriptId = 1;
    std::map<std::string, std::string> downloads; // guid -> address

    // The page's pictures.
    std::unique_ptr<FrameDecoder> frames;
    std::shared_ptr<const PagePicture> picture;
    int mouseButtons = 0; // buttons held in the page (1: left)
    // The flood guard: events of the page in the current second.
    double floodSecond = 0;
    int floodEvents = 0;
    std::size_t floodBytes = 0;
    float scale = 1; // device pixels per page pixel
};

} // namespace platform
