/*
 * Answers the game's API calls with JSON, after checking who signed them and when. Handle parses
 * the request, opens an encrypted envelope if there is one, verifies signature and timestamp, and
 * then either returns the code a scenario rule dictates or runs the handler for the path. Handlers
 * read parameters through Call, share the orders in ctx, and report unusable input by throwing
 * BadRequest, which Handle turns into an error body. Orders made here carry the address of their
 * checkout page, and the commit and query handlers later report what became of them.
 */
#include "game_server.h"

#include <functional>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "checkout_pages.h"
#include "foundation/crypto/aes_utils.h"
#include "foundation/crypto/base64.h"
#include "foundation/crypto/crypto_error.h"
#include "foundation/crypto/zip_compress.h"
#include "wire_signatures.h"

using Json = nlohmann::ordered_json;

namespace {

// Sent for a missing or wrong signature and for a timestamp that is missing, malformed or out of
// range. Other refusals by Handle use kCommonError.
constexpr int kSignError = 1099;
constexpr int kCommonError = 20001;

// Thrown by the handlers for a request whose parameters cannot be used.
struct BadRequest {
    // Goes to the caller in the "error" field and into the answer's summary.
    std::string error;
};

// What a handler needs for one request. It holds references to locals of Handle, so it must not
// outlive that call. rule is null when no scenario rule applies, so test it before use.
struct Call {
    const WireRequest& req;
    const ScenarioRule* rule;
    SandboxContext& ctx;
    std::int64_t now;

