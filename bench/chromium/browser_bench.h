#pragma once
// What the browser benchmarks share: the real clock, a data folder of their own, a quiet log,
// polling a factory until something holds, and a loopback site.
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/log.h"
#include "platform/webview.h"

namespace kt_bench {

inline double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline std::string DataDir() {
    static std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kt-bench-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    return dir;
}

inline void Quiet(platform::LogLevel, std::string_view, void*) {}

inline bool PollUntil(platform::WebViewFactory& f, const std::function<bool()>& done, double seconds = 30) {
    const double until = Now() + seconds;
    while (Now() < until) {
        f.Poll();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

// Pages on loopback for the whole run (pages adds them; /favicon.ico is answered 404).
class Site {
public:
    explicit Site(const std::function<void(httplib::Server&)>& pages) {
        pages(server);
        server.Get("/favicon.ico", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~Site() {
        while (!server.is_running())
            std::this_thread::yield();
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

} // namespace kt_bench
