/*
 * Reads the settings text, checks it field by field and returns a filled ServiceSettings, or
 * raises at the first fault, so a caller never gets a half-filled one. LoadServiceSettings only
 * fetches the text and leaves the checks to ParseServiceSettings. The helpers Text, Flag and
 * AesKey each look up a required field and check its type, reporting through Fail.
 */
#include "net/service_settings.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "foundation/json_helper.h"

namespace {

using Json = nlohmann::json;

// Marked noreturn because the helpers go on to use the iterator after their checks and rely on
// this call not coming back.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw std::runtime_error(path + ": " + what);
}

// An empty text passes; a field that must not be empty needs its own check, as payCenterUrl has.
std::string Text(const Json& doc, const std::string& path, const char* field) {
    const auto it = doc.find(field);
    if (it == doc.end())
        Fail(path, std::string("the field \"") + field + "\" is missing");
    if (!it->is_string())
        Fail(path, std::string("the field \"") + field + "\" must be a text");
    return it->get<std::string>();
}

bool Flag(const Json& doc, const std::string& path, const char* field) {
    const auto it = doc.find(field);
    if (it == doc.end())
        Fail(path, std::string("the field \"") + field + "\" is missing");
    if (!it->is_boolean())
        Fail(path, std::string("the field \"") + field + "\" must be true or false");
    return it->get<bool>();
}

std::string AesKey(const Json& doc, const std::string& path, const char* field) {
    std::string key = Text(doc, path, field);
    // size() counts bytes, not characters, so a key with non-ASCII letters is longer than it
    // looks. The three lengths are those AES accepts.
    if (key.size() != 16 && key.size() != 24 && key.size() != 32)
        Fail(path, std::string("the field \"") + field + "\" must be 16, 24 or 32 bytes long");
    return key;
}

} // namespace

ServiceSettings LoadServiceSettings(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        Fail(path, "cannot be read");
    std::stringstream text;
    // An empty file adds nothing to the stream, and the parser then refuses the empty text as not
    // being JSON.
    text << in.rdbuf();
    return ParseServiceSettings(text.str(), path);
}

ServiceSettings ParseServiceSettings(const std::string& text, const std::string& path) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        Fail(path, "is not JSON: " + JsonParseProblem(e));
    }
    if (!doc.is_object())
        Fail(path, std::string("must be a JSON object, not ") + doc.type_name());

    ServiceSettings s;
    s.payCenterUrl = Text(doc, path, "payCenterUrl");
    // Strips all trailing slashes, so "base//" becomes "base". The empty check comes afterwards
    // because a value of "/" alone is empty only by then.
    while (!s.payCenterUrl.empty() && s.payCenterUrl.back() == '/')
        s.payCenterUrl.pop_back();
    if (s.payCenterUrl.empty())
        Fail(path, "the field \"payCenterUrl\" is empty");
    s.payCenterAppKey = Text(doc, path, "payCenterAppKey");
    s.payCenterAppSecret = AesKey(doc, path, "payCenterAppSecret");
    s.isOpenMessageEncrypt = Flag(doc, path, "isOpenMessageEncrypt");
    s.messageEncryptKey = AesKey(doc, path, "messageEncryptKey");
    s.authKey = Text(doc, path, "authKey");
    s.buildCode = Text(doc, path, "buildCode");
    s.isPayCenter = Flag(doc, path, "isPayCenter");
    s.serverEmail = Text(doc, path, "serverEmail");
    // The one optional field: when absent, the default of 8 MiB stays. A null or 2048.0 is present
    // but not an integer, so it is refused. The type test must come first, since reading a text as
    // a number would raise the library's own exception without the file's name.
    if (const auto it = doc.find("maxAnswerBytes"); it != doc.end()) {
        // A whole number of bytes from 1 KiB to 1 GiB.
        if (!it->is_number_integer() || it->get<std::int64_t>() < 1024 ||
            it->get<std::int64_t>() > (1ll << 30))
            Fail(path, "the field \"maxAnswerBytes\" must be a whole number from 1024 to 1073741824");
        s.maxAnswerBytes = it->get<std::size_t>();
    }
    return s;
}
