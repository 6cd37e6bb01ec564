#include "platform/browser.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/log.h"

extern char** environ;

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

bool SpawnXdgOpen(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        LogLine(LogLevel::Warning,
                std::string("OpenUrl: xdg-open could not be started: ") + std::strerror(rc));
        return false;
    }
    // Reap it when it ends, so no zombie is left behind; the game does not wait for it.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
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
    if (url.size() <= schemeLength)
        return false;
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
    if (g_recorder) {
        g_recorder->opened.push_back(url);
        return true;
    }
    if (Opener())
        return Opener()(url);
    return SpawnXdgOpen(url);
}

void SetUrlOpener(UrlOpener opener) {
    Opener() = std::move(opener);
}

RecordingBrowser::RecordingBrowser() {
    g_recorder = this;
}

RecordingBrowser::~RecordingBrowser() {
    if (g_recorder == this)
        g_recorder = nullptr;
}

} // namespace platform
