// Opening an address from the page: a new tab (mail addresses go to the phone's mail app).
#include <emscripten/emscripten.h>

#include "platform/log.h"
#include "platform/system_open.h"

namespace {

// clang-format off
EM_JS(int, kt_open_address, (const char* text), {
    const url = UTF8ToString(text);
    if (url.startsWith("mailto:")) {
        window.location.href = url;
        return 1;
    }
    return window.open(url, "_blank", "noopener") ? 1 : 0;
});
// clang-format on

} // namespace

namespace platform {

bool SystemOpenUrl(const std::string& url) {
    if (kt_open_address(url.c_str()) != 0)
        return true;
    LogLine(LogLevel::Warning, "OpenUrl: the browser would not open a tab (a pop-up blocker?)");
    return false;
}

} // namespace platform
