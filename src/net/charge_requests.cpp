/*
 * Builds the charge calls as HttpRequest objects. Each constructor hands its result callback to
 * the base, then fills in the `api` path and, where needed, parameters and sending options.
 * Nothing is sent here; HttpManager reads the options when the request goes out.
 */
#include "net/charge_requests.h"

namespace NetWork {

ChargeChannelRequest::ChargeChannelRequest(delegate_OnResult callback) : HttpRequest(std::move(callback)) {
    api = "charge/channel";
}

ChargeMallRequest::ChargeMallRequest(delegate_OnResult callback) : HttpRequest(std::move(callback)) {
    api = "charge/mall";
}

ChargeCreateRequest::ChargeCreateRequest(const std::string& _method, const std::string& _channel,
                                         int charge_id, delegate_OnResult callback)
    : HttpRequest(std::move(callback)) {
    // The payment method is part of the path, so creations with different methods are separate
    // entries in HttpManager's set of running paths.
    api = "charge/create/" + _method;
    AddParam("name", _channel);
    AddParam("charge_id", charge_id);
}

ChargeWebviewCommitRequest::ChargeWebviewCommitRequest(const std::string& order_id,
                                                       const std::string& end_url,
                                                       const std::string& url_params,
                                                       delegate_OnResult callback)
    : HttpRequest(std::move(callback)) {
    api = "charge/webview/commit";
    AddParam("order_id", order_id);
    if (!end_url.empty())
        AddParam("end_url", end_url);
    if (!url_params.empty())
        AddParam("url_params", url_params);
    // Up to five sends, with no added pause between them. CallOnceWhenError holds OnResult back
    // until the fifth has failed, so the caller hears of one failure, not five.
    repeat = 5;
    repeatSpace = 0;
    timeout = 150;
    CallOnceWhenError = true;
}

ChargeCreateCreditRequest::ChargeCreateCreditRequest(delegate_OnResult callback)
    : HttpRequest(std::move(callback)) {
    api = "charge/create/credit_card";
}

ChargeRecommendChannelRequest::ChargeRecommendChannelRequest(delegate_OnResult callback)
    : HttpRequest(std::move(callback)) {
    api = "charge/recommend/channel";
}

ChargeFormCommitRequest::ChargeFormCommitRequest(delegate_OnResult callback)
    : HttpRequest(std::move(callback)) {
    api = "charge/form/commit";
    timeout = 150;
}

} // namespace NetWork