    // The fallback stands in for a missing parameter; one that is present but empty stays empty.
    std::string TextOr(const char* key, const std::string& fallback) const {
        const std::string* v = req.Find(key);
        return v ? ValidUtf8(*v) : fallback;
    }
    std::string RequireText(const char* key) const {
        const std::string* v = req.Find(key);
        if (!v || v->empty())
            throw BadRequest{std::string("missing parameter \"") + key + "\""};
        // Counts bytes, not characters: 1024 bytes pass and 1025 are refused.
        if (v->size() > 1024)
            throw BadRequest{std::string("parameter \"") + key + "\" is too long"};
        return ValidUtf8(*v);
    }
    // Missing and malformed differ here: a missing parameter gives nullopt, while text that is no
    // whole number or lies outside 32 bits throws. 2147483647 passes and 2147483648 does not.
    std::optional<std::int64_t> Int(const char* key) const {
        const std::string* v = req.Find(key);
        if (!v)
            return std::nullopt;
        std::int64_t n = 0;
        if (!ParseWholeNumber(*v, n) || n < INT32_MIN || n > INT32_MAX)
            throw BadRequest{std::string("parameter \"") + key + "\" must be a 32-bit whole number"};
        return n;
    }
    std::int64_t RequireInt(const char* key) const {
        auto v = Int(key);
        if (!v)
            throw BadRequest{std::string("missing parameter \"") + key + "\""};
        return *v;
    }
};

// One entry of the shop list. diamonds is sent under the key "2" of extra_items, the same "2" that
// Mall names as "diamond" in its config.
struct MallItem {
    int id;
    double amount;
    int diamonds;
    int firstBuy;
};
// QueryOrderPayC takes the first entry as its recommended charge, so the table must not become
// empty.
constexpr MallItem kMall[] = {{1, 0.99, 100, 0},   {2, 4.99, 550, 1},   {3, 9.99, 1200, 0},
                              {4, 19.99, 2500, 0}, {5, 49.99, 6500, 0}, {6, 99.99, 14000, 0}};

// An unknown id is not refused but priced at 0.0: id 2 gives 4.99, id 42 gives 0.0. The order is
// still created, and its checkout page then shows the charge id in place of an amount.
double PriceOf(std::int64_t chargeId) {
    for (const auto& m : kMall)
        if (m.id == chargeId)
            return m.amount;
    return 0.0;
}

// Json here is ordered_json, so keys are written in the order they are added. "posision" is part
// of the wire format as spelt; changing it changes what the client receives.
Json CommodityJson(const MallItem& m, int position) {
    Json c = {{"id", m.id},
              {"type", 1},
              {"amount", m.amount},
              {"extra_items", {{"2", m.diamonds}}},
              {"posision", position}};
    // Left out altogether when zero, rather than sent as 0.
    if (m.firstBuy)
        c["first_buy"] = m.firstBuy;
    c["extra_recommend"] = 0;
    return c;
}

Json BalanceJson(double money, int chips) {
    return {{"money", money}, {"chips", chips}, {"bonus", 0.0}};
}

Json MonitorJson(const std::string& key) {
    return {{"sub_string", CheckoutEndMarkers(key)}};
}

Json KycInfoJson() {
    return {{"kyc_level", "L0"}, {"status", 0},     {"need_kyc", 0},
            {"token", ""},       {"kyc_source", 0}, {"is_artificial", false}};
}

// Makes a channel name fit for an order key. Underscores are dropped, so the one NewGameOrder adds
// is the sole separator: "credit_card" becomes "creditcard". The cut at 32 characters keeps the
// whole key at 32 + 1 + 16 = 49, under the 64 that the checkout pages accept.
std::string ChannelKey(const std::string& name) {
    std::string out;
    for (char c : name)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')
            out += c;
    if (out.size() > 32)
        out.resize(32);
    return out.empty() ? "charge" : out;
}

// A new game-server order; its key doubles as the checkout page name.
Order NewGameOrder(const Call& call, const std::string& channel, const std::string& method,
                   std::int64_t chargeId) {
    Order o;
    o.server = "game";
    o.channel = channel;
    o.method = method;
    o.chargeId = chargeId;
    o.amount = PriceOf(chargeId);
    o.state = OrderState::Paying;
    // The rule's flags are copied into the order, so the order keeps them when the scenario rules
    // change later.
    o.leaveUnpaid = call.rule && call.rule->unpaid;
    o.paidOnQuery = call.rule && call.rule->paidOnQuery;
    // A card order's checkout passes through the 3-D Secure page of its page script.
    if (method == "credit_card")
        o.verifyCode = NewVerificationCode();
    o.createdAt = call.now;
    // A key that Insert turns down is replaced by one with new random digits, up to eight times.
    // Key and appOrderId are set to the same text, so a lookup by either finds the order.
    for (int attempt = 0; attempt < 8; ++attempt) {
        o.key = ChannelKey(channel) + "_" + RandomDigits(16);
        o.appOrderId = o.key;
        if (call.ctx.orders.Insert(o))
            return o;
    }
    throw BadRequest{"could not make an order number"};
}

// Tests the rule for null first, so callers that got true may read call.rule->riskSeconds
// directly.
bool InRisk(const Call& call) {
    return call.rule && call.rule->riskSeconds > 0;
}

// method is the last part of the path "charge/create/{method}". "credit_card" selects the card
// flow; other values get the plain checkout.
Json ChargeCreate(const Call& call, const std::string& method) {
    bool credit = method == "credit_card";
    std::string channel = call.TextOr("name", credit ? "credit_card" : "paypal");
    // A card call may leave charge_id out and then gets 0, but a malformed value is refused in
    // both flows.
    std::int64_t chargeId = credit ? call.Int("charge_id").value_or(0) : call.RequireInt("charge_id");
    // Comes before NewGameOrder, so a call held back by risk control leaves no order behind. With
    // now at 1000 and riskSeconds at 60, the end time sent is 1060.
    if (InRisk(call)) {
        Json data = {{"step", "risk_control"},
                     {"charge_id", chargeId},
                     {"order_id", ""},
                     {"url", ""},
                     {"risk_charge_end_time", call.now + call.rule->riskSeconds},
                     {"monitor", {{"sub_string", Json::array()}}}};
        return data;
    }
    Order o = NewGameOrder(call, channel, method, chargeId);
    Json data = {{"step", "webview"},
                 {"charge_id", chargeId},
                 {"order_id", o.key},
                 {"url", call.ctx.BaseUrl() + "/checkout/" + o.key},
                 {"monitor", MonitorJson(o.key)}};
    if (credit) {
        // Page scripts of this answer travel as Base64 text, as the web view expects them.
        data["js"] = "";
        // Pairs the script with the address fragment of the 3-D Secure page. The script contains
        // this order's own verifyCode, so it does not work for another order.
        data["javascript"] = Json::array({{{"sub_string", CardVerificationMarker(o.key)},
                                           {"script", Base64Encode(CardVerificationScript(o.verifyCode))}}});
        data["fields"] = Json::array();
        data["_channel"] = channel;
        data["user_id"] = 0;
        data["id"] = 1;
        data["error_handle"] = 0;
        data["error"] = "";
        data["channel"] = channel;
    }
    return data;
}

// An order in state Creat is reported as Paying; the other states go out with their own number.
int CommitStatus(OrderState s) {
    return static_cast<int>(s == OrderState::Creat ? OrderState::Paying : s);
}

// The default covers refunds too: an order being refunded or already refunded reads as not paid.
std::string CommitError(OrderState s) {
    switch (s) {
    case OrderState::PaySuccess:
        return "";
    case OrderState::PayCancel:
        return "the payment was cancelled";
    case OrderState::PayFailed:
        return "the payment failed";
    default:
        return "the order has not been paid";
    }
}

Json WebviewCommit(const Call& call) {
    std::string orderId = call.RequireText("order_id");
    std::optional<Order> o = call.ctx.orders.Find(orderId);
    // The server check keeps orders made elsewhere in the shared store out of this API. The id may
    // be up to 1024 bytes long, so the error repeats just its first 64.
    if (!o || o->server != "game")
        throw BadRequest{"no such order: " + orderId.substr(0, 64)};
    // Under a paidOnQuery scenario, asking about the order is what triggers the payment. o is
    // replaced with the result so that the answer below reports the state after settling.
    if (o->paidOnQuery)
        o = call.ctx.orders.SettlePaidOnQuery(o->key, call.now);
    call.ctx.orders.RecordCommit(o->key, call.TextOr("end_url", ""), call.TextOr("url_params", ""));
    // The amounts below are zero unless the order is paid: for charge 2 they read 4.99 when paid.
    // net_amount is text here, whereas QueryOrderPayC sends it as a number.
    bool paid = o->state == OrderState::PaySuccess;
    return {{"step", "complete"},
            {"charge_id", o->chargeId},
            {"status", CommitStatus(o->state)},
            {"order_id", o->key},
            {"balance", BalanceJson(0.0, 0)},
            {"user_id", o->userId},
            {"id", 1},
            {"error", CommitError(o->state)},
            {"error_handle", 0},
            {"charge_amount", BalanceJson(paid ? o->amount : 0.0, 0)},
            {"channel", o->channel},
            {"net_amount", MoneyText(paid ? o->amount : 0.0)},
            {"adjust", {{"amount", paid ? o->amount : 0.0}, {"is_push", 0}}}};
}

Json Mall() {
    Json list = Json::array();
    int position = 0;
    for (const auto& m : kMall)
        list.push_back(CommodityJson(m, position++));
    return {{"list", list}, {"config", {{"diamond", "2"}}}, {"season_card_list", Json::array()}};
}

Json Channels() {
    return Json::array(
        {{{"name", "paypal"}, {"method", ""}, {"merchant_id", "kt-sandbox-merchant"}},
         {{"name", "credit_card"}, {"method", "credit_card"}, {"merchant_id", "kt-sandbox-merchant"}}});
}

// Has the same keys as a card answer of ChargeCreate, but with empty values and the step
// "complete". No order is made.
Json FormCommit() {
    return {{"step", "complete"},
            {"charge_id", 0},
            {"order_id", ""},
            {"url", ""},
            {"js", ""},
            {"monitor", {{"sub_string", Json::array()}}},
            {"javascript", Json::array()},
            {"fields", Json::array()},
            {"_channel", ""},
            {"user_id", 0},
            {"id", 0},
            {"error_handle", 0},
            {"error", ""},
            {"channel", ""}};
}

Json CreateOrderPayC(const Call& call) {
    std::string name = call.RequireText("name");
    std::int64_t chargeId = call.RequireInt("charge_id");
    // Called for its check alone: a malformed value throws, a missing one is fine, and the number
    // is not used.
    call.Int("use_channel_recommend");
    // Sets these keys up front to fix their order on the wire; the assignments below then
    // overwrite values in place.
    Json data = {{"app_order_id", ""}, {"amount", PriceOf(chargeId)}, {"call_back_url", ""},
                 {"currency", "USD"},  {"charge_id", chargeId},       {"step", "webview"}};
    if (InRisk(call)) {
        data["step"] = "risk_control";
        data["risk_charge_end_time"] = call.now + call.rule->riskSeconds;
    } else {
        // The empty method means no verifyCode, so such an order is paid straight from the Pay
        // button even when name is "credit_card".
        Order o = NewGameOrder(call, name, "", chargeId);
        data["app_order_id"] = o.key;
        data["call_back_url"] = call.ctx.BaseUrl() + "/checkout/" + o.key;
    }
    data["except_risk_control"] = false;
    data["app_data"] = "";
    data["white_list"] = Json::array();
    data["kyc_info"] = KycInfoJson();
    data["extra_params"] = Json::object();
    return data;
}

Json QueryOrderPayC(const Call& call) {
    std::string appOrderId = call.RequireText("app_order_id");
    // Searches among the orders of "game" alone, so the same id on another server is not found
    // here.
    std::optional<Order> o = call.ctx.orders.FindByAppOrderId("game", appOrderId);
    if (!o)
        throw BadRequest{"no such order: " + appOrderId.substr(0, 64)};
    if (o->paidOnQuery)
        o = call.ctx.orders.SettlePaidOnQuery(o->key, call.now);
    bool paid = o->state == OrderState::PaySuccess;
    Json recommend = CommodityJson(kMall[0], 0);
    return {{"id", 1},
            {"order_no", o->key},
            {"app_order_id", o->appOrderId},
            {"charge_id", o->chargeId},
            {"amount", o->amount},
            {"status", static_cast<int>(o->state)},
            {"source_name", o->channel},
            {"balance", BalanceJson(0.0, 0)},
            {"net_amount", paid ? o->amount : 0.0},
            {"recommend_charge", recommend},
            {"error_code", 0},
            {"error_msg", CommitError(o->state)},
            {"tips_msg", ""},
            {"kyc_info_optional",
             {{"token", ""},
              {"kyc_level", "L0"},
              {"status", 0},
              {"need_kyc", 0},
              {"reward_bonus", 0},
              {"kyc_type", 0},
              {"kyc_source", 0},
              {"is_artificial", false},
              {"kyc_trigger_source", 0},
              {"real_certification", 0},
              {"need_certification", 0}}},
            {"adjust", {{"amount", paid ? o->amount : 0.0}, {"is_push", 0}}}};
}

using Handler = std::function<Json(const Call&)>;

// The table is built once, on the first call, and is constant afterwards. Paths must match
// exactly; "charge/create/..." and "client/report" are missing because Handle deals with them
// itself.
const std::map<std::string, Handler>& Catalogue() {
    static const std::map<std::string, Handler> handlers = {
        {"charge/channel", [](const Call&) { return Channels(); }},
        {"charge/mall", [](const Call&) { return Mall(); }},
        {"charge/webview/commit", WebviewCommit},
        {"charge/recommend/channel",
         [](const Call&) -> Json {
             return {{"channel", "paypal"}, {"fields", Json::array()}};
         }},
        {"charge/form/commit", [](const Call&) { return FormCommit(); }},
        {"payment/user/channel",
         [](const Call&) -> Json {
             return {{"white_list", Json::array()},
                     {"channel_list", {{"paypal", {"paypal"}}, {"credit_card", {"visa", "master"}}}}};
         }},
        {"payment/order", CreateOrderPayC},
        {"payment/query", QueryOrderPayC},
        {"kyc/token",
         [](const Call& c) -> Json {
             // The value is not used; the call is there to refuse a request that lacks it.
             c.RequireText("kyc_level");
             return {{"status", 1}, {"token", "kyc-" + RandomAlnum(24)}};
         }},
        {"kyc/submit",
         [](const Call& c) -> Json {
             c.RequireText("kyc_level");
             c.RequireInt("kyc_type");
             return {{"status", 1}, {"kyc_status", 1}};
         }},
        {"kyc/info",
         [](const Call& c) -> Json {
             return {{"token", ""},       {"kyc_level", c.RequireText("kyc_level")},
                     {"status", 1},       {"need_kyc", 0},
                     {"reward_bonus", 0}, {"kyc_type", 0},
                     {"kyc_source", 0},   {"is_artificial", false}};
         }},
        {"kyc/reward",
         [](const Call& c) -> Json {
             c.RequireText("kyc_level");
             return {{"status", 1}, {"reward_bonus", 0}};
         }},
        {"kyc/status",
         [](const Call& c) -> Json {
             return {{"status", 1}, {"kyc_level", c.RequireText("kyc_level")}};
         }},
    };
    return handlers;
}

// The frame common to all answers. Callers fill in "error" and add "data" afterwards, so "data"
// comes last.
Json Envelope(int code, std::int64_t now) {
    return {{"code", code}, {"time", now}, {"message", code == 0 ? "ok" : ""}, {"error", ""}};
}

} // namespace

