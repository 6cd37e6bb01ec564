#include "sandbox_server.h"

#include <stdexcept>
#include <thread>

#include <httplib.h>

#include "admin_controls.h"
#include "checkout_pages.h"
#include "game_server.h"
#include "pay_center.h"
#include "sandbox_context.h"

namespace {

bool IsLoopback(const std::string& addr) {
    return addr.rfind("127.", 0) == 0 || addr == "::1" || addr == "::ffff:127.0.0.1";
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

enum class Realm { Time, Game, PayCenter, Checkout, Admin, Other };

Realm RealmOf(const std::string& path) {
    if (path == "/index.php")
        return Realm::Time;
    if (StartsWith(path, "/api/v1/"))
        return Realm::PayCenter;
    if (StartsWith(path, "/api/"))
        return Realm::Game;
    if (StartsWith(path, "/checkout/"))
        return Realm::Checkout;
    if (StartsWith(path, "/_sandbox/"))
        return Realm::Admin;
    return Realm::Other;
}

std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u >= 0x7f) {
            out += '?';
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// An error answer in the shape of the server that owns the path.
Answer ShapedError(Realm realm, int status, const std::string& message, std::int64_t now) {
    Answer a;
    a.status = status;
    switch (realm) {
    case Realm::Game:
        a.body = GameServerErrorBody(20001, message, now);
        break;
    case Realm::PayCenter:
        a.body = PayCenterErrorBody(static_cast<int>(PayCenterError::BadRequest), message);
        break;
    case Realm::Time:
    case Realm::Checkout:
        a.contentType = "text/plain";
        a.body = message + "\n";
        break;
    default:
        a.body = "{\"ok\":false,\"error\":" + JsonText(message) + "}";
        break;
    }
    a.summary = message;
    return a;
}

IncomingRequest ToIncoming(const httplib::Request& req) {
    IncomingRequest in;
    in.method = req.method;
    in.target = req.target;
    in.contentType = req.get_header_value("Content-Type");
    in.body = req.body;
    for (const auto& [name, part] : req.files)
        in.parts.push_back({part.name, part.content, !part.filename.empty()});
    return in;
}

} // namespace

struct SandboxServer::Impl {
    explicit Impl(SandboxOptions o)
        : options(std::move(o)), ctx(options.settings, options.dbPath, options.logPath, options.quiet),
          game(ctx), pay(ctx), pages(ctx), admin(ctx) {}

    SandboxOptions options;
    SandboxContext ctx;
    GameServer game;
    PayCenter pay;
    CheckoutPages pages;
    AdminControls admin;
    httplib::Server server;
    std::thread listener;
    std::mutex stateMutex;
    bool running = false;

    Answer TimeServer(const IncomingRequest& in) {
        WireRequest q = ParseWireRequest(in);
        const std::string* index = in.method == "GET" ? q.Find("index") : nullptr;
        Answer a;
        a.contentType = "text/plain";
        if (in.method != "GET") {
            a.status = 405;
            a.body = "use GET\n";
        } else if (!index || *index != "get_time") {
            a.status = 400;
            a.body = "unknown index; ask index=get_time\n";
        } else {
            a.body = std::to_string(ctx.clock.NowSeconds());
        }
        a.summary = a.body.substr(0, a.body.find('\n'));
        return a;
    }

    Answer Dispatch(const httplib::Request& req) {
        const std::string& path = req.path;
        Realm realm = RealmOf(path);
        IncomingRequest in = ToIncoming(req);
        std::int64_t now = ctx.clock.NowSeconds();
        if (realm == Realm::Admin) {
            if (!IsLoopback(req.remote_addr))
                return ShapedError(realm, 403, "the controls answer loopback callers only", now);
            return admin.Handle(in, path);
        }
        if (path == "/favicon.ico") {
            // Browsers ask for it beside every page; an empty answer keeps their logs quiet.
            Answer icon;
            icon.status = 204;
            icon.contentType = "image/x-icon";
            icon.summary = "no icon";
            return icon;
        }
        if (realm == Realm::Other)
            return ShapedError(realm, 404, "nothing here: " + path.substr(0, 200), now);

        std::optional<ScenarioRule> rule = ctx.scenarios.Take(path);
        if (rule && rule->delayMs > 0)
            ctx.Delay(rule->delayMs);
        if (rule && rule->httpStatus) {
            Answer a = ShapedError(realm, rule->httpStatus,
                                   "sandbox scenario: HTTP " + std::to_string(rule->httpStatus), now);
            if (!rule->body.empty()) {
                a.body = rule->body;
                a.contentType = "text/plain";
            }
            return a;
        }
        const ScenarioRule* r = rule ? &*rule : nullptr;
        switch (realm) {
        case Realm::Time:
            return TimeServer(in);
        case Realm::Checkout:
            return pages.Handle(in, path);
        case Realm::Game:
        case Realm::PayCenter:
            if (in.method != "GET" && in.method != "POST")
                return ShapedError(realm, 405, "use GET or POST", now);
            return realm == Realm::Game ? game.Handle(in, path.substr(5), r)
                                        : pay.Handle(in, path.substr(8), r);
        default:
            return ShapedError(realm, 404, "nothing here", now);
        }
    }

