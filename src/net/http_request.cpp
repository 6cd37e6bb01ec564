/*
 * Turns a request's parameters into the signed texts that go on the wire and hands the request to
 * the dispatcher. The builders share one order: the timestamp is settled first, because the digest
 * covers it, then the parameters are signed and the signature is attached. Signing sorts the
 * parameter list in place, so a later build of the same record starts from the sorted list. The
 * encrypted form wraps a finished, already signed JSON body and signs the wrapper a second time.
 */
#include "net/http_request.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "foundation/crypto/aes_utils.h"
#include "foundation/crypto/digest.h"
#include "foundation/crypto/zip_compress.h"
#include "foundation/debug_log.h"
#include "foundation/server_time_tool.h"
#include "net/function_define.h"
#include "net/http_helper.h"
#include "net/http_manager.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/http.h"

namespace NetWork {

namespace {

// Null while no settings instance exists; both users of it then fall back to an empty key.
const FunctionDefine* Settings() {
    return FunctionDefine::Instance;
}

std::string AuthKey() {
    const FunctionDefine* settings = Settings();
    return settings ? settings->authKey : std::string();
}

// Appends to out, so callers clear it first. Digits pass through unchanged: "3FA" adds "3fa".
void AppendLowerHex(std::string& out, const std::string& upper) {
    for (char c : upper)
        out += (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c;
}

int ServerNow() {
    return ServerTimeTool::ServerTimeSpanSecondsInt32();
}

// The search resumes three characters on, past the "%26" just written: "a&b&c" becomes "a%26b&c",
// then "a%26b%26c".
void ReplaceAmpersands(std::string& text) {
    for (std::size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 3))
        text.replace(at, 1, "%26");
}

} // namespace

HttpRequest::HttpRequest(delegate_OnResult onResult) : OnResult(std::move(onResult)) {}

void HttpRequest::AddParam(std::string key, ParamValue value) {
    Params.push_back({std::move(key), std::move(value)});
}

void HttpRequest::AddLoginParams(const std::string& distinct_id) {
    AddParam("timezone", crackTimezone());
    AddParam("language", crackCommon + platform::ActiveDevice().SystemLanguage());
    AddParam("distinct_id", distinct_id);
}

const std::string& HttpRequest::Timezone() {
    // TimezoneOld fills the same static text, so whichever of the two runs first decides what both
    // return from then on. An offset of -1800 seconds gives "0".
    if (timezone.empty()) {
        const int offset = platform::ActiveDevice().UtcOffsetSeconds(platform::ActiveClock().UnixTime());
        timezone = std::to_string(offset / 3600); // the hours part, toward zero
        DebugLog::Orange("本地时区 => UTC：" + timezone);
    }
    return timezone;
}

const std::string& HttpRequest::TimezoneOld() {
    if (timezone.empty()) {
        timezone = NetWork::HTTPHelper::ZoneFromDisplayName(platform::ActiveDevice().TimeZoneDisplayName());
    }
    return timezone;
}

void HttpRequest::UseGZipCompress() {
    zip = true;
    // Added as an ordinary parameter, so it is signed and sent with the others.
    AddParam("gz_compress", 1);
}

void HttpRequest::UseEncrypt() {
    isEncrypt = true;
    useRawData = true;
}

// Every builder runs this before it signs. An existing stamp is changed in place, so no second
// pair appears.
void HttpRequest::AutoTimestampParam() {
    RequestParam* stamp = FindParam(Params, "timestamp");
    if (!stamp)
        AddParam("timestamp", static_cast<std::int32_t>(ServerNow()));
    else if (updateTimestamp)
        stamp->value = static_cast<std::int32_t>(ServerNow());
}

// Call it before the first build and on a record without a timestamp: AddParam appends without
// looking for the key, and GetParamTimeStamp reads the first match.
void HttpRequest::SetNotUpdateTimestamp(int timestamp) {
    updateTimestamp = false;
    AddParam("timestamp", static_cast<std::int32_t>(timestamp));
}

int HttpRequest::GetParamTimeStamp() const {
    for (const RequestParam& p : Params) {
        if (p.key != "timestamp")
            continue;
        // Leading digits count and the rest is ignored: "123abc" gives 123. Text without a leading
        // number, or a number too large for int, leaves 0.
        if (const auto* text = std::get_if<std::string>(&p.value)) {
            int value = 0;
            std::from_chars(text->data(), text->data() + text->size(), value);
            return value;
        }
        return std::visit(
            [](const auto& v) -> int {
                using T = std::decay_t<decltype(v)>;
                // Texts were handled above; the branch stays because the visitor must compile for
                // every alternative. An unset value gives 0.
                if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, std::string>)
                    return 0;
                else if constexpr (std::is_floating_point_v<T>)
                    return std::isfinite(v) ? static_cast<int>(std::trunc(v)) : 0;
                else
                    return static_cast<int>(v);
            },
            p.value);
    }
    return ServerNow();
}

