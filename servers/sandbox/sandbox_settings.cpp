/*
 * Loads the sandbox settings from a JSON file and checks them before anyone uses them.
 * LoadSandboxSettings fills the text fields, then checks the key lengths and takes the port from
 * the payment-centre address. The first fault found ends the load with an exception, so a caller
 * never gets half-filled settings.
 */
#include "sandbox_settings.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

std::string RequireText(const nlohmann::json& doc, const std::string& path, const char* field) {
    auto it = doc.find(field);
    if (it == doc.end() || !it->is_string() || it->get<std::string>().empty())
        throw std::runtime_error(path + ": field \"" + field + "\" must be a non-empty text");
    return it->get<std::string>();
}

// AES takes keys of just these three sizes. The count is in bytes, not characters, and the message
// gives the length without the key itself.
void RequireAesKeySize(const std::string& path, const char* field, const std::string& key) {
    if (key.size() != 16 && key.size() != 24 && key.size() != 32)
        throw std::runtime_error(path + ": field \"" + field + "\" must be 16, 24 or 32 bytes long (it is " +
                                 std::to_string(key.size()) + ")");
}

} // namespace

int PortOfUrl(const std::string& url) {
    const std::string scheme = "http://";
    if (url.rfind(scheme, 0) != 0)
        return -1;
    std::size_t hostEnd = url.find('/', scheme.size());
    std::string authority =
        url.substr(scheme.size(), hostEnd == std::string::npos ? std::string::npos : hostEnd - scheme.size());
    // The last colon is the one before the port: [::1]:80 gives 80, while a bare [::1] leaves
    // "1]", which fails the digit test below.
    std::size_t colon = authority.rfind(':');
    if (colon == std::string::npos || colon + 1 == authority.size())
        return -1;
    int port = 0;
    for (std::size_t i = colon + 1; i < authority.size(); ++i) {
        if (authority[i] < '0' || authority[i] > '9')
            return -1;
        port = port * 10 + (authority[i] - '0');
        // Checked after each digit, so a long run of digits is refused before port can overflow an
        // int.
        if (port > 65535)
            return -1;
    }
    return port;
}

SandboxSettings LoadSandboxSettings(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path + ": cannot open the settings file");
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions switched off, broken JSON comes back as a discarded value, and the error
    // below can name the file.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        throw std::runtime_error(path + ": not a JSON object");

    SandboxSettings s;
    s.payCenterUrl = RequireText(doc, path, "payCenterUrl");
    s.timeServerUrl = RequireText(doc, path, "timeServerUrl");
    s.payCenterAppKey = RequireText(doc, path, "payCenterAppKey");
    s.payCenterAppSecret = RequireText(doc, path, "payCenterAppSecret");
    s.messageEncryptKey = RequireText(doc, path, "messageEncryptKey");
    s.authKey = RequireText(doc, path, "authKey");
    s.buildCode = RequireText(doc, path, "buildCode");
    RequireAesKeySize(path, "payCenterAppSecret", s.payCenterAppSecret);
    RequireAesKeySize(path, "messageEncryptKey", s.messageEncryptKey);
    s.port = PortOfUrl(s.payCenterUrl);
    if (s.port < 0)
        throw std::runtime_error(path + ": field \"payCenterUrl\" must have the form http://127.0.0.1:PORT");
    return s;
}
