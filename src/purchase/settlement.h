#pragma once
// Asking the back end that made an order for its result, and reading what it answers. The game
// server's orders are committed there ("charge/webview/commit"); the payment centre's are
// queried there ("client/orders/query"). Every call ends in exactly one answer.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "purchase/purchase.h"

namespace NetWork {
struct Response;
}
namespace NetWorkPayC {
struct PayCenterResponse;
}

struct SettlementAnswer {
    enum class Kind {
        Paid,
        Cancelled,    // the back end says so
        Failed,       // the back end says so
        NotBegun,     // the order exists and no payment was ever begun
        NotYetPaid,   // a payment is under way, or its state is not final
        UnknownOrder, // the back end does not know the order
        ClockOff,     // refused for a time stamp too far from the server's clock
        CallFailed,   // no usable answer: unreachable, a server error, unreadable, busy
    };
    Kind kind = Kind::CallFailed;
    std::string reason; // the back end's words, or what went wrong with the call

    // An answer about the payment itself (not about the call).
    bool Final() const { return kind == Kind::Paid || kind == Kind::Cancelled || kind == Kind::Failed; }
};

const char* KindName(SettlementAnswer::Kind kind);

// True for a refusal of the request's time stamp: the clock it was stamped with is off the
// server's (the game server files it under its signature code).
bool RefusedForItsTimestamp(const NetWork::Response& answer);
bool RefusedForItsTimestamp(const NetWorkPayC::PayCenterResponse& answer);

// What a game-server commit answer says about its order.
SettlementAnswer ReadCommitAnswer(const std::shared_ptr<NetWork::Response>& answer);
// What a payment-centre query answer says about its order.
SettlementAnswer ReadQueryAnswer(const std::string& text);

struct SettlementCall {
    std::optional<int> payStatus; // the checkout's pay status (1 reached its end, 0 left before)
    std::string endUrl;           // the address the checkout ended at (the game server keeps it)
    std::string urlParams;
    std::string waitName; // the waiting overlay to show while the call is out; empty for none
};

// Sends the settlement call of order to the back end that made it; done runs once, on the game
// thread, with the answer to this call (never another order's).
void SendSettlement(const Purchase& order, const SettlementCall& call,
                    std::function<void(const SettlementAnswer&)> done);
