#pragma once
// Builds the calls of the two server clients straight from their wire rules, for the tests
// that talk to kt-sandbox (there is no game client to borrow them from, and there should not be:
// the sandbox has to agree with the rules, not with one implementation of them).
//
// Game server: parameters in insertion order, "timestamp" appended when missing; the signature
// is the lowercase SHA-1 hex of the parameters sorted by key as key=value joined by "&" ("file"
// left out; in a GET the values of keys containing "picture" with "&" as "%26"), followed by the
// signing key. Forms: a URL-encoded form with "signature" last; a GET whose query is
// "signature=S" then "&key=value" in sorted order with every value percent-encoded ("&" as "%26"
// among the rest); a raw JSON object of strings with "signature" last; or the envelope
// {"encrypted","timestamp","signature"} around that JSON, with
// encrypted = ZipCompress(AESEncrypt(envelope key, JSON)).
//
// Payment centre: parameters start with nonce, app_key, app_user_id; "timestamp" is set on
// sending; the signature is the lowercase MD5 hex of Base64(key) Base64(value) "&" for every
// parameter in key order, followed by the application secret.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/crypto/aes_utils.h"
#include "foundation/crypto/base64.h"
#include "foundation/crypto/digest.h"
#include "foundation/crypto/zip_compress.h"

