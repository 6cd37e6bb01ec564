/*
 * Sends one settlement call to the back end that made an order and turns what comes back into a
 * SettlementAnswer. SendSettlement picks the request by the order's backend; the game server's
 * reply goes through ReadCommitAnswer as a response object, the payment centre's through
 * ReadQueryAnswer as raw text. Both readers sort out refusals of the call first and look at the
 * order's state only in a reply that succeeded, so trouble with the call is not taken for a word
 * about the payment.
 */
#include "purchase/settlement.h"

#include <exception>

#include "foundation/debug_log.h"
#include "net/charge_requests.h"
#include "net/charge_responses.h"
#include "net/http_resp_code.h"
#include "net/response.h"
#include "paycenter/pay_center_requests.h"
#include "paycenter/pay_center_responses.h"

namespace {

using Kind = SettlementAnswer::Kind;

// The payment centre's refusal codes this game acts on.
constexpr int kStaleTimestamp = 4003;
constexpr int kNoSuchOrder = 4040;

bool MentionsTimestamp(const std::string& text) {
    return text.find("timestamp") != std::string::npos;
}

} // namespace

// Needs both the signature code and the word in the text: a SignError with other words is no clock
// trouble and ends as CallFailed in ReadCommitAnswer.
bool RefusedForItsTimestamp(const NetWork::Response& answer) {
    const std::string& said = !answer.error.empty() ? answer.error : answer.message;
    return answer.code == NetWork::HttpRespCode::SignError && MentionsTimestamp(said);
}

bool RefusedForItsTimestamp(const NetWorkPayC::PayCenterResponse& answer) {
    return answer.IsFailed() && answer.error && answer.error->error_code == kStaleTimestamp;
}

const char* KindName(SettlementAnswer::Kind kind) {
    switch (kind) {
    case Kind::Paid:
        return "paid";
    case Kind::Cancelled:
        return "cancelled";
    case Kind::Failed:
        return "failed";
    case Kind::NotBegun:
        return "not begun";
    case Kind::NotYetPaid:
        return "not paid yet";
    case Kind::UnknownOrder:
        return "unknown order";
    case Kind::ClockOff:
        return "clock off";
    case Kind::CallFailed:
        return "call failed";
    }
    return "?";
}

SettlementAnswer ReadCommitAnswer(const std::shared_ptr<NetWork::Response>& answer) {
    if (!answer)
        return {Kind::CallFailed, "no answer"};
    const int code = answer->code;
    const std::string said = !answer->error.empty() ? answer->error : answer->message;
    // Must come before the general check of the code below, which would turn this refusal into a
    // plain CallFailed and lose the word about the clock.
    if (RefusedForItsTimestamp(*answer))
        return {Kind::ClockOff, said};
    if (code == NetWork::HttpRespCode::CommonErrorCode && said.find("no such order") != std::string::npos)
        return {Kind::UnknownOrder, said};
    const auto commit = NetWork::As<NetWork::ChargeWebviewCommitResponse>(answer);
    // An answer of another type than the commit response fails too, even with a success code. The
    // reason reads "code 500: busy", or just "code 500" when the server said nothing.
    if (code != NetWork::HttpRespCode::Succ || !commit)
        return {Kind::CallFailed, "code " + std::to_string(code) + (said.empty() ? "" : ": " + said)};
    // The commit answers the order's state in the payment centre's numbering.
    switch (static_cast<NetWorkPayC::QueryOrderState>(commit->data.status)) {
    case NetWorkPayC::QueryOrderState::PaySuccess:
        return {Kind::Paid, ""};
    case NetWorkPayC::QueryOrderState::PayCancel:
        return {Kind::Cancelled, commit->data.error};
    case NetWorkPayC::QueryOrderState::PayFailed:
    case NetWorkPayC::QueryOrderState::PayBacking:
    case NetWorkPayC::QueryOrderState::PayBacked:
        return {Kind::Failed, commit->data.error};
    case NetWorkPayC::QueryOrderState::Creat:
        return {Kind::NotBegun, commit->data.error};
    case NetWorkPayC::QueryOrderState::Paying:
        // A state number outside the enum matches no case and ends up with Paying: not final, so
        // one unexpected number neither credits nor ends the order.
        break;
    }
    return {Kind::NotYetPaid, commit->data.error};
}

SettlementAnswer ReadQueryAnswer(const std::string& text) {
    NetWorkPayC::QueryOrderResponse query;
    try {
        query = NetWorkPayC::PayCenterResponse::ToObject<NetWorkPayC::QueryOrderResponse>(text);
    } catch (const std::exception& e) {
        return {Kind::CallFailed, std::string("unreadable answer: ") + e.what()};
    }
    if (query.IsFailed()) {
        // A failure without an error object gets code 0 and no words, so it matches neither check
        // below and is reported by its status alone, as "status 502".
        const int code = query.error ? query.error->error_code : 0;
        const std::string said = query.error ? query.error->error_msg : std::string();
        if (RefusedForItsTimestamp(query))
            return {Kind::ClockOff, said};
        if (code == kNoSuchOrder)
            return {Kind::UnknownOrder, said};
        return {Kind::CallFailed,
                "status " + std::to_string(query.Status()) + (said.empty() ? "" : ": " + said)};
    }
    switch (query.data.State()) {
    case NetWorkPayC::QueryOrderState::PaySuccess:
        return {Kind::Paid, ""};
    case NetWorkPayC::QueryOrderState::PayCancel:
        return {Kind::Cancelled, query.error ? query.error->error_msg : std::string()};
    case NetWorkPayC::QueryOrderState::PayFailed:
    case NetWorkPayC::QueryOrderState::PayBacking:
    case NetWorkPayC::QueryOrderState::PayBacked:
        return {Kind::Failed, query.error ? query.error->error_msg : std::string()};
    case NetWorkPayC::QueryOrderState::Creat:
        return {Kind::NotBegun, ""};
    case NetWorkPayC::QueryOrderState::Paying:
        break;
    }
    return {Kind::NotYetPaid, ""};
}

void SendSettlement(const Purchase& order, const SettlementCall& call,
                    std::function<void(const SettlementAnswer&)> then) {
    // The dispatchers end every request in one callback; this holds to it whatever they do.
    auto called = std::make_shared<bool>(false);
    // The flag is shared because std::function copies what it holds: copies of done must see the
    // same flag, or two copies could pass on one answer each. It is set before then runs, so a
    // second answer arriving from inside then is dropped as well.
    auto done = [called, then = std::move(then)](const SettlementAnswer& answer) {
        if (*called)
            return;
        *called = true;
        then(answer);
    };
    // The two back ends are asked by different numbers, order_id here and order_no below. The end
    // address and its parameters go only to the game server, the pay status only to the payment
    // centre.
    if (order.backend == OrderBackend::GameServer) {
        auto request = std::make_shared<NetWork::ChargeWebviewCommitRequest>(
            order.order_id, call.endUrl, call.urlParams,
            [done](const std::shared_ptr<NetWork::Response>& answer) { done(ReadCommitAnswer(answer)); });
        request->waitName = call.waitName;
        request->Post();
        return;
    }
    auto request = std::make_shared<NetWorkPayC::QueryOrderRequest>(
        order.order_no, [done](const std::string& text) { done(ReadQueryAnswer(text)); });
    // Left out when unset, because 0 is a real value (the checkout was left before its end) and
    // must not stand for "not known".
    if (call.payStatus)
        request->AddParam("pay_status", *call.payStatus);
    request->waitName(call.waitName);
    request->Get();
}
