#pragma once
// A real HTTP server on 127.0.0.1 for the client tests, on a free port, in its own thread.
// Register routes on Http() before Start(). Handlers that must outlast a request's time limit
// call Hold(), which waits in the server thread until Release() (the destructor releases too).
#include "platform/http.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

class LoopbackServer {
public:
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : server(std::move(server)) {}

    ~LoopbackServer() {
        Release();
        if (thread.joinable()) {
            // stop() only takes effect once the accept loop runs.
            for (long i = 0; i < 100'000'000 && !server->is_running(); ++i)
                std::this_thread::yield();
            server->stop();
            thread.join();
        }
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& Http() { return *server; }

    void Start() {
        port = server->bind_to_any_port("127.0.0.1");
        if (port <= 0)
            throw std::runtime_error("cannot bind a loopback port");
        // The socket already listens; connections wait in its queue until the loop accepts.
        thread = std::thread([this] { server->listen_after_bind(); });
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    std::string SecureUrl(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port) + path;
    }

    void Hold() {
        std::unique_lock lock(mutex);
        ++held;
        // Bounded so a failing test cannot hang the server thread for ever.
        released.wait_for(lock, std::chrono::seconds(30), [this] { return isReleased; });
        --held;
    }
    void Release() {
        {
            std::lock_guard lock(mutex);
            isReleased = true;
        }
        released.notify_all();
    }
    int Held() {
        std::lock_guard lock(mutex);
        return held;
    }

private:
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::condition_variable released;
    bool isReleased = false;
    int held = 0;
};

// Polls the client until done() holds. Each turn yields to the server thread; the bound only
// stops a broken test from hanging, it is not a measure of time.
inline bool PollUntil(platform::HttpClient& client, const std::function<bool()>& done) {
    for (long turn = 0; turn < 50'000'000; ++turn) {
        client.Poll();
        if (done())
            return true;
        std::this_thread::yield();
    }
    return false;
}

// Records each completion of one request.
struct Outcome {
    int calls = 0;
    platform::HttpResponse response;
    platform::HttpCallback Callback() {
        return [this](const platform::HttpResponse& r) {
            ++calls;
            response = r;
        };
    }
};
