#pragma once
// kt-sandbox as an object: the time server, the game server, the payment centre, the checkout
// pages and the admin controls behind one HTTP listener on 127.0.0.1. Tests embed it; the
// kt-sandbox program wraps it with a command line.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "http_listener.h"
#include "sandbox_settings.h"

class SandboxContext;

struct SandboxOptions {
    SandboxSettings settings;
    int port = 0;                    // 0: any free port
    std::string dbPath = ":memory:"; // orders and nonces
    std::string logPath;             // request log; empty: stderr
    bool quiet = false;              // no request log at all
    std::optional<double> startTime; // sandbox clock start (moves with real time unless frozen)
    bool frozenClock = false;
    std::string scenarioJson;              // rules in force from the start (object or array)
    HttpListenerOptions http;              // deadlines and limits of the listener
    std::string controlToken;              // token of the /_sandbox controls; empty: a fresh random one
    std::string host = "127.0.0.1";        // the address to listen on
    std::string webRoot;                   // the browser build's files, served from "/"; empty: none
    std::vector<std::string> allowOrigins; // origins besides the sandbox's own that may call it
};

class SandboxServer {
public:
    // Raises std::runtime_error for an unusable database, log or scenario text.
    explicit SandboxServer(SandboxOptions options);
    ~SandboxServer();
    SandboxServer(const SandboxServer&) = delete;
    SandboxServer& operator=(const SandboxServer&) = delete;

    // Binds the host (127.0.0.1 unless told) and serves from a background thread; returns the port. Raises
    // std::runtime_error when the port cannot be bound.
    int Start();
    // Stops serving and waits for the listener; safe to call more than once.
    void Stop();
    int Port() const;

    // The token /_sandbox calls carry in X-Sandbox-Token.
    const std::string& ControlToken() const;
    // Connections open right now, and closed so far to make room for newer callers.
    std::size_t OpenConnections() const;
    std::size_t EvictedConnections() const;

    // For tests in the same process.
    SandboxContext& Context();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
