// The text forms and derived values of the game server's answer records.
#include <stdexcept>

#include "foundation/server_time_tool.h"
#include "net/charge_responses.h"
#include "net/json_record.h"
#include "net/kyc_responses.h"
#include "net/payment_responses.h"
#include "platform/device.h"

namespace NetWork {

using JsonRecord::Json;
using JsonRecord::ToText;

// Each override repeats this line because ToText is chosen by the static type of *this. A new
// record without its own override would inherit this one and write the common fields without its
// data.
std::string Response::ToJson() const {
    return ToText(*this);
}
std::string ChargeChannelResponse::ToJson() const {
    return ToText(*this);
}
std::string ChargeMallResponse::ToJson() const {
    return ToText(*this);
}
std::string ChargeCreateResponse::ToJson() const {
    return ToText(*this);
}
std::string ChargeWebviewCommitResponse::ToJson() const {
    return ToText(*this);
}
std::string ChargeCreateCreditResponse::ToJson() const {
    return ToText(*this);
}
std::string ChargeFormCommitResponse::ToJson() const {
    return ToText(*this);
}
std::string ChargeRecommendChannelResponse::ToJson() const {
    return ToText(*this);
}
std::string ChargeChannelPayCResponse::ToJson() const {
    return ToText(*this);
}
std::string CraeteOrderPayCResponse::ToJson() const {
    return ToText(*this);
}
std::string QueryOrderPayCResponse::ToJson() const {
    return ToText(*this);
}
std::string KYCTokenResponse::ToJson() const {
    return ToText(*this);
}
std::string KYCCompleteResponse::ToJson() const {
    return ToText(*this);
}
std::string KYCOptionalInfoResponse::ToJson() const {
    return ToText(*this);
}
std::string KYCOptionalGetRewardResponse::ToJson() const {
    return ToText(*this);
}
std::string KYCStatusResponse::ToJson() const {
    return ToText(*this);
}

namespace {
// The end of a risk window is compared with the server clock's whole second.
bool LaterThanServerNow(const std::optional<int>& endTime) {
    // Strictly later: an end time of 1000 counts at second 999 but no longer at 1000. A missing
    // end time is never later.
    return endTime && *endTime > ServerTimeTool::ServerTimeSpanSecondsInt32();
}
} // namespace

bool ChargeCreateResponse::Data::IsInRisk() const {
    return IsRiskStep() && LaterThanServerNow(risk_charge_end_time);
}

// Unlike the check of ChargeCreateResponse, except_risk_control switches this one off even while
// the window is still running.
bool CraeteOrderPayCResponse::Data::IsInRisk() const {
    return IsRiskStep() && LaterThanServerNow(risk_charge_end_time) && !except_risk_control;
}

std::string CraeteOrderPayCResponse::Data::GetExtraParamJson() {
    const platform::Device& device = platform::ActiveDevice();
    // The values are held as JSON, so the two zeros go out as numbers and the rest as quoted
    // texts.
    const std::pair<const char*, Json> added[] = {
        {"user_agent", device.OperatingSystem()},
        {"platform", "Android"},
        {"app_vesion", device.AppVersion()},
        {"device_model", device.DeviceModel()},
        {"mobile_uid", 0},
        {"language", device.SystemLanguage()},
        {"client_ips", 0},
    };
    // A freshly made object is empty and cannot clash with the names below; only members already
    // in the record can.
    if (!extra_params)
        extra_params.emplace();
    // All or nothing: a member that is already there leaves the record as it was.
    for (const auto& [name, value] : added)
        if (extra_params->Has(name))
            throw std::logic_error(std::string("extra_params already has the member \"") + name + "\"");
    // Members are stored as JSON text, hence dump(): Android is kept with its quotes, 0 without.
    // Appending puts them after the members already there.
    for (const auto& [name, value] : added)
        extra_params->members.emplace_back(name, value.dump());
    // The -1 asks for a single line without spaces, and the replace handler substitutes invalid
    // UTF-8 instead of raising at this step.
    return JsonRecord::WriteValue(*extra_params).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::vector<ChargeChannel> ChargeChannelPayCResponse::ToChargeChannels() const {
    std::vector<ChargeChannel> channels;
    if (!data.channel_list)
        return channels;
    // Only the key is carried over; the other fields of ChargeChannel keep their initial values.
    for (const auto& [name, methods] : *data.channel_list) {
        ChargeChannel channel;
        channel.name = name;
        channels.push_back(std::move(channel));
    }
    return channels;
}

// Takes the part of order_id before its last underscore: "my_pay_77" gives "my_pay". The result is
// cached in _channel, so a later change of order_id has no effect once a name was found.
const std::string& ChargeCreateCreditResponse::Data::ChannelName() {
    if (!_channel.empty())
        return _channel;
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const std::string none;
    const std::size_t last = order_id.rfind('_');
    // No underscore, or one only at the start as in "_77", leaves no name. Nothing is cached then,
    // and the next call looks again.
    if (last == std::string::npos || last == 0)
        return none;
    _channel = order_id.substr(0, last);
    return _channel;
}

// The code decides, not the text: without error_code the result is empty even if error is filled,
// 400 always gives "Fail", and other codes give error as it stands.
std::string ChargeCreateCreditResponse::Data::ErrorEx() const {
    if (!error_code)
        return {};
    if (*error_code == 400)
        return "Fail";
    return error;
}

} // namespace NetWork
