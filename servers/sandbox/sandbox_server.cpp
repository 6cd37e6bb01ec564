/*
 * Puts several small servers behind one HTTP listener and picks the one that answers by the start
 * of the request path. The listener hands a parsed request to Serve, which settles preflights and
 * web files itself and sends the rest through Answered to Dispatch; calls the listener turns down
 * on its own come in at Refuse. The handlers share one SandboxContext with the clock, scenario
 * rules, log and port. SandboxServer adds a one-way life: construct, Start, Stop, and no Start
 * after that.
 */
#include "sandbox_server.h"

#include <mutex>
#include <stdexcept>

#include "admin_controls.h"
#include "checkout_pages.h"
#include "game_server.h"
#include "pay_center.h"
#include "sandbox_context.h"
#include "web_files.h"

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
    // Must be tested before "/api/", which is a prefix of it too; the other way round,
    // payment-centre calls would go to the game server.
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

// Control characters and non-ASCII bytes turn into '?', which keeps the JSON valid whatever the
// message holds; a two-byte UTF-8 letter comes out as two question marks.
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

IncomingRequest ToIncoming(const ParsedHttpRequest& req) {
    IncomingRequest in;
    // Handlers see a HEAD as a GET, so it passes the method checks in TimeServer and Dispatch.
    in.method = req.method == "HEAD" ? "GET" : req.method;
    in.target = req.target;
    in.contentType = req.Header("content-type");
    in.body = req.body;
    return in;
}

HttpAnswer ToResponse(const Answer& a) {
    HttpAnswer r;
    r.status = a.status;
    r.contentType = a.contentType;
    r.body = a.body;
    if (!a.location.empty())
        r.headers.emplace_back("Location", a.location);
    return r;
}

} // namespace

struct SandboxServer::Impl {
    explicit Impl(SandboxOptions o)
        : options(std::move(o)), ctx(options.settings, options.dbPath, options.logPath, options.quiet),
          game(ctx), pay(ctx), pages(ctx), admin(ctx),
          token(options.controlToken.empty() ? RandomAlnum(32) : options.controlToken),
          listener(
              options.http,
              [this](const ParsedHttpRequest& req, const std::string& peer) { return Serve(req, peer); },
              [this](int status, const std::string& message, const ParsedHttpRequest& partial) {
                  return Refuse(status, message, partial);
              }) {}

    // The order of these members matters: the constructor moves its argument into options and
    // builds ctx from that, the handlers take ctx, and the listener comes after them because its
    // callbacks reach them.
    SandboxOptions options;
    SandboxContext ctx;
    GameServer game;
    PayCenter pay;
    CheckoutPages pages;
    AdminControls admin;
    const std::string token;
    HttpListener listener;
    // Guards running and stopped in Start and Stop. Serve and Dispatch do not take it, so Stop can
    // hold it while it waits for the listener to finish.
    std::mutex stateMutex;
    bool running = false;
    bool stopped = false;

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

    Answer Dispatch(const ParsedHttpRequest& req, const std::string& peer) {
        const std::string& path = req.path;
        Realm realm = RealmOf(path);
        IncomingRequest in = ToIncoming(req);
        std::int64_t now = ctx.clock.NowSeconds();
        if (realm == Realm::Admin) {
            // options.host may open the listener to other machines, so the controls check the
            // caller's address themselves before they look at the token.
            if (!IsLoopback(peer))
                return ShapedError(realm, 403, "the controls answer loopback callers only", now);
            ControlCall call{req.method,
                             path,
                             in.contentType,
                             req.Header("origin"),
                             req.HasHeader("origin"),
                             req.Header("x-sandbox-token")};
            if (auto refusal = RefuseControlCall(call, token, ctx.port.load()))
                return ShapedError(realm, refusal->first, refusal->second, now);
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
        // Comes after the delay, so one rule can do both: delayMs 500 with httpStatus 503 waits
        // half a second, then fails without reaching the handler.
        if (rule && rule->httpStatus) {
            Answer a = ShapedError(realm, rule->httpStatus,
                                   "sandbox scenario: HTTP " + std::to_string(rule->httpStatus), now);
            if (!rule->body.empty()) {
                a.body = rule->body;
                a.contentType = "text/plain";
            }
            return a;
        }
        // Points into the local rule, so it is good until Dispatch returns; null means that no
        // rule applies.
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
            // Cuts off the realm's prefix, 5 characters for "/api/" and 8 for "/api/v1/":
            // "/api/charge/create/" reaches the game server as "charge/create/", while scenario
            // rules were matched against the full path.
            return realm == Realm::Game ? game.Handle(in, path.substr(5), r)
                                        : pay.Handle(in, path.substr(8), r);
        default:
            return ShapedError(realm, 404, "nothing here", now);
        }
    }

    // The origins whose pages may read the servers' answers: the ones the sandbox serves the game
    // from, and those it was told of.
    std::vector<std::string> AllowedOrigins() const {
        // Built afresh for each call, as the port is known only after Start has bound it;
        // options.port may be 0.
        std::vector<std::string> allowed = OwnOrigins(options.host, ctx.port.load());
        allowed.insert(allowed.end(), options.allowOrigins.begin(), options.allowOrigins.end());
        return allowed;
    }

