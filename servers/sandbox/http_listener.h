#pragma once
// The sandbox's HTTP/1.1 listener. One thread waits on every connection at once and reads the
// requests as they arrive (HttpRequestParser), so an idle or slow connection costs a socket and a
// bounded buffer, never a thread; each connection has a deadline for a request's head and one for
// the whole request, and an idle time after which it is closed. Complete requests go to a pool of
// workers (handlers may wait: scenario delays), whose answers the listening thread writes back
// without blocking.
//
// The connection budget holds against callers that open connections and send nothing, or drip
// their heads a byte at a time: a new connection must finish its first head within the head
// deadline of being accepted; near the cap, each new connection closes the connection that has
// been idle longest (one with no request in progress, or with an unfinished head), so the newest
// callers are served; and one address may hold only a share of the budget, its own oldest idle
// connection giving way to its newest. Connections with a request being answered are never closed
// to make room.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "http_request_parser.h"

struct HttpAnswer {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers; // more headers, e.g. Location
};

struct HttpListenerOptions {
    HttpLimits limits;
    // From a new connection's acceptance (or a later request's first byte) to the end of the head.
    int headDeadlineMs = 5000;
    int requestDeadlineMs = 30000; // from a request's first byte to the end of its body
    int idleTimeoutMs = 30000;     // a kept connection with no request begun is closed after this
    int writeDeadlineMs = 10000;   // for writing one answer
    std::size_t maxConnections = 1024;
    // From this many open connections on, each new one closes the longest idle one.
    std::size_t evictAbove = 960;
    std::size_t maxPerAddress = 256; // connections one caller address may hold
    // Request bytes held for all connections together. A connection may always hold
    // smallRequestBytes; beyond that only while the total stays under this, so callers that
    // park large bodies cannot make the sandbox hold connections x body limit.
    std::size_t maxHeldBytes = 64u << 20;
    std::size_t smallRequestBytes = 64u << 10;
    int workers = 32;
};

class HttpListener {
public:
    // Answers one request; peer is the caller's address ("127.0.0.1").
    using Handler = std::function<HttpAnswer(const ParsedHttpRequest& request, const std::string& peer)>;
    // The answer to a request the listener refuses itself (unreadable, over a limit, too slow,
    // or a handler that raised): its status, why, and what was read of its head.
    using Refuser =
        std::function<HttpAnswer(int status, const std::string& message, const ParsedHttpRequest& partial)>;

    HttpListener(HttpListenerOptions options, Handler handler, Refuser refuser);
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Binds host:port (0: a free port) and returns the port. Raises std::runtime_error.
    int Bind(const std::string& host, int port);
    // Serves from background threads until Stop.
    void Start();
    // Closes every connection and waits for the threads; safe to call more than once.
    void Stop();

    // Connections open right now, and closed so far to make room (for diagnostics and tests).
    std::size_t OpenConnections() const;
    std::size_t EvictedConnections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// The status line's reason text ("OK", "Not Found", ...).
const char* HttpReason(int status);
