// Files in the browser build. A page cannot write where it likes or read a file it was not given:
// a file is handed over as a download (the bytes in a Blob, an <a download> clicked from the
// page), and a file to open comes from the page's own chooser (an <input type=file>, which the
// browser opens only inside the player's tap; the game's button is that tap, handled within the
// same moment). The chosen file is read by the browser, off the frame; its bytes wait here until
// Poll hands them over. A file larger than the ask's bound is refused by its size, before a byte
// of it is read.
#include <emscripten/emscripten.h>

#include <map>
#include <vector>

#include "platform/bounded_file.h"
#include "platform/file_transfer.h"
#include "platform/log.h"
#include "platform/web/web_platform.h"

namespace {

// What the page tells of an open, as kt_file_opened's outcome.
enum PageOutcome { kRead = 0, kClosed = 1, kFailed = 2, kTooLarge = 3 };

class BrowserFileTransfer;
BrowserFileTransfer* g_transfer = nullptr;

// clang-format off
EM_JS(int, kt_file_offer, (const char* nameText, const char* typeText, const char* bytes, int size), {
    try {
        const name = UTF8ToString(nameText);
        const blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type: UTF8ToString(typeText)});
        const url = URL.createObjectURL(blob);
        const a = document.createElement("a");
        a.href = url;
        a.download = name;
        a.style.display = "none";
        document.body.appendChild(a);
        a.click();
        a.remove();
        // The download has the Blob's bytes once it starts; its address is let go well after that.
        setTimeout(() => URL.revokeObjectURL(url), 60000);
        return 1;
    } catch (e) {
        console.error("kitchen-tower: the download did not start: " + e);
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(void, kt_file_open, (int id, const char* acceptText, double maxBytes), {
    // An older chooser's answer no longer matters: the game has ended that ask.
    if (Module.ktFileInput)
        Module.ktFileInput.remove();
    const input = document.createElement("input");
    input.type = "file";
    input.accept = UTF8ToString(acceptText);
    input.style.display = "none";
    document.body.appendChild(input);
    Module.ktFileInput = input;
    let answered = false;
    const answer = (outcome, name, error, bytes, size) => {
        if (answered)
            return;
        answered = true;
        input.remove();
        if (Module.ktFileInput === input)
            Module.ktFileInput = null;
        if (bytes) {
            const at = _kt_file_buffer(id, bytes.length);
            if (at)
                HEAPU8.set(bytes, at);
        }
        withStackSave(() => _kt_file_opened(id, outcome, stringToUTF8OnStack(name), stringToUTF8OnStack(error), size));
    };
    input.addEventListener("cancel", () => answer(1, "", "", null, 0));
    input.addEventListener("change", () => {
        const file = input.files && input.files[0];
        if (!file) {
            answer(1, "", "", null, 0);
            return;
        }
        if (file.size > maxBytes) {
            answer(3, file.name, "", null, file.size);
            return;
        }
        file.arrayBuffer().then((buffer) => answer(0, file.name, "", new Uint8Array(buffer), buffer.byteLength),
                                (e) => answer(2, file.name, String(e && e.message || e), null, 0));
    });
    input.click();
});
// clang-format on

class BrowserFileTransfer final : public platform::FileTransfer {
public:
    BrowserFileTransfer() { g_transfer = this; }
    ~BrowserFileTransfer() override {
        if (g_transfer == this)
            g_transfer = nullptr;
    }

    bool Offer(const std::string& name, const std::string& type, std::string bytes, Done done,
               std::string* error) override {
        if (!kt_file_offer(name.c_str(), type.c_str(), bytes.data(), static_cast<int>(bytes.size()))) {
            if (error)
                *error = "the browser would not start the download";
            return false;
        }
        platform::LogLine(platform::LogLevel::Plain, "file transfer: " + std::to_string(bytes.size()) +
                                                         " bytes offered as the download " + name);
        platform::FileTransferResult r;
        r.outcome = platform::FileTransferResult::Outcome::Done;
        r.name = name;
        r.where = "your downloads";
        ready.emplace_back(std::move(done), std::move(r));
        return true;
    }

    bool Open(const std::string& accept, std::size_t maxBytes, Done done, std::string* /*error*/) override {
        // Only one chooser at a time: the one open before ends as a cancel.
        while (!asks.empty())
            Finish(asks.begin()->first, Outcome(platform::FileTransferResult::Outcome::Cancelled));
        const int id = nextId++;
        asks[id] = Ask{std::move(done), maxBytes, {}};
        kt_file_open(id, accept.c_str(), static_cast<double>(maxBytes));
        return true;
    }

    void Poll() override {
        auto now = std::move(ready);
        ready.clear();
        for (auto& [done, result] : now)
            if (done)
                done(result);
    }

    // The page's room for a chosen file's bytes; null when the ask is over or the file too large.
    char* Buffer(int id, int size) {
        auto it = asks.find(id);
        if (it == asks.end() || size < 0 || static_cast<std::size_t>(size) > it->second.maxBytes)
            return nullptr;
        it->second.bytes.assign(static_cast<std::size_t>(size), '\0');
        return it->second.bytes.data();
    }

    void Opened(int id, int outcome, const std::string& name, const std::string& error, double size) {
        auto it = asks.find(id);
        if (it == asks.end())
            return;
        using O = platform::FileTransferResult::Outcome;
        platform::FileTransferResult r;
        r.name = name;
        switch (outcome) {
        case kRead:
            if (it->second.bytes.size() != static_cast<std::size_t>(size)) {
                r.error = "cannot read " + name + ": it changed while it was read";
                break;
            }
            r.outcome = O::Done;
            r.bytes = std::move(it->second.bytes);
            break;
        case kClosed:
            r.outcome = O::Cancelled;
            break;
        case kTooLarge:
            r.error = "cannot read " + name + ": " +
                      platform::TooLargeText(static_cast<unsigned long long>(size), it->second.maxBytes);
            break;
        default:
            r.error = "cannot read " + name + ": " + error;
            platform::LogLine(platform::LogLevel::Warning,
                              "file transfer: the browser did not read " + name + ": " + error);
            break;
        }
        Finish(id, std::move(r));
    }

private:
    struct Ask {
        Done done;
        std::size_t maxBytes = 0;
        std::string bytes;
    };

    static platform::FileTransferResult Outcome(platform::FileTransferResult::Outcome outcome) {
        platform::FileTransferResult r;
        r.outcome = outcome;
        return r;
    }

    void Finish(int id, platform::FileTransferResult result) {
        auto it = asks.find(id);
        if (it == asks.end())
            return;
        ready.emplace_back(std::move(it->second.done), std::move(result));
        asks.erase(it);
    }

    std::map<int, Ask> asks;
    std::vector<std::pair<Done, platform::FileTransferResult>> ready;
    int nextId = 1;
};

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* kt_file_buffer(int id, int size) {
    return g_transfer ? g_transfer->Buffer(id, size) : nullptr;
}

EMSCRIPTEN_KEEPALIVE void kt_file_opened(int id, int outcome, const char* name, const char* error,
                                         double size) {
    if (g_transfer)
        g_transfer->Opened(id, outcome, name ? name : "", error ? error : "", size);
}

} // extern "C"

namespace platform {

std::unique_ptr<FileTransfer> MakeBrowserFileTransfer() {
    return std::make_unique<BrowserFileTransfer>();
}

} // namespace platform
