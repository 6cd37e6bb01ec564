/*
 * Checks an address and hands it to one of three receivers: the living recorder, the opener that
 * was set, or the system's.
 */
#include "platform/browser.h"

#include <cctype>
#include <cstring>

#include "platform/log.h"
#include "platform/system_open.h"

namespace platform {

namespace {

bool StartsWith(const std::string& s, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    if (s.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}

RecordingBrowser* g_recorder = nullptr;

} // namespace

bool IsOpenableUrl(const std::string& url) {
    std::size_t schemeLength = 0;
    if (StartsWith(url, "https://"))
        schemeLength = 8;
    else if (StartsWith(url, "http://"))
        schemeLength = 7;
    else if (StartsWith(url, "mailto:"))
        schemeLength = 7;
    else
        return false;
    // The scheme alone is refused: "mailto:" has 7 characters and fails, "mailto:a" has 8 and
    // passes.
    if (url.size() <= schemeLength)
        return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return false;
    return true;
}

bool OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        LogLine(LogLevel::Warning, "OpenUrl: refused an address that is not http, https or mailto");
        return false;
    }
    // The recorder comes before a set opener, so nothing is opened while it lives.
    if (g_recorder) {
        g_recorder->opened.push_back(url);
        return true;
    }
    if (Opener())
        return Opener()(url);
    return SystemOpenUrl(url);
}

void SetUrlOpener(UrlOpener opener) {
    Opener() = std::move(opener);
}

RecordingBrowser::RecordingBrowser() {
    g_recorder = this;
}

RecordingBrowser::~RecordingBrowser() {
    // A newer recorder may have taken over, and it must stay in place.
    if (g_recorder == this)
        g_recorder = nullptr;
}

} // namespace platform
