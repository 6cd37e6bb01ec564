// The clipboard of the browser build. A page may write the system clipboard after a tap
// (navigator.clipboard.writeText) but reads it only asynchronously and with the player's leave,
// while the game asks for the text at once. So the page keeps the latest text it knows of: what
// the game copied, or what the player pasted into the page (Ctrl+V, or a long press and "Paste").
#include <emscripten/emscripten.h>

#include <cstdlib>

#include "platform/clipboard.h"
#include "platform/web/web_platform.h"

namespace {

// clang-format off
EM_JS(void, kt_clipboard_start, (), {
    if (Module.ktClipboardStarted)
        return;
    Module.ktClipboardStarted = true;
    document.addEventListener("paste", (e) => {
        const text = e.clipboardData && e.clipboardData.getData("text/plain");
        if (text)
            Module.ktClipboardText = text;
    });
});
// clang-format on

// clang-format off
EM_JS(int, kt_clipboard_write, (const char* text), {
    const value = UTF8ToString(text);
    Module.ktClipboardText = value;
    if (!navigator.clipboard || !navigator.clipboard.writeText)
        return 0;
    navigator.clipboard.writeText(value).catch(() => {});
    return 1;
});
// clang-format on

// clang-format off
EM_JS(char*, kt_clipboard_read, (), {
    const text = Module.ktClipboardText;
    return typeof text === "string" ? stringToNewUTF8(text) : 0;
});
// clang-format on

class BrowserClipboard final : public platform::Clipboard {
public:
    BrowserClipboard() { kt_clipboard_start(); }
    bool SetText(const std::string& text, std::string* error) override {
        if (kt_clipboard_write(text.c_str()) == 0 && error)
            *error = "the browser gives this page no clipboard; the text is kept for this page only";
        return true;
    }
    std::optional<std::string> GetText(std::string* error) override {
        char* text = kt_clipboard_read();
        if (!text) {
            if (error)
                *error = "nothing was copied or pasted into this page yet";
            return std::nullopt;
        }
        std::string out = text;
        std::free(text);
        return out;
    }
};

} // namespace

namespace platform {

std::unique_ptr<Clipboard> MakeBrowserClipboard() {
    return std::make_unique<BrowserClipboard>();
}

// clang-format off
EM_JS(char*, kt_page_origin, (), { return stringToNewUTF8(window.location.origin); });
// clang-format on

std::string PageOrigin() {
    char* text = kt_page_origin();
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

} // namespace platform
