/*
 * Answers the payment centre's calls: a request passes a fixed chain of checks, is routed by its
 * path to a launch, the merchant record or an order query, and the result is wrapped in a JSON
 * body. Parameter readers and handlers throw a Refusal at the first thing they reject, and the
 * entry point turns it into an error body, so a handler only has to return its data. The launches
 * share one way to create or find an order, settle it when the step is "complete" and describe it.
 * Orders and nonces live in the shared context's store, where a later query finds them.
 */
#include "pay_center.h"

#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "checkout_pages.h"
#include "foundation/crypto/aes_tool.h"
#include "foundation/crypto/base64.h"
#include "wire_signatures.h"

using Json = nlohmann::ordered_json;

namespace {

// Thrown by value and not derived from std::exception, so the catch in Handle has to name this
// type; a handler for std::exception would miss it.
struct Refusal {
    PayCenterError code;
    std::string message;
};

// Holds references to the request and the context, so it must not outlive the Handle call that
// builds it. rule may be null, which is why its users test it first.
struct Call {
    const WireRequest& req;
    const ScenarioRule* rule;
    SandboxContext& ctx;
    std::int64_t now;
    std::int64_t userId;

    // A parameter that is present but empty yields the empty text, not the fallback.
    std::string TextOr(const char* key, const std::string& fallback) const {
        const std::string* v = req.Find(key);
        return v ? ValidUtf8(*v) : fallback;
    }
    // maxLength counts the bytes as received. The returned text can be longer, because one
    // malformed byte becomes a three-byte replacement character.
    std::string RequireText(const char* key, std::size_t maxLength = 256) const {
        const std::string* v = req.Find(key);
        if (!v || v->empty())
            throw Refusal{PayCenterError::BadRequest, std::string("missing parameter \"") + key + "\""};
        if (v->size() > maxLength)
            throw Refusal{PayCenterError::BadRequest, std::string("parameter \"") + key + "\" is too long"};
        return ValidUtf8(*v);
    }
    double RequireAmount() const {
        double amount = 0;
        if (!ParseAmount(RequireText("amount", 32), amount))
            throw Refusal{PayCenterError::BadRequest, "parameter \"amount\" must be a positive number"};
        return amount;
    }
    std::string RequireCurrency() const {
        std::string c = RequireText("currency", 3);
        // The length test can sit inside the loop because RequireText refuses empty text, so the
        // loop runs at least once: "US" is refused at its first letter.
        for (char ch : c)
            if (ch < 'A' || ch > 'Z' || c.size() != 3)
                throw Refusal{PayCenterError::BadRequest,
                              "parameter \"currency\" must be three capital letters"};
        return c;
    }
};

// Empty text is not a number here, so callers need no separate test for it.
bool AllDigits(const std::string& s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Expects digits only, so AllDigits has to come first. It walks from the right and doubles every
// second digit: "59" gives 9, then 5 * 2 = 10, reduced to 1, and the sum 10 passes.
bool LuhnValid(const std::string& digits) {
    int sum = 0;
    bool twice = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        int d = *it - '0';
        if (twice) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
        twice = !twice;
    }
    return sum % 10 == 0;
}

Json MonitorJson(const std::string& key) {
    return {{"sub_string", CheckoutEndMarkers(key)}};
}

// The launch step: a scenario's, else the default of the channel.
std::string StepFor(const Call& call) {
    // A null rule and a rule without a step both end at the web view, whichever channel is
    // launched.
    return call.rule && !call.rule->step.empty() ? call.rule->step : "webview";
}

// Names the two open states, so any state added to the enum counts as settled until it is listed
// here.
bool Settled(OrderState s) {
    return s != OrderState::Creat && s != OrderState::Paying;
}

// Creates the order of a launch, or finds the one an earlier attempt with the same app_order_id
// made (a retried launch must not make a second order).
// A card order launched for the web view gets a 3-D Secure page, which only its page script can
// pass.
Order LaunchOrder(const Call& call, const std::string& channel, double amount, const std::string& currency,
                  const std::string& cardLast4, bool verified = false) {
    std::string appOrderId = call.RequireText("app_order_id", 128);
    if (auto existing = call.ctx.orders.FindByAppOrderId("paycenter", appOrderId)) {
        // A retry has to repeat channel, amount and currency. The amounts are doubles, so they are
        // compared with a small tolerance instead of for equality.
        if (existing->channel != channel || std::fabs(existing->amount - amount) > 1e-9 ||
            existing->currency != currency)
            throw Refusal{PayCenterError::OrderConflict, "app_order_id is already used by another order"};
        // The stored order comes back unchanged: its state, verification code, last four digits
        // and scenario flags stay those of the first attempt, even if the rule or card differs
        // now.
        return *existing;
    }
    Order o;
    o.server = "paycenter";
    o.appOrderId = appOrderId;
    o.channel = channel;
    o.amount = amount;
    o.currency = currency;
    o.userId = call.userId;
    o.state = OrderState::Paying;
    o.leaveUnpaid = call.rule && call.rule->unpaid;
    o.paidOnQuery = call.rule && call.rule->paidOnQuery;
    o.cardLast4 = cardLast4;
    if (verified)
        o.verifyCode = NewVerificationCode();
    o.createdAt = call.now;
    // Insert returns false when the key is taken, so each round draws a new number. Eight failures
    // in a row end in a refusal, which bounds the loop.
    for (int attempt = 0; attempt < 8; ++attempt) {
        o.key = "PC" + RandomDigits(18);
        if (call.ctx.orders.Insert(o))
            return o;
    }
    throw Refusal{PayCenterError::BadRequest, "could not make an order number"};
}

// The order after its launch step: "complete" settles it at once unless it is to stay unpaid.
Order ApplyStep(const Call& call, Order o, const std::string& step) {
    // A retry can bring in an order that is already settled; testing for that keeps its outcome, a
    // failed payment included. If the store no longer has the order, the caller's copy is returned
    // as it was.
    if (step == "complete" && !o.leaveUnpaid && !Settled(o.state)) {
        if (auto settled = call.ctx.orders.Settle(o.key, OrderState::PaySuccess, call.now, false))
            o = *settled;
    }
    return o;
}

// Only "webview" and "browser" open a checkout page, so for other steps url is empty and the
// marker list is an empty array. The fields themselves are present for every step.
Json LaunchData(const Call& call, const Order& o, const std::string& step) {
    bool page = step == "webview" || step == "browser";
    return {{"step", step},
            {"order_no", o.key},
            {"app_order_id", o.appOrderId},
            {"url", page ? call.ctx.BaseUrl() + "/checkout/" + o.key : ""},
            {"status", static_cast<int>(o.state)},
            {"monitor", page ? MonitorJson(o.key) : Json{{"sub_string", Json::array()}}}};
}

Json LaunchPaypal(const Call& call) {
    double amount = call.RequireAmount();
    std::string currency = call.RequireCurrency();
    // Only presence and length are checked; the value is not used further.
    call.RequireText("callback_url", 2048);
    std::string step = StepFor(call);
    Order o = LaunchOrder(call, "paypal", amount, currency, "");
    // A retry of a settled order must not open the checkout page again, so the scenario's step is
    // overridden. The status field still tells how the order ended.
    if (Settled(o.state))
        step = "complete";
    o = ApplyStep(call, o, step);
    return LaunchData(call, o, step);
}

// Depends on the code stored with the order, not on the current step alone: an order first
// launched without the web view has none and gets an empty list. The IV is drawn anew on each
// call, so a retry receives different content for the same code.
Json Helpers(const Call& call, const Order& o) {
    if (o.verifyCode.empty())
        return Json::array();
    // The page script travels as Base64 text, encrypted under the application secret with an IV
    // of 16 characters sent in front of it: "IV#ciphertext".
    std::string iv = RandomAlnum(16);
    AESTool tool{call.ctx.settings.payCenterAppSecret, iv, AESTool::kModeCbc, AESTool::kPaddingPkcs7};
    std::string content = iv + "#" + tool.Encrypt(Base64Encode(CardVerificationScript(o.verifyCode)));
    return Json::array({{{"sub_string", CardVerificationMarker(o.key)}, {"content", content}}});
}

// All card checks run before LaunchOrder, so a refused card leaves no order behind and the same
// app_order_id can be used again. Of the card data, only the last four digits are handed on.
Json LaunchCreditCard(const Call& call) {
    double amount = call.RequireAmount();
    std::string currency = call.RequireCurrency();
    call.RequireText("callback_url", 2048);
    std::string country = call.RequireText("country", 2);
    if (country.size() != 2)
        throw Refusal{PayCenterError::BadRequest, "parameter \"country\" must be a two-letter code"};
    std::string number = call.RequireText("card_number", 32);
    // The minimum of 12 digits also guarantees that taking the last four further down stays within
    // the text.
    if (!AllDigits(number) || number.size() < 12 || number.size() > 19 || !LuhnValid(number))
        throw Refusal{PayCenterError::BadRequest, "card_number is not a valid card number"};
    std::string cvc = call.RequireText("cvc", 4);
    if (!AllDigits(cvc) || cvc.size() < 3)
        throw Refusal{PayCenterError::BadRequest, "cvc must be three or four digits"};
    std::int64_t year = 0, month = 0;
    if (!ParseWholeNumber(call.RequireText("year", 4), year) || year < 2000 || year > 2099)
        throw Refusal{PayCenterError::BadRequest, "year must be a four-digit year"};
    if (!ParseWholeNumber(call.RequireText("month", 2), month) || month < 1 || month > 12)
        throw Refusal{PayCenterError::BadRequest, "month must lie from 1 to 12"};
    // Relies on the fixed layout of UtcText: characters 0 to 3 are the year, 5 and 6 the month.
    // Going through the sandbox clock lets tests choose the date.
    std::string today = UtcText(call.now);
    std::int64_t nowYear = std::stoll(today.substr(0, 4)), nowMonth = std::stoll(today.substr(5, 2));
    // Both dates become month counts, so a card stays valid through its expiry month. For 12/2025
    // the count is 24312; in January 2026 the current count is 24313, and the card is refused.
    if (year * 12 + month < nowYear * 12 + nowMonth)
        throw Refusal{PayCenterError::BadRequest, "the card has expired"};
    call.RequireText("first_name", 128);
    call.RequireText("last_name", 128);
    if (call.RequireText("email", 256).find('@') == std::string::npos)
        throw Refusal{PayCenterError::BadRequest, "email is not an e-mail address"};

    std::string step = StepFor(call);
    // The verification code is requested only for the web view, the one step whose answer carries
    // helpers.
    Order o = LaunchOrder(call, "credit_card", amount, currency, number.substr(number.size() - 4),
                          step == "webview");
    // Also turns off the input fields and helpers below, since both depend on step.
    if (Settled(o.state))
        step = "complete";
    o = ApplyStep(call, o, step);
    Json data = LaunchData(call, o, step);
    data["fields"] = step == "wait_form" ? Json::array({{{"key", "otp"},
                                                         {"type", "text"},
                                                         {"title", "Verification code"},
                                                         {"placeholder", "6 digits"}}})
                                         : Json::array();
    data["request_id"] = "req_" + RandomAlnum(20);
    data["helpers"] = step == "webview" ? Helpers(call, o) : Json::array();
    return data;
}

// Does not consult the scenario's step: with an app_order_id the order is settled at once, unless
// its rule keeps it unpaid. Without one, no order is made and no amount is needed.
Json LaunchApplePay(const Call& call) {
    std::string appOrderId = call.TextOr("app_order_id", "");
    Order o;
    if (!appOrderId.empty()) {
        double amount = call.RequireAmount();
        o = LaunchOrder(call, "apple_pay", amount, call.TextOr("currency", "USD"), "");
        o = ApplyStep(call, o, "complete");
    }
    // With no order made, order_no is empty and status reads 0. A default Order starts as Paying,
    // so that case has to be chosen explicitly.
    return {{"step", "complete"},
            {"order_no", o.key},
            {"app_order_id", o.appOrderId},
            {"status", static_cast<int>(o.key.empty() ? OrderState::Creat : o.state)}};
}

Json QueryOrder(const Call& call) {
    std::string orderNo = call.RequireText("order_no", 64);
    std::optional<Order> o = call.ctx.orders.Find(orderNo);
    // The store also holds game-server orders; those are reported as missing here.
    if (!o || o->server != "paycenter")
        throw Refusal{PayCenterError::NoSuchOrder, "no such order: " + orderNo};
    if (const std::string* ps = call.req.Find("pay_status")) {
        // Read as 64 bits and range-checked first, so the cast to int below cannot change the
        // value.
        std::int64_t payStatus = 0;
        if (!ParseWholeNumber(*ps, payStatus) || payStatus < INT32_MIN || payStatus > INT32_MAX)
            throw Refusal{PayCenterError::BadRequest, "pay_status must be a whole number"};
        call.ctx.orders.RecordPayStatus(o->key, static_cast<int>(payStatus));
    }
    // The order is replaced by its settled form before the reply is built, so this same query
    // already reports it as paid.
    if (o->paidOnQuery)
        o = call.ctx.orders.SettlePaidOnQuery(o->key, call.now);
    // pay_at stays empty for every state but PaySuccess, so a time stored for another outcome is
    // not shown as a payment time.
    bool paid = o->state == OrderState::PaySuccess;
    return {{"request_id", "req_" + RandomAlnum(20)}, {"order_no", o->key},
            {"app_order_id", o->appOrderId},          {"currency", o->currency},
            {"amount", MoneyText(o->amount)},         {"fee", MoneyText(0.0)},
            {"net_amount", MoneyText(o->amount)},     {"status", static_cast<int>(o->state)},
            {"created_at", UtcText(o->createdAt)},    {"pay_at", paid ? UtcText(o->payAt) : ""}};
}

Json Merchant(const Call& call) {
    return {{"id", 1},
            {"merchant_id", "kt-sandbox-merchant"},
            {"gateway", "sandbox"},
            {"group", call.TextOr("group", "")}};
}

} // namespace

