// The preference store of the browser build: the desktop's SQLite store, on a folder that the
// browser keeps in IndexedDB. SQLite writes into the page's memory (fast, on the game thread);
// after each write the folder is copied to IndexedDB by the browser, asynchronously, so a save
// never waits for the disk in a frame. A page cannot run a second connection on a thread of its
// own, so the store offers none (the game then writes on its own thread, which costs no wait here).
#include <emscripten/emscripten.h>

#include <memory>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/web/web_platform.h"

namespace {

std::function<void(bool, const std::string&)> g_mounted;
bool g_flushing = false;
bool g_flushOwed = false;

void StartFlush();

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void kt_save_folder_mounted(int failed, const char* why) {
    auto done = std::move(g_mounted);
    g_mounted = nullptr;
    if (done)
        done(failed == 0, why ? why : "");
}

EMSCRIPTEN_KEEPALIVE void kt_save_folder_flushed(int failed, const char* why) {
    g_flushing = false;
    if (failed)
        platform::LogLine(platform::LogLevel::Warning,
                          std::string("preference store: the browser did not keep the save: ") + why);
    if (g_flushOwed)
        StartFlush();
}

} // extern "C"

// The page counts finished copies in Module.ktSaveFlushes, so a page (or a test) can wait for one.
// clang-format off
EM_JS(void, kt_mount_save_folder, (const char* folderText), {
    const folder = UTF8ToString(folderText);
    Module.ktSaveFlushes = 0;
    try {
        FS.mkdirTree(folder);
        FS.mount(IDBFS, {}, folder);
    } catch (e) {
        withStackSave(() => _kt_save_folder_mounted(1, stringToUTF8OnStack(String(e))));
        return;
    }
    FS.syncfs(true, (err) => {
        withStackSave(() => _kt_save_folder_mounted(err ? 1 : 0, stringToUTF8OnStack(err ? String(err) : "")));
    });
});
// clang-format on

// clang-format off
EM_JS(void, kt_flush_save_folder, (), {
    FS.syncfs(false, (err) => {
        if (!err)
            Module.ktSaveFlushes = (Module.ktSaveFlushes || 0) + 1;
        withStackSave(() => _kt_save_folder_flushed(err ? 1 : 0, stringToUTF8OnStack(err ? String(err) : "")));
    });
});
// clang-format on

namespace {

void StartFlush() {
    g_flushOwed = false;
    g_flushing = true;
    kt_flush_save_folder();
}

void RequestFlush() {
    if (g_flushing)
        g_flushOwed = true;
    else
        StartFlush();
}

// The SQLite store, each write that went through followed by a copy to IndexedDB.
class BrowserPrefs final : public platform::Prefs {
public:
    explicit BrowserPrefs(std::unique_ptr<platform::Prefs> store) : store(std::move(store)) {}

    bool HasKey(const std::string& key) const override { return store->HasKey(key); }
    std::optional<std::string> GetString(const std::string& key) const override {
        return store->GetString(key);
    }
    std::optional<std::int64_t> GetInt(const std::string& key) const override { return store->GetInt(key); }
    bool SetString(const std::string& key, const std::string& value) override {
        return Flushed(store->SetString(key, value));
    }
    bool SetInt(const std::string& key, std::int64_t value) override {
        return Flushed(store->SetInt(key, value));
    }
    bool DeleteKey(const std::string& key) override { return Flushed(store->DeleteKey(key)); }
    bool CopyKey(const std::string& from, const std::string& to) override {
        return Flushed(store->CopyKey(from, to));
    }
    platform::PrefsError LastWriteError() const override { return store->LastWriteError(); }

private:
    static bool Flushed(bool wrote) {
        if (wrote)
            RequestFlush();
        return wrote;
    }
    std::unique_ptr<platform::Prefs> store;
};

} // namespace

namespace platform {

void MountSaveFolder(const std::string& folder, std::function<void(bool ok, const std::string& why)> done) {
    g_mounted = std::move(done);
    kt_mount_save_folder(folder.c_str());
}

std::unique_ptr<Prefs> OpenBrowserPrefs(const std::string& path) {
    return std::make_unique<BrowserPrefs>(OpenSqlitePrefs(path));
}

} // namespace platform
