#pragma once
// The payment centre stand-in under "/api/v1": checks the MD5 signature, the application key,
// the time stamp and the nonce (a nonce seen in the last ten minutes is a replay) of every call,
// then launches PayPal and card payments and reports order states. A refusal is
// {"status": 0, "error": {"error_code", "error_msg"}} with HTTP 200.
#include <string>

#include "sandbox_context.h"
#include "wire_request.h"

// Error codes of the payment centre's refusals.
enum class PayCenterError : int {
    BadRequest = 4000,
    BadSignature = 4001,
    BadAppKey = 4002,
    StaleTimestamp = 4003,
    ReplayedNonce = 4004,
    OrderConflict = 4009,
    NoSuchOrder = 4040,
    UnknownPath = 4041,
};

class PayCenter {
public:
    explicit PayCenter(SandboxContext& ctx) : ctx(ctx) {}
    // api is the path below "/api/v1/", e.g. "payments/paypal".
    Answer Handle(const IncomingRequest& in, const std::string& api, const ScenarioRule* rule);

private:
    SandboxContext& ctx;
};

std::string PayCenterErrorBody(int errorCode, const std::string& message);
