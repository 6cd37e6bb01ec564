#pragma once
// What the Chromium web-view tests share: a loopback site with a few pages, a factory on a
// temp data folder whose clock can be pushed forward, and a recorder of a view's events. Tests
// wait on the real browser by polling the factory until a condition holds, with a deadline that
// only stops a broken test from hanging.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/chromium/browser_process.h"
#include "platform/chromium/chromium_webviews.h"
#include "platform/log.h"
#include "platform/loopback_server.h"
#include "platform/temp_dir.h"

namespace kt_test {

inline double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The factory's clock: the steady clock plus a skew a test may add to pass deadlines at once.
inline double& ClockSkew() {
    static double skew = 0;
    return skew;
}

// Fails the test (with what to install) when the browser is missing; true when it is there.
inline bool ChromiumInstalled() {
    std::string why;
    return !platform::FindChromium("", why).empty();
}
#define KT_REQUIRE_CHROMIUM()                                                                                \
    ASSERT_TRUE(kt_test::ChromiumInstalled())                                                                \
        << "these tests drive a real Chromium; install it with: apt-get install chromium"

inline bool PollUntil(platform::WebViewFactory& factory, const std::function<bool()>& done,
                      double seconds = 20) {
    const double until = SteadySeconds() + seconds;
    while (SteadySeconds() < until) {
        factory.Poll();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    factory.Poll();
    return done();
}

// Every event of one view, in order.
struct EventLog {
    struct Finished {
        int status;
        std::string url;
    };
    std::vector<std::string> started;
    std::vector<Finished> finished;
    std::vector<std::string> errors;
    std::vector<std::string> messages;
    std::vector<float> progress;
    std::vector<std::pair<std::string, std::string>> downloads; // address, file
    int shouldClose = 0;

    void Watch(platform::WebView& view) {
        view.onPageStarted.Subscribe(this, [this](const std::string& url) { started.push_back(url); });
        view.onPageFinished.Subscribe(this, [this](int status, const std::string& url) {
            finished.push_back({status, url});
        });
        view.onPageErrorReceived.Subscribe(this,
                                           [this](int, const std::string& text) { errors.push_back(text); });
        view.onMessageReceived.Subscribe(this, [this](const std::string& text) { messages.push_back(text); });
        view.onPageProgressChanged.Subscribe(this, [this](float value) { progress.push_back(value); });
        view.onShouldClose.Subscribe(this, [this] { ++shouldClose; });
        view.onFileDownloaded.Subscribe(this, [this](const std::string& url, const std::string& file) {
            downloads.emplace_back(url, file);
        });
    }
    // Stops recording view's events (a view that outlives the log).
    void Unwatch(platform::WebView& view) {
        view.onPageStarted.UnsubscribeAll(this);
        view.onPageFinished.UnsubscribeAll(this);
        view.onPageErrorReceived.UnsubscribeAll(this);
        view.onMessageReceived.UnsubscribeAll(this);
        view.onShouldClose.UnsubscribeAll(this);
        view.onFileDownloaded.UnsubscribeAll(this);
        view.onPageProgressChanged.UnsubscribeAll(this);
    }
    void Clear() { *this = EventLog{}; }
};

// Log lines caught while a test runs.
class LogCatcher {
public:
    LogCatcher() { platform::SetLogSink(&LogCatcher::Catch, this); }
    ~LogCatcher() { platform::SetLogSink(nullptr, nullptr); }
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex);
        return lines;
    }
    bool Contains(const std::string& text) {
        for (const std::string& line : Lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    static void Catch(platform::LogLevel, std::string_view text, void* user) {
        auto* self = static_cast<LogCatcher*>(user);
        std::lock_guard lock(self->mutex);
        self->lines.emplace_back(text);
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

// A small site: two linked pages, a redirect, a missing page, and a page that never finishes.
inline void AddSite(LoopbackServer& server) {
    auto& http = server.Http();
    http.Get("/first", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<html><head><title>first</title></head><body><a id=\"next\" href=\"/second\">next</a>"
            "</body></html>",
            "text/html");
    });
    http.Get("/second", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body><p id=\"here\">second</p></body></html>", "text/html");
    });
    http.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
        res.status = 303;
        res.set_header("Location", "/second?via=redirect");
    });
    http.Get("/favicon.ico", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    http.Get("/receipt", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Disposition", "attachment; filename=\"receipt.txt\"");
        res.set_content("paid", "text/plain");
    });
    http.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("<html><body>not here</body></html>", "text/html");
    });
}

} // namespace kt_test
