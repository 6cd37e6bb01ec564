#include "platform/chromium/address_for_log.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

std::string LowerScheme(std::string_view address) {
    std::size_t colon = address.find(':');
    if (colon == std::string_view::npos)
        return {};
    std::string scheme(address.substr(0, colon));
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

} // namespace

std::string AddressForLog(std::string_view address) {
    const std::string scheme = LowerScheme(address);
    if (scheme == "data" || scheme == "javascript" || scheme == "blob")
        return scheme + ": (" + std::to_string(address.size()) + " characters)";
    std::string_view kept = address.substr(0, std::min(address.find('?'), address.find('#')));
    // A user name and password before the host ("https://user:pass@host/") go too.
    std::size_t hostStart = kept.find("://");
    if (hostStart != std::string_view::npos) {
        hostStart += 3;
        std::size_t hostEnd = kept.find('/', hostStart);
        std::string_view authority = kept.substr(
            hostStart, hostEnd == std::string_view::npos ? std::string_view::npos : hostEnd - hostStart);
        std::size_t at = authority.rfind('@');
        if (at != std::string_view::npos)
            return std::string(kept.substr(0, hostStart)) + std::string(kept.substr(hostStart + at + 1));
    }
    return std::string(kept);
}

} // namespace platform
