#include "paycenter/pay_center_requests.h"

#include "net/function_define.h"

namespace NetWorkPayC {

LaunchPaypalRequest::LaunchPaypalRequest(delegate_OnResult callback) : PayCenterRequest(std::move(callback)) {
    api = "payments/paypal";
    repeat = 5;
    repeatSpace = 1.0f;
}

LaunchCreditCardRequest::LaunchCreditCardRequest(delegate_OnResult callback)
    : PayCenterRequest(std::move(callback)) {
    api = "payments/credit_card";
    repeat = 5;
    repeatSpace = 1.0f;
}

LaunchApplePayRequest::LaunchApplePayRequest(delegate_OnResult callback)
    : PayCenterRequest(std::move(callback)) {
    api = "payments/apple_pay";
    repeat = 5;
    repeatSpace = 1.0f;
}

GetMerchantRequest::GetMerchantRequest(const std::string& _group, delegate_OnResult callback)
    : PayCenterRequest(std::move(callback)) {
    api = "pay/merchant";
    AddParam("group", _group);
    const FunctionDefine* settings = FunctionDefine::Instance;
    AddParam("version", settings ? settings->buildCode : std::string());
    repeat = 5;
    repeatSpace = 1.0f;
}

QueryOrderRequest::QueryOrderRequest(const std::string& order_no, delegate_OnResult callback)
    : PayCenterRequest(std::move(callback)) {
    api = "client/orders/query";
    AddParam("order_no", order_no);
    repeat = 5;
    repeatSpace = 2.0f;
    // Applies to each attempt: five timeouts with four pauses of 2 seconds come to 5 * 60 + 4 * 2
    // = 308 seconds before the warning.
    timeout = 60;
}

} // namespace NetWorkPayC