// False makes the builder skip this one parameter and carry on with the rest. The builder argument
// only names the caller in the log.
bool HttpRequest::Usable(const RequestParam& p, const char* builder) const {
    if (p.key.empty()) {
        DebugLog::LogError(std::string("HttpRequest ") + builder + " 错误 api=" + api + " error:Key=null");
        return false;
    }
    if (!HasValue(p.value)) {
        DebugLog::LogError(std::string("HttpRequest ") + builder + " 错误 api=" + api + " error:Value=null");
        return false;
    }
    return true;
}

// With b="2", a="1" and a key K the signed text is "a=1&b=2K": no separator stands before the key.
void HttpRequest::GenSignature() {
    SortParams(Params);
    std::string text;
    text.reserve(256);
    bool first = true;
    for (const RequestParam& p : Params) {
        // What the body builders leave out is left out of the signed text too, so the server
        // signs exactly the pairs it receives.
        if (p.key == "file" || p.key.empty() || !HasValue(p.value))
            continue;
        // The flag changes only once a pair has passed the filter, so skipped leading parameters
        // leave no stray "&".
        if (!first)
            text += '&';
        first = false;
        text += p.key;
        text += '=';
        std::string value = ParamText(p.value);
        // Works on the local copy; the stored parameter keeps its "&".
        if (isGet && p.key.find("picture") != std::string::npos)
            ReplaceAmpersands(value);
        text += value;
    }
    text += AuthKey();
    signatured.clear();
    AppendLowerHex(signatured, Digest::Hash(text));
    // The text is moved only after the digest has been taken from it.
    signature = std::move(text);
    if (needLog > 0)
        DebugLog::Log(DebugLog::HttpRequest + "【Request " + api + "】" + DebugLog::End);
}

// The timestamp must be the number written into the envelope, or the digest would cover a
// different pair. For "abc" and 100 the text is "encrypted=abc&timestamp=100" followed by the key.
std::string HttpRequest::GenEncryptSignature(std::string_view encrypted, int timestamp) {
    std::string text;
    text.reserve(encrypted.size() + 64);
    text += "encrypted=";
    text += encrypted;
    text += "&timestamp=";
    text += std::to_string(timestamp);
    text += AuthKey();
    encryptSignatured.clear();
    AppendLowerHex(encryptSignatured, Digest::Hash(text));
    encryptSignature = std::move(text);
    if (needLog > 0)
        DebugLog::Log(DebugLog::HttpRequest + "【Request " + api + "】EncryptSignature");
    return encryptSignatured;
}

