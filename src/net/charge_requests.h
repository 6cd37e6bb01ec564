#pragma once
// The charge calls of the game server ("charge/..."). Each fixes its path, its parameters and
// its options; the caller sets the overlay fields and calls Post().
#include <string>

#include "net/http_request.h"

namespace NetWork {

// Answer: ChargeChannelResponse.
class ChargeChannelRequest : public HttpRequest {
public:
    explicit ChargeChannelRequest(delegate_OnResult callback);
};

// Answer: ChargeMallResponse.
class ChargeMallRequest : public HttpRequest {
public:
    explicit ChargeMallRequest(delegate_OnResult callback);
};

// "charge/create/" + the payment method. Answer: ChargeCreateResponse.
class ChargeCreateRequest : public HttpRequest {
public:
    ChargeCreateRequest(const std::string& _method, const std::string& _channel, int charge_id,
                        delegate_OnResult callback);
};

// Commits a checkout that ended in the web view; end_url and url_params only when known.
// Answer: ChargeWebviewCommitResponse.
class ChargeWebviewCommitRequest : public HttpRequest {
public:
    ChargeWebviewCommitRequest(const std::string& order_id, const std::string& end_url,
                               const std::string& url_params, delegate_OnResult callback);
};

// Answer: ChargeCreateCreditResponse.
class ChargeCreateCreditRequest : public HttpRequest {
public:
    explicit ChargeCreateCreditRequest(delegate_OnResult callback);
};

// Answer: ChargeRecommendChannelResponse.
class ChargeRecommendChannelRequest : public HttpRequest {
public:
    explicit ChargeRecommendChannelRequest(delegate_OnResult callback);
};

// Answer: ChargeFormCommitResponse.
class ChargeFormCommitRequest : public HttpRequest {
public:
    explicit ChargeFormCommitRequest(delegate_OnResult callback);
};

} // namespace NetWork
