// The checkout of the browser build, in a tab of its own. A payment page refuses to be shown in a
// frame, and a page may not read the address of another site's page, so the view knows less than
// the desktop's browser: it sees the tab's address only while the tab shows a page of the game's
// own origin (where the checkout's end markers send the player back), it sees the tab closed, and
// it sees the player come back to the game's tab (shown again or focused after being left). These
// are told as page events: an address on the game's origin as a page that started and finished,
// the closed tab as the player closing the view, the return as onPlayerBack. The view does not
// follow its page (FollowsPage), so the purchase model also asks for the order while the tab is
// open: on that return, and on a timer.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/web/web_platform.h"
#include "platform/webview.h"

namespace {

// Tabs are kept in a table on the page's side, by number; 0 is no tab.
// clang-format off
EM_JS(int, kt_tab_open, (const char* urlText), {
    const url = UTF8ToString(urlText);
    // The player's returns to the game's tab, counted from the first checkout on: the tab hidden
    // or left for another window, then shown again or focused.
    if (!Module.ktBack) {
        const back = Module.ktBack = {count : 0, away : false};
        const leave = () => { back.away = true; };
        const come = () => {
            if (back.away && document.visibilityState === "visible") {
                back.away = false;
                back.count++;
            }
        };
        window.addEventListener("blur", leave);
        window.addEventListener("focus", come);
        document.addEventListener("visibilitychange",
                                  () => { document.visibilityState === "visible" ? come() : leave(); });
    }
    const tab = window.open(url, "_blank");
    if (!tab)
        return 0;
    Module.ktTabs = Module.ktTabs || {next : 1};
    const id = Module.ktTabs.next++;
    Module.ktTabs[id] = tab;
    return id;
});
// clang-format on

// clang-format off
EM_JS(void, kt_tab_navigate, (int id, const char* urlText), {
    const tab = Module.ktTabs && Module.ktTabs[id];
    if (tab && !tab.closed)
        tab.location.href = UTF8ToString(urlText);
});
// clang-format on

// 0 open, 1 closed or gone.
// clang-format off
EM_JS(int, kt_tab_closed, (int id), {
    const tab = Module.ktTabs && Module.ktTabs[id];
    return !tab || tab.closed ? 1 : 0;
});
// clang-format on

// The tab's address while it shows a page of the game's origin and has loaded it; "" otherwise.
// clang-format off
EM_JS(char*, kt_tab_same_origin_url, (int id), {
    const tab = Module.ktTabs && Module.ktTabs[id];
    let url = "";
    try {
        if (tab && !tab.closed && tab.location.origin === window.location.origin &&
            tab.document.readyState === "complete")
            url = tab.location.href;
    } catch (e) {
        url = ""; // another site's page
    }
    return stringToNewUTF8(url);
});
// clang-format on

// clang-format off
EM_JS(int, kt_back_count, (), {
    return Module.ktBack ? Module.ktBack.count : 0;
});
// clang-format on

// clang-format off
EM_JS(void, kt_tab_close, (int id), {
    const tab = Module.ktTabs && Module.ktTabs[id];
    if (tab && !tab.closed)
        tab.close();
    if (Module.ktTabs)
        delete Module.ktTabs[id];
});
// clang-format on

std::string TakeText(char* text) {
    std::string out = text ? text : "";
    free(text);
    return out;
}

class NewTabWebView final : public platform::WebView {
public:
    // registry: the factory's list of its views, which the view leaves when it goes.
    explicit NewTabWebView(std::vector<NewTabWebView*>& registry) : registry(registry) {
        registry.push_back(this);
    }
    ~NewTabWebView() override {
        Close();
        std::erase(registry, this);
    }

    void Show() override { shown = true; }
    void Hide(bool, double, std::function<void()> done) override {
        shown = false;
        if (done)
            pendingDone.push_back(std::move(done));
    }
    bool Visible() const override { return shown && alive; }
    void SetShowSpinnerWhileLoading(bool) override {}
    void SetBackgroundColor(platform::Color) override {}