    void Serve(const httplib::Request& req, httplib::Response& res) {
        Answer a = Dispatch(req);
        res.status = a.status;
        if (!a.location.empty())
            res.set_header("Location", a.location);
        res.set_content(a.body, a.contentType);
        Log(req, a.status, a.summary);
    }

    void Log(const httplib::Request& req, int status, const std::string& summary) {
        ctx.log.Write(UtcText(ctx.clock.NowSeconds()) + " " + LogSafe(req.method, 16) + " " +
                      LogSafe(req.path, 200) + " " + std::to_string(status) + " " + summary);
    }

    void Configure() {
        server.new_task_queue = [] { return new httplib::ThreadPool(24); };
        server.set_payload_max_length(kMaxBodyBytes);
        server.set_keep_alive_timeout(2);
        server.set_read_timeout(5, 0);
        // The library's default is SO_REUSEPORT, which would let a second sandbox share the port
        // and split the traffic with the first; a busy port must be a failure instead.
        server.set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof yes);
        });
        server.set_write_timeout(5, 0);
        // Answers go out in more than one write; without this each one waits on the caller's
        // delayed acknowledgement (tens of milliseconds on loopback).
        server.set_tcp_nodelay(true);
        auto serve = [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); };
        server.Get(".*", serve);
        server.Post(".*", serve);
        server.Put(".*", serve);
        server.Delete(".*", serve);
        server.Patch(".*", serve);
        server.Options(".*", serve);
        // Answers the HTTP layer makes itself (a body over the limit, an unreadable request)
        // still come in the shape of the server that owns the path.
        server.set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty())
                return;
            std::string message =
                res.status == 413 ? "the body is larger than 1 MiB" : "HTTP " + std::to_string(res.status);
            Answer a = ShapedError(RealmOf(req.path), res.status, message, ctx.clock.NowSeconds());
            res.set_content(a.body, a.contentType);
            Log(req, res.status, message);
        });
        server.set_exception_handler(
            [this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
                std::string message = "internal error";
                try {
                    if (ep)
                        std::rethrow_exception(ep);
                } catch (const std::exception& e) {
                    message += std::string(": ") + e.what();
                } catch (...) {
                }
                Answer a = ShapedError(RealmOf(req.path), 500, message, ctx.clock.NowSeconds());
                res.status = 500;
                res.set_content(a.body, a.contentType);
                Log(req, 500, message);
            });
    }
};

SandboxServer::SandboxServer(SandboxOptions options) {
    std::string scenarios = options.scenarioJson;
    std::optional<double> start = options.startTime;
    bool frozen = options.frozenClock;
    impl = std::make_unique<Impl>(std::move(options));
    if (start)
        impl->ctx.clock.Set(*start, frozen);
    if (!scenarios.empty()) {
        try {
            for (auto& rule : ScenarioRulesFromJson(scenarios))
                impl->ctx.scenarios.Add(std::move(rule));
        } catch (const std::invalid_argument& e) {
            throw std::runtime_error(std::string("scenario: ") + e.what());
        }
    }
    impl->Configure();
}

SandboxServer::~SandboxServer() {
    Stop();
}

int SandboxServer::Start() {
    std::lock_guard lock(impl->stateMutex);
    if (impl->running)
        return impl->ctx.port;
    int port = impl->options.port;
    if (port == 0) {
        port = impl->server.bind_to_any_port("127.0.0.1");
        if (port <= 0)
            throw std::runtime_error("cannot bind 127.0.0.1 to a free port");
    } else if (!impl->server.bind_to_port("127.0.0.1", port)) {
        throw std::runtime_error("cannot bind 127.0.0.1:" + std::to_string(port) + " (is it in use?)");
    }
    impl->ctx.port = port;
    impl->running = true;
    impl->listener = std::thread([this] { impl->server.listen_after_bind(); });
    // Stop() only reaches a listener that is already running, so wait for it to come up.
    while (!impl->server.is_running())
        std::this_thread::yield();
    return port;
}

void SandboxServer::Stop() {
    std::lock_guard lock(impl->stateMutex);
    if (!impl->running)
        return;
    impl->ctx.BeginStop();
    impl->server.stop();
    if (impl->listener.joinable())
        impl->listener.join();
    impl->running = false;
}

int SandboxServer::Port() const {
    return impl->ctx.port;
}

SandboxContext& SandboxServer::Context() {
    return impl->ctx;
}
