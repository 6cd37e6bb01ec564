/*
 * Serves the control calls under /_sandbox/: one function decides whether a call may go on, and a
 * handler answers it. RefuseControlCall looks at the origin, path, method, token and content type
 * and returns either nothing or a status with a message. AdminControls::Handle does not call it,
 * so the caller has to ask it first. Handle then picks a branch by path and method and works on
 * the scenarios, the clock and the orders held in ctx. Its answers are JSON built by JsonAnswer,
 * with a short summary beside the body.
 */
#include "admin_controls.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "wire_signatures.h"

using Json = nlohmann::ordered_json;

namespace {

Answer JsonAnswer(int status, const Json& body, const std::string& summary) {
    Answer a;
    a.status = status;
    // With the replace handler, bytes that are not valid UTF-8 come out as a replacement
    // character, where the default handler would throw.
    a.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    a.summary = summary;
    return a;
}

Answer Error(int status, const std::string& message) {
    return JsonAnswer(status, {{"ok", false}, {"error", message}}, message);
}

// three_ds tells only whether the order has a verify code; the code itself is not put into the
// answer.
Json OrderJson(const Order& o) {
    return {{"key", o.key},
            {"server", o.server},
            {"app_order_id", o.appOrderId},
            {"charge_id", o.chargeId},
            {"channel", o.channel},
            {"method", o.method},
            {"amount", o.amount},
            {"currency", o.currency},
            {"user_id", o.userId},
            {"state", static_cast<int>(o.state)},
            {"leave_unpaid", o.leaveUnpaid},
            {"card_last4", o.cardLast4},
            {"helper_ran", o.helperRan},
            {"three_ds", !o.verifyCode.empty()},
            {"paid_on_query", o.paidOnQuery},
            {"created_at", o.createdAt},
            {"pay_at", o.payAt},
            {"end_url", o.endUrl},
            {"url_params", o.urlParams},
            {"pay_status", o.payStatus}};
}

// Takes 64 bits so that the test comes before Handle narrows the number to int: 4294967297 is
// refused here, while a cast to a 32-bit int first would turn it into 1.
bool KnownState(std::int64_t s) {
    return (s >= 0 && s <= 5) || s == 9;
}

// Only text is lowered, so the prefix must be given in lower case. "Application/JSON;
// charset=utf-8" matches "application/json".
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

std::optional<std::pair<int, std::string>> RefuseControlCall(const ControlCall& call, std::string_view token,
                                                             int port) {
    const std::string own = ":" + std::to_string(port);
    // Tested ahead of the health exception, so a page of another origin is refused even there. A
    // call without an origin goes on to the checks below.
    if (call.hasOrigin && call.origin != "http://127.0.0.1" + own && call.origin != "http://localhost" + own)
        return std::make_pair(403, std::string("the controls refuse calls from pages of another origin"));
    if (call.path == "/_sandbox/health" && (call.method == "GET" || call.method == "HEAD"))
        return std::nullopt;
    // An empty token of our own refuses the call outright, so it is not compared with an equally
    // empty one in the call.
    if (token.empty() || !SameDigest(call.token, token))
        return std::make_pair(401,
                              std::string("the controls need the X-Sandbox-Token header with the control "
                                          "token kt-sandbox printed at start-up"));
    // DELETE falls under this too, although its branch in Handle reads no body.
    if (call.method != "GET" && call.method != "HEAD" &&
        !StartsWithNoCase(call.contentType, "application/json"))
        return std::make_pair(415, std::string("the controls take Content-Type: application/json"));
    return std::nullopt;
}

Answer AdminControls::Handle(const IncomingRequest& in, const std::string& path) {
    const std::string& m = in.method;
    if (path == "/_sandbox/health" && m == "GET")
        return JsonAnswer(200, {{"ok", true}, {"name", "kt-sandbox"}, {"port", ctx.port.load()}}, "health");

    if (path == "/_sandbox/scenario") {
        if (m == "GET")
            return JsonAnswer(200, Json::parse(ctx.scenarios.ToJson()), "scenario list");
        if (m == "DELETE") {
            ctx.scenarios.Clear();
            return JsonAnswer(200, {{"ok", true}}, "scenario clear");
        }
        if (m == "POST") {
            try {
                // The whole list is parsed before the first rule is added, so a body that throws
                // invalid_argument leaves the scenarios as they were.
                auto rules = ScenarioRulesFromJson(in.body);
                for (auto& r : rules)
                    ctx.scenarios.Add(std::move(r));
                return JsonAnswer(200, {{"ok", true}, {"added", rules.size()}},
                                  "scenario add " + std::to_string(rules.size()));
            } catch (const std::invalid_argument& e) {
                return Error(400, e.what());
            }
        }
        return Error(405, "use GET, POST or DELETE");
    }

    // The orders are kept. Another method on this path gets the 404 at the end, not a 405.
    if (path == "/_sandbox/reset" && m == "POST") {
        ctx.scenarios.Clear();
        ctx.clock.Reset();
        return JsonAnswer(200, {{"ok", true}}, "reset");
    }

    if (path == "/_sandbox/clock") {
        if (m == "GET")
            return JsonAnswer(200, {{"unix", ctx.clock.Now()}}, "clock");
        if (m == "POST") {
            Json doc = Json::parse(in.body, nullptr, false);
            if (doc.is_discarded() || !doc.is_object())
                return Error(400, "the body must be a JSON object");
            // Looked at before "unix", so a body with "real" set to true returns to the real clock
            // even if it also gives a time.
            if (doc.value("real", false) == true) {
                ctx.clock.Reset();
                return JsonAnswer(200, {{"ok", true}, {"unix", ctx.clock.Now()}}, "clock real");
            }
            auto unix = doc.find("unix");
            auto frozen = doc.find("frozen");
            if (unix == doc.end() || !unix->is_number() || (frozen != doc.end() && !frozen->is_boolean()))
                return Error(400, "give {\"unix\": seconds, \"frozen\": true|false} or {\"real\": true}");
            double t = unix->get<double>();
            if (!(t >= 0 && t < 4.0e9))
                return Error(400, "\"unix\" must lie from 0 to 4000000000");
            // Without "frozen" in the body the clock is set unfrozen.
            ctx.clock.Set(t, frozen != doc.end() && frozen->get<bool>());
            return JsonAnswer(200, {{"ok", true}, {"unix", ctx.clock.Now()}}, "clock set");
        }
        return Error(405, "use GET or POST");
    }

    const std::string ordersPrefix = "/_sandbox/orders/";
    if (path.compare(0, ordersPrefix.size(), ordersPrefix) == 0) {
        std::string key = path.substr(ordersPrefix.size());
        if (key.empty() || key.size() > 64)
            return Error(404, "no such order");
        if (m == "GET") {
            auto o = ctx.orders.Find(key);
            if (!o)
                return Error(404, "no such order");
            return JsonAnswer(200, OrderJson(*o), "order " + key);
        }
        if (m == "POST") {
            Json doc = Json::parse(in.body, nullptr, false);
            // A body that is not an object, or does not parse, gives doc.end() and so the same 400
            // as a missing state. A state of 1.0 is refused too, because the parser keeps it as a
            // float.
            auto state = doc.is_object() ? doc.find("state") : doc.end();
            if (state == doc.end() || !state->is_number_integer() || !KnownState(state->get<std::int64_t>()))
                return Error(400, "give {\"state\": 0, 1, 2, 3, 4, 5 or 9}");
            if (!ctx.orders.ForceState(key, static_cast<OrderState>(state->get<int>()),
                                       ctx.clock.NowSeconds()))
                return Error(404, "no such order");
            // The order is read from the store again, so the answer shows it after the change.
            return JsonAnswer(200, OrderJson(*ctx.orders.Find(key)), "order " + key + " state set");
        }
        return Error(405, "use GET or POST");
    }
    return Error(404, "no such control");
}