    void Load(const std::string& url) override {
        if (!alive)
            return;
        address = url;
        if (tab == 0) {
            tab = kt_tab_open(url.c_str());
            backSeen = kt_back_count();
            if (tab == 0) {
                error = "the browser would not open the checkout's tab (a pop-up blocker?)";
                platform::LogLine(platform::LogLevel::Warning, "checkout: " + error);
                dying = true;
                return;
            }
        } else {
            kt_tab_navigate(tab, url.c_str());
        }
        seenUrl.clear();
        pendingStarted.push_back(url);
    }
    std::string Url() const override { return address; }
    bool FollowsPage() const override { return false; }
    bool IsLoading() const override { return false; }
    void GoBack() override {}
    void Stop() override {}
    void CleanCache() override {}

    // Another site's page runs no script of the game's.
    void AddJavaScript(const std::string&, platform::WebViewResultCallback done) override { Refuse(done); }
    void EvaluateJavaScript(const std::string&, platform::WebViewResultCallback done) override {
        Refuse(done);
    }

    bool Alive() const override { return alive; }
    std::string BrowserError() const override { return error; }

    void Poll() {
        for (auto& done : std::exchange(pendingDone, {}))
            done();
        for (auto& answer : std::exchange(pendingAnswers, {}))
            answer.first(answer.second);
        for (const std::string& url : std::exchange(pendingStarted, {}))
            if (alive)
                onPageStarted.Raise(url);
        if (!alive)
            return;
        if (!dying && tab != 0) {
            if (kt_tab_closed(tab)) {
                dying = true;
            } else if (std::string url = TakeText(kt_tab_same_origin_url(tab));
                       !url.empty() && url != seenUrl) {
                // Back on the game's origin: the end markers in this address tell how it ended.
                seenUrl = url;
                address = url;
                onPageStarted.Raise(url);
                if (alive)
                    onPageFinished.Raise(200, url);
            }
        }
        // Told after the page's own news, which may already have ended the checkout; a closed tab
        // is told as such instead.
        if (alive && !dying && tab != 0) {
            if (const int back = kt_back_count(); back != backSeen) {
                backSeen = back;
                onPlayerBack.Raise();
            }
        }
        if (dying && alive) {
            onShouldClose.Raise();
            Close();
        }
    }

private:
    void Refuse(const platform::WebViewResultCallback& done) {
        if (done)
            pendingAnswers.emplace_back(
                done, platform::WebViewResult{"", "1", "the checkout runs in a tab of its own"});
    }
    void Close() {
        if (tab != 0)
            kt_tab_close(tab);
        tab = 0;
        alive = false;
    }

    std::vector<NewTabWebView*>& registry;
    int tab = 0;
    int backSeen = 0; // the returns to the game's tab already told
    bool shown = false;
    bool alive = true;
    bool dying = false;
    std::string address, seenUrl, error;
    std::vector<std::function<void()>> pendingDone;
    std::vector<std::string> pendingStarted;
    std::vector<std::pair<platform::WebViewResultCallback, platform::WebViewResult>> pendingAnswers;
};

class NewTabWebViews final : public platform::WebViewFactory {
public:
    std::unique_ptr<platform::WebView> Create(const platform::WebViewOptions&) override {
        return std::make_unique<NewTabWebView>(views);
    }
    void Poll() override {
        // A handler may close or make views: go through a copy.
        for (NewTabWebView* view : std::vector<NewTabWebView*>(views))
            if (IsLive(view))
                view->Poll();
    }
    std::vector<platform::WebView*> LiveViews() const override {
        std::vector<platform::WebView*> out;
        for (NewTabWebView* view : views)
            if (view->Alive())
                out.push_back(view);
        return out;
    }

private:
    bool IsLive(NewTabWebView* view) const {
        return std::find(views.begin(), views.end(), view) != views.end();
    }
    std::vector<NewTabWebView*> views;
};

} // namespace

namespace platform {

std::unique_ptr<WebViewFactory> MakeNewTabWebViews() {
    return std::make_unique<NewTabWebViews>();
}

} // namespace platform
