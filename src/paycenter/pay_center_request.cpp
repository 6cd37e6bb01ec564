#include "paycenter/pay_center_request.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "foundation/crypto/base64.h"
#include "foundation/crypto/digest.h"
#include "foundation/debug_log.h"
#include "foundation/random_center.h"
#include "foundation/server_time_tool.h"
#include "net/function_define.h"
#include "net/http_helper.h"
#include "paycenter/pay_center_http_manager.h"
#include "platform/device.h"
#include "platform/http.h"
#include "state/data_manager.h"

namespace NetWorkPayC {

namespace {

int PlayerId() {
    DataManager* data = DataManager::Instance();
    return data ? data->database.userId : 0;
}

// A JSON value of the parameter's own kind. Floats go through their shortest text, so the
// number in the body reads back as the text that was signed (4.99, not 4.989999771118164).
nlohmann::ordered_json TypedJson(const ParamValue& value) {
    struct Visitor {
        nlohmann::ordered_json operator()(std::monostate) const { return nullptr; }
        nlohmann::ordered_json operator()(std::int32_t v) const { return v; }
        nlohmann::ordered_json operator()(std::uint32_t v) const { return v; }
        nlohmann::ordered_json operator()(std::int64_t v) const { return v; }
        nlohmann::ordered_json operator()(std::uint64_t v) const { return v; }
        // from_chars ignores the locale, so the decimal point is read the same everywhere. If the
        // text is not a number, d stays 0.
        nlohmann::ordered_json operator()(float v) const {
            const std::string text = NetWork::ParamText(v);
            double d = 0;
            std::from_chars(text.data(), text.data() + text.size(), d);
            return d;
        }
        nlohmann::ordered_json operator()(double v) const { return v; }
        nlohmann::ordered_json operator()(bool v) const { return v; }
        nlohmann::ordered_json operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

} // namespace

// The player id is read once, here; a request built before the id changes keeps the old one
// through its retries. The order of these calls does not affect the signature, which sorts by key.
PayCenterRequest::PayCenterRequest(delegate_OnResult onResult) : OnResult(std::move(onResult)) {
    const FunctionDefine* settings = FunctionDefine::Instance;
    AddParam("nonce", CreateNoncestr());
    AddParam("app_key", settings ? settings->payCenterAppKey : std::string());
    AddParam("app_user_id", static_cast<std::int32_t>(PlayerId()));
}

std::string PayCenterRequest::CreateNoncestr() {
    std::string nonce;
    nonce.reserve(16);
    RandomCenter& random = RandomCenter::Instance();
    // The upper bound passed to GetIntRange has to be exclusive: nonceChars has 36 characters, so
    // 35 is the last valid index.
    for (int i = 0; i < 16; ++i)
        nonce +=
            nonceChars[static_cast<std::size_t>(random.GetIntRange(0, static_cast<int>(nonceChars.size())))];
    return nonce;
}

// Appends without looking for an existing key, so adding a key twice leaves two entries. To change
// a value, find the entry and overwrite it, as AutoTimestampParam does.
void PayCenterRequest::AddParam(std::string key, ParamValue value) {
    Params.push_back({std::move(key), std::move(value)});
}

const std::string& PayCenterRequest::Timezone() {
    // An empty result is not treated as cached: the next call asks the device again.
    if (timezone.empty()) {
        timezone = NetWork::HTTPHelper::ZoneFromDisplayName(platform::ActiveDevice().TimeZoneDisplayName());
    }
    return timezone;
}

void PayCenterRequest::AutoTimestampParam() {
    const std::int32_t now = ServerTimeTool::ServerTimeSpanSecondsInt32();
    // On a retry the stamp of the previous attempt is still in Params. It is overwritten, because
    // appending would sign and send two stamps.
    if (NetWork::RequestParam* stamp = NetWork::FindParam(Params, "timestamp"))
        stamp->value = now;
    else
        AddParam("timestamp", now);
}

// Has to run before the body is built, since the nonce is part of the signed text. Does nothing if
// the parameter is absent.
void PayCenterRequest::RefreshNonce() {
    if (NetWork::RequestParam* nonce = NetWork::FindParam(Params, "nonce"))
        nonce->value = CreateNoncestr();
}

// Tells a body builder whether to send the pair, and logs the reason when it must be left out. The
// prefix and builder names serve only the log line.
bool PayCenterRequest::Usable(const NetWork::RequestParam& p, const char* prefix, const char* builder) const {
    if (p.key.empty()) {
        DebugLog::LogError(std::string(prefix) + " " + builder + " 错误 api=" + api + " error:Key=null");
        return false;
    }
    if (!NetWork::HasValue(p.value)) {
        DebugLog::LogError(std::string(prefix) + " " + builder + " 错误 api=" + api + " error:Value=null");
        return false;
    }
    return true;
}

void PayCenterRequest::GenSignature() {
    NetWork::SortParams(Params);
    std::string text;
    text.reserve(512);
    for (const NetWork::RequestParam& p : Params) {
        // Pairs the body builders leave out are not signed either.
        if (p.key.empty() || !NetWork::HasValue(p.value))
            continue;
        text += Base64Encode(p.key);
        text += Base64Encode(NetWork::ParamText(p.value));
        text += '&';
    }
    if (const FunctionDefine* settings = FunctionDefine::Instance)
        text += settings->payCenterAppSecret;
    signature = Digest::GetMD5x2(text);
    // Neither the signed text (it ends in the secret) nor its digest: the digest covers the secret
    // too, and with the request's own fields it is all a replay or a guess at the secret needs.
    DebugLog::Log(DebugLog::Deposit + "【PayCenterRequest " + api + "】" + DebugLog::End +
                  " wait=" + _waitName);
}

void PayCenterRequest::SetFormFields(platform::HttpRequest& outgoing) {
    // The stamp must be set before the fields are copied and before signing, so that the sent
    // value and the signed value agree.
    AutoTimestampParam();
    for (const NetWork::RequestParam& p : Params) {
        if (!Usable(p, "HttpRequest", "WWWForm"))
            continue;
        platform::HttpFormField field;
        field.name = p.key;
        field.value = NetWork::ParamText(p.value);
        outgoing.fields.push_back(std::move(field));
    }
    GenSignature();
    // The signature is added to the outgoing fields and not to Params; kept there, it would become
    // part of the text signed on the next attempt.
    platform::HttpFormField signatureField;
    signatureField.name = SignatureName;
    signatureField.value = signature;
    outgoing.fields.push_back(std::move(signatureField));
}

std::string PayCenterRequest::GenPostJsonData() {
    AutoTimestampParam();
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    for (const NetWork::RequestParam& p : Params) {
        if (!Usable(p, "PayCenterRequest", "GenPostData"))
            continue;
        // Values keep their JSON kind here, so a number is written without quotes, while the
        // signature is taken over their text form.
        body[p.key] = TypedJson(p.value);
    }
    GenSignature();
    body[SignatureName] = signature;
    // Written on one line. Invalid UTF-8 is replaced with U+FFFD, where the default handler would
    // throw.
    return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string PayCenterRequest::GenGetParams() {
    AutoTimestampParam();
    GenSignature();
    // An order query yields signature, app_key, app_user_id, nonce, order_no and timestamp, in
    // that order. The digest covers the values before percent-encoding, and keys are written as
    // they are, so they must already be fit for a URL.
    std::string query = "signature=" + signature;
    for (const NetWork::RequestParam& p : Params) {
        if (p.key.empty() || !NetWork::HasValue(p.value))
            continue;
        query += '&';
        query += p.key;
        query += '=';
        // Percent-encoded whole ("&" as "%26" among the rest), so no value can end early.
        query += platform::UrlEncode(NetWork::ParamText(p.value));
    }
    return query;
}

std::string PayCenterRequest::Hash(std::string_view text) {
    return Digest::Hash(text);
}

std::string PayCenterRequest::GetMD5x2(std::string_view text) {
    return Digest::GetMD5x2(text);
}

std::string PayCenterRequest::GetMD5X2(std::string_view text) {
    return Digest::GetMD5X2(text);
}

void PayCenterRequest::Post() {
    // Locking the weak pointer gives null for an object without a shared owner, where
    // shared_from_this would throw. The owner passed on keeps the request alive after the caller
    // lets go of its own.
    std::shared_ptr<PayCenterRequest> self = weak_from_this().lock();
    if (!self) {
        DebugLog::LogError("PayCenterRequest api=" + api +
                           ": a request must be made with std::make_shared to be sent");
        return;
    }
    PayCenterHttpManager::Post(self);
}

void PayCenterRequest::Get() {
    // Request reads this flag to choose the query string over a body.
    isGet = true;
    std::shared_ptr<PayCenterRequest> self = weak_from_this().lock();
    if (!self) {
        DebugLog::LogError("PayCenterRequest api=" + api +
                           ": a request must be made with std::make_shared to be sent");
        return;
    }
    PayCenterHttpManager::Get(self);
}

} // namespace NetWorkPayC
