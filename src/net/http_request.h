#pragma once
// One call to the game server: the API path, the ordered parameters, the transport options, the
// waiting-overlay options and the result callback, and the signed text forms of the call (form
// fields, JSON body, encrypted envelope, GET query).
//
// Signing sorts the parameters by key and hashes "key=value" pairs joined by "&" with the signing
// key appended (SHA-1, lowercase hex); "file" is never signed. The body builders add "timestamp"
// (the server clock's second) when it is missing, and refresh it only when updateTimestamp is
// set, so a retried record carries the same stamp and signature.
//
// A record is made with std::make_shared, filled, and handed to the dispatcher with Post() or
// Get(); the dispatcher keeps it until its callback has run and reuses it for every retry.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/crypto/bytes.h"
#include "net/callback_def.h"
#include "net/request_param.h"
#include "platform/game_object.h"

namespace platform {
struct HttpRequest;
}

namespace NetWork {

struct Response;

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    static constexpr const char* SignatureName = "signature";
    static constexpr int defTimeOut = 15;
    static constexpr int userLoginTimeOut = 30;

    using delegate_OnResult = std::function<void(const std::shared_ptr<Response>&)>;

    explicit HttpRequest(delegate_OnResult onResult = {});
    virtual ~HttpRequest() = default;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    delegate_OnResult OnResult;
    std::string api; // below the base address, no leading "/"
    bool isGet = false;
    std::string postContentType;
    bool useRawData = false; // POST the JSON body (or its envelope) instead of form fields
    float delayReq = 0;      // seconds before each send
    int repeat = 1;          // attempts left
    float repeatSpace = 1.0f;
    bool CallOnceWhenError = false; // tell a retryable failure only after the last attempt
    int failType = 0;
    std::string failDesc = "fail";
    CallbackDef::OnCallBackParams0 OnFailedOK;
    int needLog = 2;
    RequestParams Params;
    std::optional<Bytes> fileData; // sent as the binary form field "file"
    std::string signature;         // the last signed text (signing key included): never logged
    std::string signatured;        // its digest
    std::string encryptSignature;  // the last signed text of an envelope: never logged
    std::string encryptSignatured;
    bool needToken = true;
    int timeout = defTimeOut;
    bool isUnique = true;
    bool doWithNoToken = true; // sent, and retried, only while set
    std::string waitName;
    platform::ObjectRef waitParent;
    platform::ObjectRef waitParentEx;
    std::string waitDesc;
    bool updateTimestamp = false;
    bool zip = false;
    bool isEncrypt = false;
    std::int64_t UserId = 0;

    static inline std::string timezone;    // cached local UTC offset (whole hours)
    static inline std::string crackCommon; // put before the language name by AddLoginParams

    void AddParam(std::string key, ParamValue value);
    void AddParam(std::string key, const char* value) {
        AddParam(std::move(key), ParamValue(std::string(value)));
    }
    template <std::integral T>
    requires(!std::same_as<T, bool>) void AddParam(std::string key, T value) {
        AddParam(std::move(key), IntegerParam(value));
    }
    void AddFile(Bytes bytes) { fileData = std::move(bytes); }
    void AddLoginParams(const std::string& distinct_id);

    // The whole-hour part of the local UTC offset now, as decimal text ("5" for +5:30, "-3" for
    // -3:30), worked out once.
    static const std::string& Timezone();
    static const std::string& crackTimezone() { return Timezone(); }
    // The text between the parentheses of the zone's display name, kept in the same cache.
    static const std::string& TimezoneOld();
    std::string Authorization() const { return {}; }

    void UseGZipCompress();
    void UseEncrypt();

    void AutoTimestampParam();
    void SetNotUpdateTimestamp(int timestamp);
    int GetParamTimeStamp() const;
    void GenSignature();
    // Signs "encrypted=E&timestamp=T" with the key; returns the digest.
    std::string GenEncryptSignature(std::string_view encrypted, int timestamp);
    void SetFormFields(platform::HttpRequest& outgoing);
    std::string GenPostJsonData();
    // The bytes of GenPostJsonData.
    std::string GenPostByteData() { return GenPostJsonData(); }
    // {"encrypted":E,"timestamp":T,"signature":S} around the JSON body. Raises CryptoError when
    // the envelope key is unusable.
    std::string GenEncryptedPostData();
    std::string GenGetParams();
    // SHA-1 of the text, 40 uppercase hexadecimal digits.
    static std::string Hash(std::string_view text);

    void Post();
    void Get();

private:
    bool Usable(const RequestParam& p, const char* builder) const;
};

} // namespace NetWork
