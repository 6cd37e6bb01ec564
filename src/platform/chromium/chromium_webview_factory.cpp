#include <signal.h>

#include <algorithm>
#include <chrono>

#include "platform/chromium/browser_session.h"
#include "platform/chromium/chromium_webviews.h"
#include "platform/log.h"

namespace platform {

namespace {

// The view the game holds; its browser lives in the session, which may outlast it while the
// browser closes.
class ChromiumWebView final : public WebView {
public:
    explicit ChromiumWebView(std::shared_ptr<BrowserSession> s) : session(std::move(s)) {}
    ~ChromiumWebView() override { session->Detach(); }

    void Show() override { session->Show(); }
    void Hide(bool /*fade: the picture goes with the screen*/, double durationSeconds,
              std::function<void()> done) override {
        session->Hide(durationSeconds, std::move(done));
    }
    bool Visible() const override { return session->visible; }
    void SetShowSpinnerWhileLoading(bool show) override { session->spinner = show; }
    void SetBackgroundColor(Color color) override { session->SetBackgroundColor(color); }
    void Load(const std::string& url) override { session->Load(url); }
    std::string Url() const override { return session->url; }
    bool IsLoading() const override { return session->alive && session->loading; }
    void GoBack() override { session->GoBack(); }
    void Stop() override { session->Stop(); }
    void CleanCache() override { session->CleanCache(); }
    void AddJavaScript(const std::string& script, WebViewResultCallback done) override {
        session->Script("add", script, std::move(done));
    }
    void EvaluateJavaScript(const std::string& script, WebViewResultCallback done) override {
        session->Script("evaluate", script, std::move(done));
    }
    std::shared_ptr<const PagePicture> Picture() const override { return session->Picture(); }
    Rect Frame() const override { return session->Frame(); }
    bool DrawsPictures() const override { return true; }
    void Mouse(PageMouse action, Vec2 at, int clickCount) override { session->Mouse(action, at, clickCount); }
    void Wheel(Vec2 at, Vec2 delta) override { session->Wheel(at, delta); }
    void Touch(PageTouch action, Vec2 at) override { session->Touch(action, at); }
    void Key(const PageKey& key) override { session->Key(key); }
    void InsertText(const std::string& text) override { session->InsertText(text); }
    void SelectedText(std::function<void(const std::string&)> done) override {
        session->SelectedText(std::move(done));
    }
    bool Alive() const override { return session->alive; }
    std::string BrowserError() const override { return session->browserError; }

private:
    std::shared_ptr<BrowserSession> session;
};

// The steady clock does not jump when the system time is changed, which deadlines rely on; its
// origin is arbitrary, so only differences mean something.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

ChromiumWebViewFactory::ChromiumWebViewFactory(ChromiumOptions opts) : options(std::move(opts)) {
    if (!options.now)
        options.now = SteadySeconds;
    // A browser that dies makes writes to its pipe fail with EPIPE instead of killing the game.
    signal(SIGPIPE, SIG_IGN);
    // Browsers killed with a game that died leave their profiles (with the addresses of the orders
    // they showed): gone before this run starts its own.
    if (const int swept = SweepProfileDirs(options.dataDir); swept > 0)
        LogLine(LogLevel::Plain, "web view: removed " + std::to_string(swept) +
                                     " browser profile folder(s) a browser that ended left behind");
}

// A view that outlives the factory still holds its session, so its calls reach a valid object.
ChromiumWebViewFactory::~ChromiumWebViewFactory() {
    for (auto& session : sessions)
        session->Finish();
}

std::unique_ptr<WebView> ChromiumWebViewFactory::Create(const WebViewOptions& viewOptions) {
    auto session = std::make_shared<BrowserSession>(options, viewOptions);
    auto view = std::make_unique<ChromiumWebView>(session);
    // Listed before the start, so a session whose browser fails to start is still polled and can
    // tell its view.
    sessions.push_back(session);
    session->Start(view.get());
    return view;
}

void ChromiumWebViewFactory::Poll() {
    // By index, holding each session: a handler may create a view or destroy one.
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        std::shared_ptr<BrowserSession> session = sessions[i];
        session->Poll();
    }
    // Removed only after the loop, so the indices above stay valid.
    std::erase_if(sessions, [](const std::shared_ptr<BrowserSession>& s) { return s->Done(); });
}

// The pointers are not owned and last only as long as their views; a view whose browser has died
// is left out even while it is still held.
std::vector<WebView*> ChromiumWebViewFactory::LiveViews() const {
    std::vector<WebView*> out;
    for (const auto& session : sessions)
        if (session->View() && session->alive)
            out.push_back(session->View());
    return out;
}

// Gives one entry per session in creation order, with 0 where no process is running.
std::vector<pid_t> ChromiumWebViewFactory::BrowserPids() const {
    std::vector<pid_t> out;
    for (const auto& session : sessions)
        out.push_back(session->Pid());
    return out;
}

} // namespace platform
