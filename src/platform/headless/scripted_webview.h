#pragma once
// A web view for unit tests of the screens that use one: nothing is loaded, the test plays the
// page's events by hand and answers the scripts. Everything the screen asked for is recorded.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/webview.h"

namespace platform {

class ScriptedWebViewFactory;

class ScriptedWebView final : public WebView {
public:
    explicit ScriptedWebView(ScriptedWebViewFactory* factory = nullptr) : factory(factory) {}
    ~ScriptedWebView() override;
    // What the screen did, in order: "show", "hide", "load <url>", "back", "stop", "clean",
    // "add <script>", "eval <script>", "spinner on|off", "background", and the player's input:
    // "mouse move|press|release X,Y", "wheel DY X,Y", "text TEXT", "key KEY".
    std::vector<std::string> calls;
    std::vector<std::string> loaded; // every address given to Load
    bool visible = false;
    bool spinner = false;
    bool loading = false;
    Color background;
    std::string url;
    Rect frame; // as the factory was asked for
    // False plays a page the game cannot follow (a tab of its own on another site).
    bool followsPage = true;

    // The answers the next script calls get, oldest first; with none left a call succeeds with
    // empty data.
    std::deque<WebViewResult> scriptAnswers;
    // Script calls not yet answered (answered by Poll of the factory).
    struct PendingScript {
        WebViewResult result;
        WebViewResultCallback done;
    };
    std::deque<PendingScript> pending;

    // Page events as the browser would send them.
    void PlayStarted(const std::string& address);
    void PlayFinished(const std::string& address, int status = 200);
    // The player closes the view: should-close, then the view is dead.
    void PlayClose();
    // The browser dies: the error is kept, then should-close as above.
    void PlayCrash(const std::string& why);
    // The player comes back to the game from a page it does not follow.
    void PlayBack();

    void Show() override;
    void Hide(bool fade, double durationSeconds, std::function<void()> done = {}) override;
    bool Visible() const override { return visible; }
    void SetShowSpinnerWhileLoading(bool show) override;
    void SetBackgroundColor(Color color) override;
    void Load(const std::string& address) override;
    std::string Url() const override { return url; }
    bool FollowsPage() const override { return followsPage; }
    bool IsLoading() const override { return loading; }
    void GoBack() override;
    void Stop() override;
    void CleanCache() override;
    void AddJavaScript(const std::string& script, WebViewResultCallback done) override;
    void EvaluateJavaScript(const std::string& script, WebViewResultCallback done) override;
    bool Alive() const override { return alive; }
    std::string BrowserError() const override { return browserError; }
    Rect Frame() const override { return frame; }
    void Mouse(PageMouse action, Vec2 at, int clickCount) override;
    void Wheel(Vec2 at, Vec2 delta) override;
    void InsertText(const std::string& text) override;
    void Key(const PageKey& key) override;

    // Answers every pending script call.
    void Deliver();

private:
    void Queue(const std::string& kind, const std::string& script, WebViewResultCallback done);
    ScriptedWebViewFactory* factory;
    bool alive = true;
    std::string browserError;
    int nextId = 1;
    std::function<void()> hideDone;
};

class ScriptedWebViewFactory final : public WebViewFactory {
public:
    std::unique_ptr<WebView> Create(const WebViewOptions& options) override;
    void Poll() override;
    std::vector<WebView*> LiveViews() const override;

    // What the views it makes say of their pages (false: pages outside the game, see FollowsPage).
    bool followPages = true;
    // Every view made so far (also those destroyed: null then), and the options they were made with.
    std::vector<ScriptedWebView*> made;
    std::vector<WebViewOptions> options;
    ScriptedWebView* Last() const { return made.empty() ? nullptr : made.back(); }

    // Views report their destruction here.
    void Forget(const ScriptedWebView* view);
};

} // namespace platform