std::string GameServerErrorBody(int code, const std::string& error, std::int64_t now) {
    Json body = Envelope(code, now);
    body["error"] = error;
    // The replace handler puts a substitute character where text is not valid UTF-8; the default
    // would throw. That can happen here, since cutting an id to 64 bytes may split a character.
    return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Answer GameServer::Handle(const IncomingRequest& in, const std::string& api, const ScenarioRule* rule) {
    // Read once, so the timestamp check, the "time" field and the times stored by handlers agree
    // within one request.
    std::int64_t now = ctx.clock.NowSeconds();
    Answer answer;
    // Callers pass null for req when there are no usable inner parameters to put into the summary;
    // otherwise these are added in masked form.
    auto fail = [&](int code, const std::string& error, const WireRequest* req) {
        answer.body = GameServerErrorBody(code, error, now);
        answer.summary = "code=" + std::to_string(code) + " (" + error + ")";
        if (req)
            answer.summary += " " + MaskedParams(req->params);
        return answer;
    };

    WireRequest req = ParseWireRequest(in);
    if (!req.error.empty())
        return fail(kCommonError, req.error, nullptr);

    // Both ends of the window are included: a timestamp exactly kTimestampWindowSeconds away still
    // passes. error must be empty on entry, because the result is read from it; that holds as each
    // failure returns at once.
    auto checkTimestamp = [&](const WireRequest& r, std::string& error) {
        const std::string* ts = r.Find("timestamp");
        std::int64_t t = 0;
        if (!ts)
            error = "missing timestamp";
        else if (!ParseWholeNumber(*ts, t))
            error = "timestamp is not a whole number";
        else if (t < now - kTimestampWindowSeconds || t > now + kTimestampWindowSeconds)
            error = "timestamp is more than " + std::to_string(kTimestampWindowSeconds) +
                    " seconds away from the server time";
        return error.empty();
    };

    std::string error;
    if (req.form == WireRequest::Form::Envelope) {
        if (!req.hasSignature)
            return fail(kSignError, "missing signature", nullptr);
        // The outer signature covers the still encrypted text, so it is checked before anything is
        // decompressed or decrypted.
        if (!SameDigest(req.signature, EnvelopeSignature(req.envelopeEncrypted, req.envelopeTimestamp,
                                                         ctx.settings.authKey)))
            return fail(kSignError, "envelope signature does not match", nullptr);
        if (!checkTimestamp(req, error))
            return fail(kSignError, error, nullptr);
        std::optional<std::string> inner;
        try {
            // The second argument limits the unpacked size, so a small body cannot expand without
            // bound.
            std::string cipherText = HelperFuncs::ZipDecompress(req.envelopeEncrypted, 4 * kMaxBodyBytes);
            inner = AESUtils::AESDecrypt(ctx.settings.messageEncryptKey, ToBytes(cipherText));
        } catch (const CryptoError&) {
            inner.reset();
        }
        // A CryptoError and an empty result from decryption both end here, with one message for
        // either.
        if (!inner)
            return fail(kCommonError, "the encrypted body cannot be opened", nullptr);
        // Replaces the outer request. From here on the parameters, signature and timestamp are
        // those of the inner body, which must pass the checks below on its own.
        req = ParseJsonBody(*inner);
        // Without this, a second envelope would reach the signature check still packed, as
        // unpacking happens once.
        if (req.form == WireRequest::Form::Envelope)
            return fail(kCommonError, "an envelope inside an envelope", nullptr);
        if (!req.error.empty())
            return fail(kCommonError, "encrypted body: " + req.error, nullptr);
    }

    if (!req.hasSignature)
        return fail(kSignError, "missing signature", &req);
    if (!SameDigest(req.signature, GameServerSignature(req, ctx.settings.authKey)))
        return fail(kSignError, "signature does not match", &req);
    if (!checkTimestamp(req, error))
        return fail(kSignError, error, &req);

    const std::string* gz = req.Find("gz_compress");
    // Either the caller or the scenario can ask for compression. Answers made by fail return
    // without passing this step's effect and stay plain JSON.
    bool compress = (gz && *gz == "1") || (rule && rule->compress);

    Json body;
    // The presence of a code counts, not its value: a rule with code 0 also skips the handler. No
    // order is created or settled on this path, and the answer has no "data".
    if (rule && rule->code) {
        body = Envelope(*rule->code, now);
        body["message"] =
            rule->message.empty() ? "sandbox scenario code " + std::to_string(*rule->code) : rule->message;
        if (*rule->code != 0)
            body["error"] = body["message"];
    } else {
        Call call{req, rule, ctx, now};
        try {
            std::optional<Json> data;
            const std::string createPrefix = "charge/create/";
            // "charge/create/paypal" calls ChargeCreate with "paypal". A further slash after the
            // prefix sends the path to the catalogue instead, where it is unknown.
            if (api.compare(0, createPrefix.size(), createPrefix) == 0 &&
                api.find('/', createPrefix.size()) == std::string::npos) {
                data = ChargeCreate(call, api.substr(createPrefix.size()));
            } else if (api == "client/report") {
                // Accepted without looking at its parameters; leaving data unset gives an answer
                // without a "data" field.
                data.reset();
            } else {
                auto it = Catalogue().find(api);
                if (it == Catalogue().end())
                    return fail(kCommonError, "unknown api path: " + api.substr(0, 200), &req);
                data = it->second(call);
            }
            body = Envelope(0, now);
            if (data)
                body["data"] = std::move(*data);
        } catch (const BadRequest& bad) {
            return fail(kCommonError, bad.error, &req);
        }
    }
    // Written before compression, while the code can still be read from the JSON.
    answer.summary = "code=" + std::to_string(body["code"].get<int>()) + (compress ? " gz" : "") + " " +
                     MaskedParams(req.params);
    answer.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Must be the last step, because it replaces the JSON text with its packed form; the content
    // type changes with it.
    if (compress) {
        answer.body = HelperFuncs::ZipCompress(answer.body);
        answer.contentType = "text/plain";
    }
    return answer;
}