void HttpRequest::SetFormFields(platform::HttpRequest& outgoing) {
    AutoTimestampParam();
    for (const RequestParam& p : Params) {
        if (!Usable(p, "WWWForm"))
            continue;
        platform::HttpFormField field;
        field.name = p.key;
        field.value = ParamText(p.value);
        outgoing.fields.push_back(std::move(field));
    }
    // The file travels outside Params, so it never reaches the signed text. Its presence, even
    // with no bytes, switches the request to multipart.
    if (fileData) {
        platform::HttpFormField file;
        file.name = "file";
        file.value.assign(fileData->begin(), fileData->end());
        file.binary = true;
        file.fileName = "file";
        outgoing.fields.push_back(std::move(file));
        outgoing.multipart = true;
    }
    // Signing comes after the loop, so on a first build the fields keep the order in which they
    // were added.
    GenSignature();
    platform::HttpFormField signatureField;
    signatureField.name = SignatureName;
    signatureField.value = signatured;
    outgoing.fields.push_back(std::move(signatureField));
}

std::string HttpRequest::GenPostJsonData() {
    AutoTimestampParam();
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    for (const RequestParam& p : Params) {
        if (!Usable(p, "GenPostData"))
            continue;
        body[p.key] = ParamText(p.value); // every value as a text, numbers too
    }
    GenSignature();
    body[SignatureName] = signatured;
    // Invalid UTF-8 in a value is replaced with the substitute character; the default handler
    // would throw.
    return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string HttpRequest::GenEncryptedPostData() {
    const FunctionDefine* settings = Settings();
    // Must come before the stamp is read: building the body adds a missing timestamp, so the
    // envelope and the body inside it carry the same second.
    const std::string json = GenPostJsonData();
    const std::string encrypted = HelperFuncs::ZipCompress(
        AESUtils::AESEncrypt(settings ? settings->messageEncryptKey : std::string(), json));
    const int timestamp = GetParamTimeStamp();
    const std::string digest = GenEncryptSignature(encrypted, timestamp);
    // The encrypted text is Base64 and the digest hex: nothing in them needs escaping.
    std::string envelope;
    // The fixed text takes 44 characters, the digest 40 and a present-day timestamp 10, so 94 of
    // the 96 spare ones are used.
    envelope.reserve(encrypted.size() + 96);
    envelope += "{\"encrypted\":\"";
    envelope += encrypted;
    envelope += "\",\"timestamp\":";
    envelope += std::to_string(timestamp);
    envelope += ",\"signature\":\"";
    envelope += digest;
    envelope += "\"}";
    return envelope;
}

std::string HttpRequest::GenGetParams() {
    AutoTimestampParam();
    // Signing first sorts the list, so the query lists its pairs in signed order. The digest is
    // taken before percent-encoding: a blank is signed as a blank and sent encoded.
    GenSignature();
    std::string query = "signature=" + signatured;
    for (const RequestParam& p : Params) {
        if (p.key.empty() || !HasValue(p.value))
            continue;
        query += '&';
        query += p.key;
        query += '=';
        // Every value is percent-encoded ("&" becomes "%26" with the rest), so a blank, "#", "+",
        // "?" or "=" in a value cannot end it early or add a parameter.
        query += platform::UrlEncode(ParamText(p.value));
    }
    return query;
}

std::string HttpRequest::Hash(std::string_view text) {
    return Digest::Hash(text);
}

// With doWithNoToken off, the call returns silently and no callback runs.
void HttpRequest::Post() {
    if (!doWithNoToken)
        return;
    // The lock yields null when no shared_ptr owns the record. The dispatcher needs shared
    // ownership, since the exchange outlives this call.
    std::shared_ptr<HttpRequest> self = weak_from_this().lock();
    if (!self) {
        DebugLog::LogError("HttpRequest api=" + api +
                           ": a request must be made with std::make_shared to be sent");
        return;
    }
    HttpManager::Post(self);
}

void HttpRequest::Get() {
    // Set before any signing, because GenSignature treats "picture" values differently for a GET;
    // it stays set even when the next test returns.
    isGet = true;
    if (!doWithNoToken)
        return;
    std::shared_ptr<HttpRequest> self = weak_from_this().lock();
    if (!self) {
        DebugLog::LogError("HttpRequest api=" + api +
                           ": a request must be made with std::make_shared to be sent");
        return;
    }
    HttpManager::Get(self);
}

} // namespace NetWork
