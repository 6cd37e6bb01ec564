#pragma once
// One call to the payment centre. Every request carries a nonce, the application key and the
// player's id from construction, and a fresh time stamp and signature on every send. The
// signature is the lowercase MD5 hex of Base64(key) Base64(value) "&" for every parameter in key
// order, followed by the application secret. The answer reaches OnResult as text; the caller
// reads it with PayCenterResponse::ToObject.
//
// A record is made with std::make_shared and handed to the dispatcher with Post() or Get().
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/callback_def.h"
#include "net/request_param.h"
#include "platform/game_object.h"

namespace platform {
struct HttpRequest;
}

namespace NetWorkPayC {

using NetWork::ParamValue;
using NetWork::RequestParams;

class PayCenterRequest : public std::enable_shared_from_this<PayCenterRequest> {
public:
    static constexpr const char* SignatureName = "signature";
    static constexpr std::string_view nonceChars = "abcdefghijklmnopqrstuvwxyz0123456789";
    static constexpr int defTimeOut = 30;

    using delegate_OnResult = std::function<void(const std::string&)>;

    explicit PayCenterRequest(delegate_OnResult onResult = {});
    virtual ~PayCenterRequest() = default;
    PayCenterRequest(const PayCenterRequest&) = delete;
    PayCenterRequest& operator=(const PayCenterRequest&) = delete;

    delegate_OnResult OnResult;
    std::string api;
    bool isGet = false;
    std::string postContentType;
    bool useRawData = false;
    float delayRe = 0;
    int repeat = 1;
    float repeatSpace = 0;
    int failType = 0;
    std::string failDesc = "Fail";
    CallbackDef::OnCallBackParams0 OnFailedOK;
    RequestParams Params;
    std::string signature; // the last digest
    bool needToken = true;
    int timeout = defTimeOut;
    bool isUnique = true;
    std::string _waitName;
    platform::ObjectRef waitParent;
    platform::ObjectRef waitParentEx;
    std::string waitDesc;

    static inline std::string timezone;

    const std::string& waitName() const { return _waitName; }
    // Stores "PayC_" followed by the name, so the payment-centre overlays never share a key with
    // the game server's.
    void waitName(const std::string& name) { _waitName = "PayC_" + name; }

    // 16 characters drawn from nonceChars with the shared random source.
    static std::string CreateNoncestr();

    void AddParam(std::string key, ParamValue value);
    void AddParam(std::string key, const char* value) {
        AddParam(std::move(key), ParamValue(std::string(value)));
    }
    template <std::integral T>
    requires(!std::same_as<T, bool>) void AddParam(std::string key, T value) {
        AddParam(std::move(key), NetWork::IntegerParam(value));
    }

    // The text between the parentheses of the zone's display name, worked out once.
    static const std::string& Timezone();
    std::string Authorization() const { return {}; }

    // Sets "timestamp" to the server clock's second, appending it when missing.
    void AutoTimestampParam();
    // Draws a new nonce in place: a retried request is a new message to the centre.
    void RefreshNonce();
    void GenSignature();
    void SetFormFields(platform::HttpRequest& outgoing);
    std::string GenPostJsonData();
    std::string GenPostByteData() { return GenPostJsonData(); }
    std::string GenGetParams();

    static std::string Hash(std::string_view text);     // SHA-1, uppercase hex
    static std::string GetMD5x2(std::string_view text); // MD5, lowercase hex
    static std::string GetMD5X2(std::string_view text); // MD5, uppercase hex

    void Post();
    void Get();

private:
    bool Usable(const NetWork::RequestParam& p, const char* prefix, const char* builder) const;
};

} // namespace NetWorkPayC
