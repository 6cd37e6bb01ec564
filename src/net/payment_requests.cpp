/*
 * The constructors fix the path, the parameters and the sending options of each payment call. The
 * options differ per call: the channel list sets a timeout of 15, the order query one of 60 along
 * with repeats, and order creation keeps the base's values.
 */
#include "net/payment_requests.h"

#include "foundation/crypto/random_ids.h"

namespace NetWork {

ChargeChannelPayCRequest::ChargeChannelPayCRequest(delegate_OnResult callback)
    : HttpRequest(std::move(callback)) {
    api = "payment/user/channel";
    timeout = 15;
}

CraeteOrderPayCRequest::CraeteOrderPayCRequest(const std::string& name, int charge_id,
                                               int use_channel_recommend, delegate_OnResult callback)
    : HttpRequest(std::move(callback)) {
    api = "payment/order";
    AddParam("name", name);
    AddParam("charge_id", charge_id);
    AddParam("use_channel_recommend", use_channel_recommend);
    // Drawn in the constructor, so each new order request gets its own id, even for the same
    // charge_id.
    AddParam("session_id", HelperFuncs::CreateRandomIds(32));
}

QueryOrderPayCRequest::QueryOrderPayCRequest(const std::string& app_order_id, delegate_OnResult callback)
    : HttpRequest(std::move(callback)) {
    api = "payment/query";
    AddParam("app_order_id", app_order_id);
    repeat = 3;
    repeatSpace = 0;
    timeout = 60;
    CallOnceWhenError = true;
}

} // namespace NetWork
