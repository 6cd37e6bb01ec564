#include "http_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

// Turns CR and LF into spaces so that a value cannot end its header line early and begin another:
// "a\r\nb" goes out as "a", two spaces, "b".
std::string Clean(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

// Builds the whole answer as one string. Content-Length is taken from the body even for HEAD,
// whose body is left out: a body "hi" gives "Content-Length: 2" and no bytes after the head.
std::string Serialize(const HttpAnswer& r, bool head, bool keepAlive) {
    std::string out = "HTTP/1.1 " + std::to_string(r.status) + " " + HttpReason(r.status) + "\r\n";
    // These statuses end at the blank line by the protocol, so neither a length nor a body may
    // follow, or the client would take the bytes for the next answer.
    bool noBody = r.status == 204 || r.status == 304 || (r.status >= 100 && r.status < 200);
    if (!noBody) {
        if (!r.contentType.empty())
            out += "Content-Type: " + Clean(r.contentType) + "\r\n";
        out += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    }
    for (const auto& [name, value] : r.headers)
        out += Clean(name) + ": " + Clean(value) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    if (!noBody && !head)
        out += r.body;
    return out;
}

struct Job {
    std::uint64_t connection;
    ParsedHttpRequest request;
    std::string peer;
    // The connection's socket and parser, which the worker may use while it answers: -1 and none
    // when it may not.
    int fd = -1;
    HttpRequestParser* parser = nullptr;
};

// An answer, serialised, and how much of it the worker already wrote.
struct Done {
    std::uint64_t connection;
    std::string bytes;
    std::size_t sent = 0;
    bool keepAlive = false;
};

} // namespace

const char* HttpReason(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 303:
        return "See Other";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 414:
        return "URI Too Long";
    case 415:
        return "Unsupported Media Type";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        // Statuses without a text of their own fall back to their range: 302 gives "Redirect", 429
        // "Client Error", 504 "Server Error".
        return status < 300   ? "OK"
               : status < 400 ? "Redirect"
               : status < 500 ? "Client Error"
                              : "Server Error";
    }
}

struct HttpListener::Impl {
    // Draining: a refused request's answer is out; what the caller still sends is read and
    // dropped for a short while (up to kLingerBytes) so its client sees the answer instead of a
    // reset, then the connection is closed.
    enum class Mode { Reading, Busy, Writing, Draining };
    static constexpr std::size_t kLingerBytes = 4u << 20;
    static constexpr int kLingerMs = 1000;

    struct Connection {
        int fd = -1;
        std::string peer;
        HttpRequestParser parser;
        Mode mode = Mode::Reading;
        std::string out; // answer (or "100 Continue") still to write
        std::size_t outPos = 0;
        bool closeAfterWrite = false;
        bool lingerAfterWrite = false;
        std::size_t drained = 0;
        std::size_t held = 0; // the parser's HeldBytes at the last look
        bool served = false;  // an answer went out: a kept connection, not a new one
        Clock::time_point idleSince;
        Clock::time_point requestStart;
        Clock::time_point writeStart;
        explicit Connection(const HttpLimits& limits) : parser(limits) {}
    };

    Impl(HttpListenerOptions o, Handler h, Refuser r)
        : options(std::move(o)), handler(std::move(h)), refuser(std::move(r)) {}

    HttpListenerOptions options;
    Handler handler;
    Refuser refuser;
    int listenFd = -1;
    int wakeFd = -1;
    std::thread loop;
    std::vector<std::thread> workers;
    std::atomic<bool> stopping{false};
    std::atomic<std::size_t> open{0};
    std::atomic<std::size_t> evicted{0};
    std::atomic<std::size_t> queued{0}; // requests waiting for a worker
    std::size_t heldTotal = 0;
    std::map<std::uint64_t, Connection> connections;
    std::map<std::string, std::size_t> perAddress; // open connections of each caller address
    // Ids are not reused, unlike descriptor numbers, so a late answer cannot reach a newcomer that
    // was given the same descriptor.
    std::uint64_t nextId = 1;

    std::mutex jobMutex;
    std::condition_variable jobReady;
    std::deque<Job> jobs;
    std::mutex doneMutex;
    std::deque<Done> done;

    // Adds one to the eventfd's counter. Several wake-ups before the next read merge into one,
    // which is enough because Deliver takes the whole queue at once.
    void Wake() {
        std::uint64_t one = 1;
        (void)!write(wakeFd, &one, sizeof one);
    }