    HttpAnswer Serve(const ParsedHttpRequest& req, const std::string& peer) {
        const std::string& origin = req.Header("origin");
        // An OPTIONS for the controls skips this branch and goes on to Dispatch, so it gets no
        // cross-origin leave.
        if (req.method == "OPTIONS" && req.HasHeader("access-control-request-method") &&
            RealmOf(req.path) != Realm::Admin) {
            HttpAnswer preflight =
                Preflight(AllowedOrigins(), origin, req.Header("access-control-request-headers"));
            Log(req.method, req.path, preflight.status, "preflight");
            return preflight;
        }
        // Files come second to the servers: a path that belongs to a realm is not looked up in
        // webRoot. A name not found there falls through to Dispatch, which answers 404, or 204 for
        // /favicon.ico.
        if ((req.method == "GET" || req.method == "HEAD") && !options.webRoot.empty() &&
            RealmOf(req.path) == Realm::Other) {
            if (std::optional<HttpAnswer> file =
                    ServeWebFile(options.webRoot, req.path, req.Header("accept-encoding"))) {
                Log(req.method, req.path, file->status, "game file");
                return *file;
            }
        }
        HttpAnswer answer = Answered(req, peer);
        if (RealmOf(req.path) != Realm::Admin)
            for (auto& header : CorsHeaders(AllowedOrigins(), origin))
                answer.headers.push_back(std::move(header));
        return answer;
    }

    HttpAnswer Answered(const ParsedHttpRequest& req, const std::string& peer) {
        Answer a;
        // A std::exception from a handler stops here and becomes a 500 in the owner's shape, which
        // keeps it out of the listener and still leaves a log line.
        try {
            a = Dispatch(req, peer);
        } catch (const std::exception& e) {
            a = ShapedError(RealmOf(req.path), 500, std::string("internal error: ") + e.what(),
                            ctx.clock.NowSeconds());
        }
        Log(req.method, req.path, a.status, a.summary);
        return ToResponse(a);
    }

    // Answers the HTTP layer makes itself (unreadable, over a limit, too slow) still come in the
    // shape of the server that owns the path.
    HttpAnswer Refuse(int status, const std::string& message, const ParsedHttpRequest& partial) {
        Answer a = ShapedError(RealmOf(partial.path), status, message, ctx.clock.NowSeconds());
        // The request may have failed before its method or path was read; a dash keeps the log's
        // columns in place.
        Log(partial.method.empty() ? "-" : partial.method, partial.path.empty() ? "-" : partial.path, status,
            message);
        return ToResponse(a);
    }

    void Log(const std::string& method, const std::string& path, int status, const std::string& summary) {
        ctx.log.Write(UtcText(ctx.clock.NowSeconds()) + " " + LogSafe(method, 16) + " " + LogSafe(path, 200) +
                      " " + std::to_string(status) + " " + summary);
    }
};

SandboxServer::SandboxServer(SandboxOptions options) {
    // Overrides whatever body limit the caller put in options.http.
    options.http.limits.maxBodyBytes = kMaxBodyBytes;
    // Copied out here because options is moved into Impl below and must not be read after that.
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
            // Turns the parser's std::invalid_argument into the std::runtime_error that the header
            // promises for bad scenario text.
            throw std::runtime_error(std::string("scenario: ") + e.what());
        }
    }
}

SandboxServer::~SandboxServer() {
    Stop();
}

int SandboxServer::Start() {
    std::lock_guard lock(impl->stateMutex);
    if (impl->running)
        return impl->ctx.port;
    if (impl->stopped)
        throw std::runtime_error("a stopped sandbox does not start again");
    int port = impl->options.port;
    try {
        port = impl->listener.Bind(impl->options.host, port);
    } catch (const std::runtime_error& e) {
        // port still holds the requested number here, as Bind threw before the assignment; with 0
        // any free port would do, so the hint is left out.
        throw std::runtime_error(std::string(e.what()) + (port ? " (is it in use?)" : ""));
    }
    // Set between Bind and listener.Start, because requests read ctx.port for the allowed origins
    // and the control check, and may arrive as soon as the listener runs.
    impl->ctx.host = impl->options.host;
    impl->ctx.port = port;
    impl->listener.Start();
    impl->running = true;
    return port;
}

void SandboxServer::Stop() {
    std::lock_guard lock(impl->stateMutex);
    // Also leaves here when Start has not run, without setting stopped, so a Start can still
    // follow.
    if (!impl->running)
        return;
    impl->ctx.BeginStop();
    impl->listener.Stop();
    impl->running = false;
    impl->stopped = true;
}

int SandboxServer::Port() const {
    // Stop does not reset the port, so it can still be read afterwards.
    return impl->ctx.port;
}

const std::string& SandboxServer::ControlToken() const {
    return impl->token;
}

std::size_t SandboxServer::OpenConnections() const {
    return impl->listener.OpenConnections();
}

std::size_t SandboxServer::EvictedConnections() const {
    return impl->listener.EvictedConnections();
}

SandboxContext& SandboxServer::Context() {
    return impl->ctx;
}
