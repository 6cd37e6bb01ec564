#pragma once
// The payment centre's calls. Paths are below payCenterUrl + "/api/v1". The callers append the
// charge's parameters before sending (see the deposit screens); these fix path and options.
#include <string>

#include "paycenter/pay_center_request.h"

namespace NetWorkPayC {

// "payments/paypal", answer LaunchPaypalResponse.
class LaunchPaypalRequest : public PayCenterRequest {
public:
    explicit LaunchPaypalRequest(delegate_OnResult callback);
};

// "payments/credit_card", answer LaunchCreditCardResponse.
class LaunchCreditCardRequest : public PayCenterRequest {
public:
    explicit LaunchCreditCardRequest(delegate_OnResult callback);
};

// "payments/apple_pay", answer LaunchApplePayResponse.
class LaunchApplePayRequest : public PayCenterRequest {
public:
    explicit LaunchApplePayRequest(delegate_OnResult callback);
};

// "pay/merchant" for a channel group and this build, answer GetMerchantResponse.
class GetMerchantRequest : public PayCenterRequest {
public:
    GetMerchantRequest(const std::string& _group, delegate_OnResult callback);
};

// "client/orders/query", sent as a GET, answer QueryOrderResponse.
class QueryOrderRequest : public PayCenterRequest {
public:
    QueryOrderRequest(const std::string& order_no, delegate_OnResult callback);
};

} // namespace NetWorkPayC
