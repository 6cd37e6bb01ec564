// The clipboard of the browser build. A page may write the system clipboard after a tap
// (navigator.clipboard.writeText) but reads it only asynchronously and with the player's leave.
// A paste from the settings screen asks for it (navigator.clipboard.readText, from the player's
// tap): the browser may ask the player, and answers later; the text waits here until Poll hands
// it over. Should the browser refuse, the page's latest known text stands in, as it does for the
// game's immediate reads: what the game copied, or what the player pasted into the page (Ctrl+V,
// or a long press and "Paste"); with none, the refusal says how to paste instead.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include "platform/clipboard.h"
#include "platform/log.h"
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

// The page's answer to a read: the text's bytes into room the game gives (kt_clipboard_room),
// then kt_clipboard_answer with whether there is a text and, if not or if it is the stand-in, why.
// clang-format off
EM_JS(void, kt_clipboard_read_later, (int id), {
    const answer = (text, why) => {
        if (typeof text === "string") {
            const bytes = new TextEncoder().encode(text);
            const at = _kt_clipboard_room(id, bytes.length);
            if (at)
                HEAPU8.set(bytes, at);
        }
        withStackSave(() => _kt_clipboard_answer(id, typeof text === "string" ? 1 : 0, stringToUTF8OnStack(why)));
    };
    const kept = (why) => answer(Module.ktClipboardText, why);
    if (!navigator.clipboard || !navigator.clipboard.readText) {
        kept("this browser gives pages no clipboard to read");
        return;
    }
    navigator.clipboard.readText().then((text) => answer(text, ""),
                                        (e) => kept(String((e && e.name) || e)));
});
// clang-format on

class BrowserClipboard;
BrowserClipboard* g_clipboard = nullptr;

class BrowserClipboard final : public platform::Clipboard {
public:
    BrowserClipboard() {
        kt_clipboard_start();
        g_clipboard = this;
    }
    ~BrowserClipboard() override {
        if (g_clipboard == this)
            g_clipboard = nullptr;
    }

    void ReadText(TextDone done) override {
        const int id = nextId++;
        reads[id].done = std::move(done);
        kt_clipboard_read_later(id);
    }

    void Poll() override {
        auto now = std::move(ready);
        ready.clear();
        for (auto& answer : now)
            if (answer.done)
                answer.done(answer.text, answer.why);
    }

    char* Room(int id, int size) {
        auto it = reads.find(id);
        if (it == reads.end() || size < 0)
            return nullptr;
        it->second.text = std::string(static_cast<std::size_t>(size), '\0');
        return it->second.text->data();
    }

    void Answer(int id, bool hasText, const std::string& refusal) {
        auto it = reads.find(id);
        if (it == reads.end())
            return;
        Read read = std::move(it->second);
        reads.erase(it);
        if (!hasText)
            read.text.reset();
        if (!refusal.empty())
            platform::LogLine(platform::LogLevel::Warning,
                              "clipboard: the browser did not let the page read the clipboard (" + refusal +
                                  (hasText ? "); the page's own latest text is pasted instead" : ")"));
        if (!read.text) {
            read.why = refusal.empty()
                           ? "nothing was copied or pasted into this page yet"
                           : "the browser did not let the game read the clipboard. Allow it, or paste "
                             "the save into the page (Ctrl+V, or a long press and Paste), then tap "
                             "Paste save again";
        } else if (read.text->empty()) {
            read.text.reset();
            read.why = "the clipboard holds no text";
        }
        ready.push_back(std::move(read));
    }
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

private:
    struct Read {
        TextDone done;
        std::optional<std::string> text;
        std::string why;
    };
    std::map<int, Read> reads;
    std::vector<Read> ready;
    int nextId = 1;
};

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* kt_clipboard_room(int id, int size) {
    return g_clipboard ? g_clipboard->Room(id, size) : nullptr;
}

EMSCRIPTEN_KEEPALIVE void kt_clipboard_answer(int id, int hasText, const char* refusal) {
    if (g_clipboard)
        g_clipboard->Answer(id, hasText != 0, refusal ? refusal : "");
}

} // extern "C"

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