    void Work() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(jobMutex);
                jobReady.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping)
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
                queued.store(jobs.size(), std::memory_order_relaxed);
            }
            Serve(job);
        }
    }

    // How long a worker that has written its answer waits on the same connection for the caller's
    // next request, when no other request waits for a worker: a caller that keeps its connection
    // often sends the next one at once, and it is then answered without two turns of the
    // listening thread. An idle connection goes back to that thread after this.
    static constexpr int kNextRequestMs = 2;

    // Answers job's request and, while the connection's caller sends the next one at once, that
    // one too; then hands the connection back to the listening thread. While a request is
    // answered its connection is neither read, written nor closed by that thread, so its socket
    // and parser are this worker's until it hands them back.
    void Serve(Job& job) {
        for (;;) {
            HttpAnswer response;
            try {
                response = handler(job.request, job.peer);
            } catch (const std::exception& e) {
                response = refuser(500, std::string("internal error: ") + e.what(), job.request);
            } catch (...) {
                response = refuser(500, "internal error", job.request);
            }
            Done d{job.connection, {}, 0, job.request.keepAlive && !stopping};
            d.bytes = Serialize(response, job.request.method == "HEAD", d.keepAlive);
            // Written at once, without waiting, when the socket takes it; what does not fit, the
            // listening thread writes.
            while (job.fd >= 0 && d.sent < d.bytes.size()) {
                const ssize_t n = send(job.fd, d.bytes.data() + d.sent, d.bytes.size() - d.sent,
                                       MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0)
                    d.sent += static_cast<std::size_t>(n);
                else if (n < 0 && errno == EINTR)
                    continue;
                else
                    break;
            }
            if (job.fd < 0 || d.sent < d.bytes.size() || !d.keepAlive || !NextRequest(job)) {
                {
                    std::lock_guard lock(doneMutex);
                    done.push_back(std::move(d));
                }
                Wake();
                return;
            }
        }
    }

    // Reads the connection's next request into job, for at most kNextRequestMs and only while no other
    // request waits; false when none is complete by then (the parser keeps what arrived: the
    // listening thread goes on from there).
    bool NextRequest(Job& job) {
        HttpRequestParser& parser = *job.parser;
        const auto until = Clock::now() + Ms(kNextRequestMs);
        char buf[16384];
        for (;;) {
            switch (parser.Current()) {
            case HttpRequestParser::State::Complete:
                job.request = parser.TakeRequest();
                return true;
            case HttpRequestParser::State::Failed:
                return false; // refused by the listening thread, which answers and hangs up
            case HttpRequestParser::State::NeedMore:
                break;
            }
            if (parser.Started() || stopping || queued.load(std::memory_order_relaxed) > 0)
                return false; // a request under way keeps to the listening thread's deadlines
            const auto left = std::chrono::duration_cast<Ms>(until - Clock::now()).count();
            pollfd p{job.fd, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
                return false;
            const ssize_t n = recv(job.fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n <= 0)
                return false; // hung up or nothing after all: the listening thread sees to it
            parser.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
        }
    }

    // Keeps heldTotal in step with what the connection's parser holds now.
    void Account(Connection& c) {
        // Must run after each change to the parser's contents. For example, with 100 bytes on
        // record and 350 now, the total grows by 250.
        std::size_t now = c.parser.HeldBytes();
        heldTotal = heldTotal - c.held + now;
        c.held = now;
    }

    void Close(std::map<std::uint64_t, Connection>::iterator it) {
        heldTotal -= it->second.held;
        close(it->second.fd);
        if (auto a = perAddress.find(it->second.peer); a != perAddress.end() && --a->second == 0)
            perAddress.erase(a);
        connections.erase(it);
        open = connections.size();
    }

    // Whether the connection may be closed to make room: nothing of a request is being answered
    // on it, and no complete request head is waiting in it.
    static bool Idle(const Connection& c) { return c.mode == Mode::Reading && !c.parser.HeadDone(); }

    // Closes the connection idle longest (of peer, when given); false when none is idle.
    bool EvictOldestIdle(const std::string* peer) {
        auto oldest = connections.end();
        for (auto it = connections.begin(); it != connections.end(); ++it)
            if (Idle(it->second) && (!peer || it->second.peer == *peer) &&
                (oldest == connections.end() || it->second.idleSince < oldest->second.idleSince))
                oldest = it;
        if (oldest == connections.end())
            return false;
        Close(oldest);
        ++evicted;
        return true;
    }

    // Writes what the connection has to say; false when it is closed.
    bool Flush(std::map<std::uint64_t, Connection>::iterator it) {
        Connection& c = it->second;
        while (c.outPos < c.out.size()) {
            ssize_t n = send(c.fd, c.out.data() + c.outPos, c.out.size() - c.outPos, MSG_NOSIGNAL);
            if (n > 0) {
                c.outPos += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return true;
            if (n < 0 && errno == EINTR)
                continue;
            Close(it);
            return false;
        }
        c.out.clear();
        c.outPos = 0;
        if (c.mode != Mode::Writing)
            return true;
        if (c.closeAfterWrite && c.lingerAfterWrite) {
            shutdown(c.fd, SHUT_WR);
            c.mode = Mode::Draining;
            // What was read of the refused request is not needed any more.
            c.parser = HttpRequestParser(options.limits);
            Account(c);
            c.writeStart = Clock::now();
            return true;
        }
        if (c.closeAfterWrite) {
            Close(it);
            return false;
        }
        c.mode = Mode::Reading;
        c.served = true;
        c.idleSince = Clock::now();
        if (c.parser.Started())
            c.requestStart = c.idleSince;
        return Advance(it); // a pipelined request may already be in
    }

    // May close the connection, so callers that go on using it must look it up again by id.
    void Answer(std::map<std::uint64_t, Connection>::iterator it, const HttpAnswer& r, bool head,
                bool keepAlive) {
        Connection& c = it->second;
        c.mode = Mode::Writing;
        // While stopping, the answer says "Connection: close" even if the client asked to keep it,
        // so the header and the deed agree.
        c.closeAfterWrite = !keepAlive || stopping;
        // Appends, because part of a "100 Continue" may still be unsent and has to go out in full
        // before the answer.
        c.out += Serialize(r, head, !c.closeAfterWrite);
        c.writeStart = Clock::now();
        Flush(it);
    }

    // Acts on the parser's state after new bytes; false when the connection is closed.
    bool Advance(std::map<std::uint64_t, Connection>::iterator it) {
        Connection& c = it->second;
        if (c.mode != Mode::Reading)
            return true;
        switch (c.parser.Current()) {
        case HttpRequestParser::State::NeedMore:
            if (c.parser.TakeContinue()) {
                c.out += "HTTP/1.1 100 Continue\r\n\r\n";
                return Flush(it);
            }
            return true;
        case HttpRequestParser::State::Failed: {
            // The stream's position is lost: answer and hang up.
            std::uint64_t id = it->first;
            c.lingerAfterWrite = true;
            Answer(it, refuser(c.parser.ErrorStatus(), c.parser.ErrorMessage(), c.parser.Partial()), false,
                   false);
            return connections.count(id) > 0;
        }
        case HttpRequestParser::State::Complete: {
            c.mode = Mode::Busy;
            // Nothing of its own left to write (a "100 Continue"): then the worker may write the
            // answer itself.
            Job job{it->first, c.parser.TakeRequest(), c.peer, -1, nullptr};
            if (c.out.empty()) {
                job.fd = c.fd;
                job.parser = &c.parser;
            }
            Account(c);
            {
                std::lock_guard lock(jobMutex);
                jobs.push_back(std::move(job));
                queued.store(jobs.size(), std::memory_order_relaxed);
            }
            jobReady.notify_one();
            return true;
        }
        }
        return true;
    }

    void Read(std::map<std::uint64_t, Connection>::iterator it) {
        Connection& c = it->second;
        char buf[16384];
        for (int round = 0; round < 4 && c.mode == Mode::Reading; ++round) {
            ssize_t n = recv(c.fd, buf, sizeof buf, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                Close(it);
                return;
            }
            if (n < 0)
                return;
            bool wasStarted = c.parser.Started();
            std::size_t grown = c.parser.HeldBytes() + static_cast<std::size_t>(n);
            if (grown > options.smallRequestBytes && heldTotal - c.held + grown > options.maxHeldBytes) {
                std::uint64_t id = it->first;
                c.lingerAfterWrite = true;
                Answer(it, refuser(503, "too many large requests at once; try again", c.parser.Partial()),
                       false, false);
                if (connections.count(id))
                    Account(connections.find(id)->second);
                return;
            }
            c.parser.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
            Account(c);
            // A new connection's first head is timed from its acceptance, so a caller cannot hold
            // it longer by sending its first byte late.
            if (!wasStarted && c.parser.Started())
                c.requestStart = c.served ? Clock::now() : c.idleSince;
            if (!Advance(it))
                return;
        }
    }

    // Reads and discards until the peer closes, an error occurs or more than kLingerBytes have
    // come; DeadlineOf sets the limit in time.
    void Drain(std::map<std::uint64_t, Connection>::iterator it) {
        Connection& c = it->second;
        char buf[16384];
        for (int round = 0; round < 4; ++round) {
            ssize_t n = recv(c.fd, buf, sizeof buf, 0);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                return;
            if (n <= 0 || (c.drained += static_cast<std::size_t>(n)) > kLingerBytes) {
                Close(it);
                return;
            }
        }
    }

    void Accept() {
        for (;;) {
            sockaddr_in addr{};
            socklen_t len = sizeof addr;
            int fd =
                accept4(listenFd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                return;
            char text[INET_ADDRSTRLEN] = "";
            inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
            const std::string peer = text;
            // An address past its share makes room among its own connections only.
            if (auto a = perAddress.find(peer);
                a != perAddress.end() && a->second >= options.maxPerAddress && !EvictOldestIdle(&peer)) {
                close(fd);
                continue;
            }
            if (connections.size() >= options.evictAbove)
                EvictOldestIdle(nullptr);
            if (connections.size() >= options.maxConnections) {
                close(fd);
                continue;
            }
            int yes = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            auto [it, inserted] = connections.emplace(nextId++, Connection(options.limits));
            it->second.fd = fd;
            it->second.peer = peer;
            it->second.idleSince = Clock::now();
            ++perAddress[peer];
            open = connections.size();
        }
    }

    // When the connection has to be acted on without any event.
    Clock::time_point DeadlineOf(const Connection& c) const {
        switch (c.mode) {
        case Mode::Busy:
            return Clock::time_point::max();
        case Mode::Writing:
            return c.writeStart + Ms(options.writeDeadlineMs);
        case Mode::Draining:
            return c.writeStart + Ms(kLingerMs);
        case Mode::Reading:
            break;
        }
        if (!c.parser.Started())
            return c.idleSince + Ms(c.served ? options.idleTimeoutMs
                                             : std::min(options.idleTimeoutMs, options.headDeadlineMs));
        return c.requestStart + Ms(c.parser.HeadDone() ? options.requestDeadlineMs : options.headDeadlineMs);
    }

    void Expire(Clock::time_point now) {
        for (auto it = connections.begin(); it != connections.end();) {
            // Taken before Close erases the entry; erasing from a map leaves the other iterators
            // valid.
            auto next = std::next(it);
            Connection& c = it->second;
            if (DeadlineOf(c) <= now) {
                if (c.mode == Mode::Reading && c.parser.Started()) {
                    // Too slow: say so (one attempt, no waiting) and hang up.
                    HttpAnswer r = refuser(408, "the request did not arrive in time", c.parser.Partial());
                    std::string bytes = Serialize(r, false, false);
                    (void)!send(c.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                }
                Close(it);
            }
            it = next;
        }
    }

    void Deliver() {
        std::deque<Done> ready;
        {
            std::lock_guard lock(doneMutex);
            ready.swap(done);
        }
        for (auto& d : ready) {
            auto it = connections.find(d.connection);
            if (it == connections.end())
                continue;
            Connection& c = it->second;
            Account(c); // the worker may have read the start of the next request
            c.mode = Mode::Writing;
            c.closeAfterWrite = !d.keepAlive || stopping;
            if (c.out.empty()) {
                c.out = std::move(d.bytes);
                c.outPos = d.sent;
            } else {
                c.out += d.bytes; // the worker wrote none of it
            }
            c.writeStart = Clock::now();
            Flush(it);
        }
    }

    void Run() {
        std::vector<pollfd> fds;
        std::vector<std::uint64_t> ids;
        while (!stopping) {
            fds.clear();
            ids.clear();
            fds.push_back({wakeFd, POLLIN, 0});
            fds.push_back({listenFd, POLLIN, 0});
            Clock::time_point next = Clock::time_point::max();
            for (auto& [id, c] : connections) {
                short events = 0;
                if (c.mode == Mode::Reading || c.mode == Mode::Draining)
                    events |= POLLIN;
                if (!c.out.empty())
                    events |= POLLOUT;
                next = std::min(next, DeadlineOf(c));
                if (events) {
                    fds.push_back({c.fd, events, 0});
                    ids.push_back(id);
                }
            }
            int timeout = 1000;
            if (next != Clock::time_point::max()) {
                auto wait = std::chrono::duration_cast<Ms>(next - Clock::now()).count() + 1;
                timeout = static_cast<int>(std::clamp<long long>(wait, 0, 1000));
            }
            int ready = poll(fds.data(), fds.size(), timeout);
            if (ready < 0 && errno != EINTR)
                break;
            if (stopping)
                break;
            if (fds[0].revents & POLLIN) {
                std::uint64_t count = 0;
                (void)!read(wakeFd, &count, sizeof count);
            }
            Deliver();
            for (std::size_t i = 2; i < fds.size(); ++i) {
                if (!fds[i].revents)
                    continue;
                auto it = connections.find(ids[i - 2]);
                if (it == connections.end())
                    continue;
                if ((fds[i].revents & POLLOUT) && !Flush(it))
                    continue;
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    if (it->second.mode == Mode::Reading)
                        Read(it);
                    else if (it->second.mode == Mode::Draining)
                        Drain(it);
                    else if (fds[i].revents & (POLLHUP | POLLERR))
                        Close(it);
                }
            }
            if (fds[1].revents & POLLIN)
                Accept();
            Expire(Clock::now());
        }
    }

    // After the loop and the workers have ended: no worker writes to a socket any more.
    void CloseAll() {
        while (!connections.empty())
            Close(connections.begin());
    }
};

HttpListener::HttpListener(HttpListenerOptions options, Handler handler, Refuser refuser)
    : impl(std::make_unique<Impl>(std::move(options), std::move(handler), std::move(refuser))) {}

// The descriptors are closed only after Stop has joined the threads, as both Run and Wake use
// them.
HttpListener::~HttpListener() {
    Stop();
    if (impl->listenFd >= 0)
        close(impl->listenFd);
    if (impl->wakeFd >= 0)
        close(impl->wakeFd);
}

int HttpListener::Bind(const std::string& host, int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1)
        throw std::runtime_error("not an IPv4 address: " + host);
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    // Only SO_REUSEADDR: with SO_REUSEPORT a second sandbox could share the port and split the
    // traffic with the first; a busy port must be a failure instead.
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 512) != 0) {
        // Saved before close, which may overwrite errno.
        std::string error = std::strerror(errno);
        close(fd);
        throw std::runtime_error("cannot bind " + host + ":" + std::to_string(port) + " (" + error + ")");
    }
    socklen_t len = sizeof addr;
    // Asks which port was really bound, since port 0 lets the system choose one.
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    impl->listenFd = fd;
    return ntohs(addr.sin_port);
}