namespace wire {

using Params = std::vector<std::pair<std::string, std::string>>;

struct Keys {
    std::string authKey;
    std::string envelopeKey;
    std::string appKey;
    std::string appSecret;
};

struct Call {
    std::string method = "POST";
    std::string target; // path and query
    std::string contentType;
    std::string body;
};

inline std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

inline std::string FormEncode(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

inline Params Sorted(Params p) {
    std::stable_sort(p.begin(), p.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return p;
}

inline void EnsureTimestamp(Params& p, std::int64_t timestamp) {
    for (auto& kv : p)
        if (kv.first == "timestamp")
            return;
    p.emplace_back("timestamp", std::to_string(timestamp));
}

// ---- game server ----

enum class GsForm { SignedForm, Get, RawJson, Envelope };

inline std::string GsSignedText(const Params& params, bool isGet, const std::string& authKey) {
    std::string text;
    for (const auto& [k, v] : Sorted(params)) {
        if (k == "file")
            continue;
        if (!text.empty())
            text += '&';
        text += k + "=" + (isGet && k.find("picture") != std::string::npos ? Replace(v, "&", "%26") : v);
    }
    return text + authKey;
}

inline std::string GsSignature(const Params& params, bool isGet, const std::string& authKey) {
    return Lower(Digest::Hash(GsSignedText(params, isGet, authKey)));
}

inline std::string GsJson(const Params& params, const std::string& signature) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const auto& [k, v] : params)
        doc[k] = v;
    doc["signature"] = signature;
    return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

inline Call GameServerCall(GsForm form, const std::string& api, Params params, std::int64_t timestamp,
                           const Keys& keys) {
    EnsureTimestamp(params, timestamp);
    Call call;
    std::string path = "/api/" + api;
    bool isGet = form == GsForm::Get;
    std::string signature = GsSignature(params, isGet, keys.authKey);
    switch (form) {
    case GsForm::SignedForm: {
        call.contentType = "application/x-www-form-urlencoded";
        for (const auto& [k, v] : params)
            call.body += (call.body.empty() ? "" : "&") + FormEncode(k) + "=" + FormEncode(v);
        call.body += (call.body.empty() ? "" : "&") + std::string("signature=") + signature;
        call.target = path;
        break;
    }
    case GsForm::Get: {
        call.method = "GET";
        call.target = path + "?signature=" + signature;
        for (const auto& [k, v] : Sorted(params))
            call.target += "&" + k + "=" + FormEncode(v);
        break;
    }
    case GsForm::RawJson:
        call.contentType = "application/json";
        call.body = GsJson(params, signature);
        call.target = path;
        break;
    case GsForm::Envelope: {
        std::string inner = GsJson(params, signature);
        std::string encrypted = HelperFuncs::ZipCompress(AESUtils::AESEncrypt(keys.envelopeKey, inner));
        std::string outerSig = Lower(Digest::Hash("encrypted=" + encrypted +
                                                  "&timestamp=" + std::to_string(timestamp) + keys.authKey));
        nlohmann::ordered_json doc = {
            {"encrypted", encrypted}, {"timestamp", timestamp}, {"signature", outerSig}};
        call.contentType = "application/json";
        call.body = doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        call.target = path;
        break;
    }
    }
    return call;
}

// ---- payment centre ----

enum class PcForm { Form, Get, Json };

struct PcParam {
    std::string key;
    nlohmann::ordered_json value; // typed, as the JSON body carries it
};

// The default text form of a value: texts as they are, flags as True/False, whole numbers in
// decimal, other numbers in the shortest form that reads back exactly (5, 4.99).
inline std::string DefaultText(const nlohmann::ordered_json& v) {
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_boolean())
        return v.get<bool>() ? "True" : "False";
    if (v.is_number_float()) {
        double d = v.get<double>();
        char buf[40];
        for (int precision = 1; precision <= 17; ++precision) {
            std::snprintf(buf, sizeof buf, "%.*g", precision, d);
            if (std::strtod(buf, nullptr) == d)
                break;
        }
        return buf;
    }
    return v.dump();
}

inline std::string PcSignedText(std::vector<PcParam> params, const std::string& secret) {
    std::stable_sort(params.begin(), params.end(),
                     [](const auto& a, const auto& b) { return a.key < b.key; });
    std::string text;
    for (const auto& p : params)
        text += Base64Encode(p.key) + Base64Encode(DefaultText(p.value)) + "&";
    return text + secret;
}

// A payment-centre request: the three leading parameters, then the caller's.
struct PcRequest {
    std::vector<PcParam> params;
    PcRequest(const std::string& nonce, const std::string& appKey, std::int64_t userId) {
        params.push_back({"nonce", nonce});
        params.push_back({"app_key", appKey});
        params.push_back({"app_user_id", userId});
    }
    PcRequest& Add(const std::string& key, nlohmann::ordered_json value) {
        params.push_back({key, std::move(value)});
        return *this;
    }
};

inline Call PayCenterCall(PcForm form, const std::string& api, PcRequest req, std::int64_t timestamp,
                          const Keys& keys) {
    bool found = false;
    for (auto& p : req.params)
        if (p.key == "timestamp") {
            p.value = timestamp;
            found = true;
        }
    if (!found)
        req.params.push_back({"timestamp", timestamp});
    std::string signature = Digest::GetMD5x2(PcSignedText(req.params, keys.appSecret));
    Call call;
    std::string path = "/api/v1/" + api;
    switch (form) {
    case PcForm::Form:
        call.contentType = "application/x-www-form-urlencoded";
        for (const auto& p : req.params)
            call.body +=
                (call.body.empty() ? "" : "&") + FormEncode(p.key) + "=" + FormEncode(DefaultText(p.value));
        call.body += "&signature=" + signature;
        call.target = path;
        break;
    case PcForm::Get: {
        call.method = "GET";
        call.target = path + "?signature=" + signature;
        auto sorted = req.params;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return a.key < b.key; });
        for (const auto& p : sorted)
            call.target += "&" + p.key + "=" + FormEncode(DefaultText(p.value));
        break;
    }
    case PcForm::Json: {
        nlohmann::ordered_json doc = nlohmann::ordered_json::object();
        for (const auto& p : req.params)
            doc[p.key] = p.value;
        doc["signature"] = signature;
        call.contentType = "application/json";
        call.body = doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        call.target = path;
        break;
    }
    }
    return call;
}

// Changes one hex digit of the call's (outermost) signature to another; false when the call has
// no signature there.
inline bool FlipSignatureDigit(Call& call, std::size_t digit) {
    for (std::string* text : {&call.target, &call.body}) {
        for (const char* marker : {"\"signature\":\"", "signature="}) {
            std::size_t at = text->find(marker);
            if (at == std::string::npos)
                continue;
            at += std::string(marker).size() + digit;
            if (at >= text->size() || !std::isxdigit(static_cast<unsigned char>((*text)[at])))
                return false;
            (*text)[at] = (*text)[at] == '0' ? '1' : '0';
            return true;
        }
    }
    return false;
}

} // namespace wire
