#pragma once
// The payment calls of the game server ("payment/..."), through which it fronts the payment
// centre.
#include <string>

#include "net/http_request.h"

namespace NetWork {

// Answer: ChargeChannelPayCResponse.
class ChargeChannelPayCRequest : public HttpRequest {
public:
    explicit ChargeChannelPayCRequest(delegate_OnResult callback);
};

// Carries a fresh 32-character session id. Answer: CraeteOrderPayCResponse.
class CraeteOrderPayCRequest : public HttpRequest {
public:
    CraeteOrderPayCRequest(const std::string& name, int charge_id, int use_channel_recommend,
                           delegate_OnResult callback);
};

// Answer: QueryOrderPayCResponse.
class QueryOrderPayCRequest : public HttpRequest {
public:
    QueryOrderPayCRequest(const std::string& app_order_id, delegate_OnResult callback);
};

} // namespace NetWork