std::string PayCenterErrorBody(int errorCode, const std::string& message) {
    Json body = {{"info", ""}, {"status", 0}, {"error", {{"error_code", errorCode}, {"error_msg", message}}}};
    // An indent of -1 gives compact output. The replace handler matters because a message may
    // quote caller text, such as an unknown path, and the default handler throws on malformed
    // UTF-8.
    return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Catches only Refusal: other exceptions, for instance from the store, pass through to the caller.
// Refusals keep the default HTTP status, so clients must read the status field in the body.
Answer PayCenter::Handle(const IncomingRequest& in, const std::string& api, const ScenarioRule* rule) {
    std::int64_t now = ctx.clock.NowSeconds();
    Answer answer;
    WireRequest req = ParseWireRequest(in);
    try {
        if (!req.error.empty())
            throw Refusal{PayCenterError::BadRequest, req.error};
        if (req.form == WireRequest::Form::Envelope)
            throw Refusal{PayCenterError::BadRequest, "the payment centre takes no encrypted envelope"};
        // Has to stay ahead of the checks below, which dereference the result of Find for these
        // four names without testing it.
        for (const char* key : {"nonce", "app_key", "app_user_id", "timestamp"})
            if (!req.Find(key))
                throw Refusal{PayCenterError::BadRequest, std::string("missing parameter \"") + key + "\""};
        if (!req.hasSignature)
            throw Refusal{PayCenterError::BadSignature, "missing signature"};
        if (!SameDigest(*req.Find("app_key"), ctx.settings.payCenterAppKey))
            throw Refusal{PayCenterError::BadAppKey, "unknown app_key"};
        if (!SameDigest(req.signature, PayCenterSignature(req, ctx.settings.payCenterAppSecret)))
            throw Refusal{PayCenterError::BadSignature, "signature does not match"};
        std::int64_t ts = 0;
        if (!ParseWholeNumber(*req.Find("timestamp"), ts))
            throw Refusal{PayCenterError::StaleTimestamp, "timestamp is not a whole number"};
        // Both ends are inclusive: 300 seconds off is accepted, 301 is refused.
        if (ts < now - kTimestampWindowSeconds || ts > now + kTimestampWindowSeconds)
            throw Refusal{PayCenterError::StaleTimestamp, "timestamp is more than " +
                                                              std::to_string(kTimestampWindowSeconds) +
                                                              " seconds away from the server time"};
        std::int64_t userId = 0;
        if (!ParseWholeNumber(*req.Find("app_user_id"), userId))
            throw Refusal{PayCenterError::BadRequest, "app_user_id must be a whole number"};
        const std::string& nonce = *req.Find("nonce");
        if (nonce.empty() || nonce.size() > 64)
            throw Refusal{PayCenterError::BadRequest, "nonce must have 1 to 64 characters"};
        // Comes after the signature and time checks because it also stores the nonce; a call
        // refused earlier does not use its nonce up, while one refused by a handler does. A
        // request stamped 300 seconds ahead stays acceptable for 600 seconds, the span of the
        // nonce window.
        if (ctx.orders.SeenNonce(nonce, now, kNonceWindowSeconds))
            throw Refusal{PayCenterError::ReplayedNonce, "nonce already used (replayed request)"};

        Call call{req, rule, ctx, now, userId};
        Json data;
        if (api == "payments/paypal")
            data = LaunchPaypal(call);
        else if (api == "payments/credit_card")
            data = LaunchCreditCard(call);
        else if (api == "payments/apple_pay")
            data = LaunchApplePay(call);
        else if (api == "pay/merchant")
            data = Merchant(call);
        else if (api == "client/orders/query")
            data = QueryOrder(call);
        else
            throw Refusal{PayCenterError::UnknownPath, "unknown api path: " + api.substr(0, 200)};
        Json body = {{"info", "ok"}, {"status", 1}, {"data", std::move(data)}};
        answer.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
        answer.summary = "status=1 " + MaskedParams(req.params);
    } catch (const Refusal& r) {
        answer.body = PayCenterErrorBody(static_cast<int>(r.code), r.message);
        answer.summary = "status=0 error_code=" + std::to_string(static_cast<int>(r.code)) + " (" +
                         r.message + ") " + MaskedParams(req.params);
    }
    return answer;
}