void HttpListener::Start() {
    if (impl->listenFd < 0)
        throw std::runtime_error("the listener is not bound");
    // The budget needs a descriptor per connection besides the process's own; the usual soft
    // limit of 1024 would refuse callers at accept long before the budget does.
    rlimit files{};
    const rlim_t wanted = static_cast<rlim_t>(impl->options.maxConnections) + 256;
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY && files.rlim_cur < wanted) {
        files.rlim_cur = files.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, files.rlim_max);
        setrlimit(RLIMIT_NOFILE, &files);
    }
    impl->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (impl->wakeFd < 0)
        throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
    for (int i = 0; i < impl->options.workers; ++i)
        impl->workers.emplace_back([this] { impl->Work(); });
    impl->loop = std::thread([this] { impl->Run(); });
}

void HttpListener::Stop() {
    {
        // Under the lock, so no worker misses the wake-up between its check and its wait.
        std::lock_guard lock(impl->jobMutex);
        if (impl->stopping.exchange(true))
            return;
    }
    impl->jobReady.notify_all();
    if (impl->wakeFd >= 0)
        impl->Wake();
    if (impl->loop.joinable())
        impl->loop.join();
    for (auto& w : impl->workers)
        if (w.joinable())
            w.join();
    impl->CloseAll();
}

std::size_t HttpListener::OpenConnections() const {
    return impl->open.load();
}

std::size_t HttpListener::EvictedConnections() const {
    return impl->evicted.load();
}
