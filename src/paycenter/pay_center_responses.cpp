/*
 * Turns answer text into typed records and back, and prepares the error texts and page scripts
 * taken from them. ToObject checks the text, parses it and fills a record through its VisitFields;
 * ToJson goes the other way. HelperToJavaScript works on a record already read and needs the
 * application secret from FunctionDefine.
 */
#include "paycenter/pay_center_responses.h"

#include "foundation/crypto/aes_tool.h"
#include "net/function_define.h"
#include "net/json_record.h"

namespace NetWorkPayC {

using NetWork::JsonRecord::ToText;

std::string PayCenterResponse::ErrorString() const {
    if (!error)
        return {};
    return "error_code=" + std::to_string(error->error_code) + ",error_msg=" + error->error_msg;
}

std::string PayCenterResponse::ErrorStringToUser() const {
    // A message containing "Request Successfully" anywhere is replaced, while one such as "Card
    // declined" is returned unchanged.
    if (!error || error->error_msg.empty() ||
        error->error_msg.find("Request Successfully") != std::string::npos)
        return "Charge Failed";
    return error->error_msg;
}

std::string PayCenterResponse::ToJson() const {
    return ToText(*this);
}
// Each record needs its own override: VisitFields is a template and cannot be virtual, so the base
// version would write the text without data.
std::string LaunchPaypalResponse::ToJson() const {
    return ToText(*this);
}
std::string LaunchCreditCardResponse::ToJson() const {
    return ToText(*this);
}
std::string GetMerchantResponse::ToJson() const {
    return ToText(*this);
}
std::string LaunchApplePayResponse::ToJson() const {
    return ToText(*this);
}
std::string QueryOrderResponse::ToJson() const {
    return ToText(*this);
}

template <class T> T PayCenterResponse::ToObject(std::string_view text) {
    // The nesting check works on the raw text and so must come before the parse.
    NetWork::JsonRecord::RequireShallow(text);
    const auto json = NetWork::JsonRecord::Json::parse(text.begin(), text.end());
    NetWork::JsonRecord::RequireObject(json, "a payment-centre answer");
    T record;
    NetWork::JsonRecord::ReadValue(json, record);
    return record;
}

// The template's body is visible only in this source file, so a new record type needs its own line
// here or its callers will not link.
template PayCenterResponse PayCenterResponse::ToObject<PayCenterResponse>(std::string_view);
template LaunchPaypalResponse PayCenterResponse::ToObject<LaunchPaypalResponse>(std::string_view);
template LaunchCreditCardResponse PayCenterResponse::ToObject<LaunchCreditCardResponse>(std::string_view);
template GetMerchantResponse PayCenterResponse::ToObject<GetMerchantResponse>(std::string_view);
template LaunchApplePayResponse PayCenterResponse::ToObject<LaunchApplePayResponse>(std::string_view);
template QueryOrderResponse PayCenterResponse::ToObject<QueryOrderResponse>(std::string_view);

std::optional<std::vector<NetWork::JavaScript>> LaunchCreditCardResponse::Data::HelperToJavaScript() const {
    if (!helpers || helpers->empty())
        return std::nullopt;
    const FunctionDefine* settings = FunctionDefine::Instance;
    const std::string secret = settings ? settings->payCenterAppSecret : std::string();
    std::vector<NetWork::JavaScript> scripts;
    for (const Helper& helper : *helpers) {
        if (helper.sub_string.empty() || helper.content.empty())
            continue;
        const std::size_t mark = helper.content.find('#');
        // Exactly one "#" is accepted. In "0123456789abcdef#QUJD" mark is 16, so the IV is the
        // first 16 characters and the ciphertext is "QUJD".
        if (mark == std::string::npos || helper.content.find('#', mark + 1) != std::string::npos)
            continue;
        // Built anew for each helper, because every content brings its own IV while the secret is
        // shared.
        const AESTool tool{secret, helper.content.substr(0, mark), AESTool::kModeCbc, AESTool::kPaddingPkcs7};
        scripts.push_back({helper.sub_string, tool.Decipher(helper.content.substr(mark + 1))});
    }
    // If every helper was skipped this is an empty list, not nullopt.
    return scripts;
}

} // namespace NetWorkPayC
