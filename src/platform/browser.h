#pragma once
// Opening an address in the system browser or mail app. The default opener starts `xdg-open`
// with the address as its one argument (never through a shell) and does not wait for it. Only
// http, https and mailto addresses are opened; anything else is refused and logged, so a
// setting cannot be turned into a command-line option or a local file.
#include <functional>
#include <string>
#include <vector>

namespace platform {

// True when the address was handed to the opener.
bool OpenUrl(const std::string& url);

// True for the addresses OpenUrl passes on: http://, https:// or mailto: followed by at least
// one character, with no control characters or spaces.
bool IsOpenableUrl(const std::string& url);

// Replaces the opener (null restores xdg-open). The opener only sees addresses that passed the
// check above.
using UrlOpener = std::function<bool(const std::string& url)>;
void SetUrlOpener(UrlOpener opener);

// For tests: while it lives, addresses are recorded instead of opened.
class RecordingBrowser {
public:
    RecordingBrowser();
    ~RecordingBrowser();
    RecordingBrowser(const RecordingBrowser&) = delete;
    RecordingBrowser& operator=(const RecordingBrowser&) = delete;
    std::vector<std::string> opened;
};

} // namespace platform
