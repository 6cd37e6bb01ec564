// The preference store of the browser build: the desktop's SQLite store, on a folder of the
// page's memory that is copied to IndexedDB. SQLite writes into memory (fast, on the game thread);
// after each write the folder's files are handed to IndexedDB in one transaction, which the browser
// writes off the frame. The transaction is made at once, inside the call that wrote: a save made
// as the tab goes away (the pause notice of a reload or a closed tab) is on its way before the
// page is. The copy is whole files, the database and its write-ahead log together, taken at one
// moment, so what IndexedDB holds is always a store SQLite can open. A page cannot run a second
// connection on a thread of its own, so the store offers none.
#include <emscripten/emscripten.h>

#include <memory>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/web/web_platform.h"

namespace {

std::function<void(bool, const std::string&)> g_mounted;

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void kt_save_folder_mounted(int failed, const char* why) {
    auto done = std::move(g_mounted);
    g_mounted = nullptr;
    if (done)
        done(failed == 0, why ? why : "");
}

EMSCRIPTEN_KEEPALIVE void kt_save_folder_flushed(int failed, const char* why) {
    if (failed)
        platform::LogLine(platform::LogLevel::Warning,
                          std::string("preference store: the browser did not keep the save: ") + why);
}

} // extern "C"

// The folder's files live in the database "KitchenTower", store "files", one record per file
// (its path the key, its bytes the value), with the number of the copy; the same copy, numbered,
// goes into localStorage at once (the store is small), and the start takes the newer of the two.
// Module.ktSaveFlushes counts the copies IndexedDB finished, so a page (or a test) can wait for one.
// clang-format off
EM_JS(void, kt_mount_save_folder, (const char* folderText), {
    const folder = UTF8ToString(folderText);
    Module.ktSaveFlushes = 0;
    Module.ktSaveFolder = folder;
    const done = (error) => withStackSave(() => _kt_save_folder_mounted(error ? 1 : 0, stringToUTF8OnStack(error ? String(error) : "")));
    try {
        FS.mkdirTree(folder);
    } catch (e) {
        done(e);
        return;
    }
    if (typeof indexedDB === "undefined") {
        done("this browser has no IndexedDB");
        return;
    }
    const open = indexedDB.open("KitchenTower", 1);
    open.onupgradeneeded = () => open.result.createObjectStore("files");
    open.onerror = () => done(open.error || "IndexedDB would not open");
    open.onsuccess = () => {
        const db = open.result;
        Module.ktSaveDb = db;
        const store = db.transaction("files", "readonly").objectStore("files");
        const keys = store.getAllKeys();
        const values = store.getAll();
        values.onerror = () => done(values.error);
        values.onsuccess = () => {
            let seq = 0;
            const files = {};
            keys.result.forEach((key, i) => {
                if (String(key).startsWith(folder + "/"))
                    files[key] = new Uint8Array(values.result[i]);
                else if (key === "#seq:" + folder)
                    seq = values.result[i];
            });
            // The page's own copy is newer when the tab went away before IndexedDB took the last one.
            let kept = null;
            try {
                kept = JSON.parse(localStorage.getItem("KitchenTower:" + folder) || "null");
            } catch (e) {
                kept = null;
            }
            if (kept && kept.seq > seq) {
                seq = kept.seq;
                for (const path in files)
                    delete files[path];
                for (const path in kept.files)
                    files[path] = Uint8Array.from(atob(kept.files[path]), (c) => c.charCodeAt(0));
            }
            Module.ktSaveSeq = seq;
            for (const path in files)
                FS.writeFile(path, files[path]);
            done(null);
        };
    };
});
// clang-format on

// clang-format off
EM_JS(void, kt_flush_save_folder, (), {
    const db = Module.ktSaveDb;
    const folder = Module.ktSaveFolder;
    if (!db)
        return;
    const files = {};
    for (const name of FS.readdir(folder)) {
        if (name === "." || name === "..")
            continue;
        const path = folder + "/" + name;
        if (FS.isFile(FS.stat(path).mode))
            files[path] = FS.readFile(path);
    }
    const seq = (Module.ktSaveSeq || 0) + 1;
    Module.ktSaveSeq = seq;
    // A copy the browser keeps at once, as the call returns: a transaction still running when the
    // tab is reloaded or closed is dropped with the page, this is not.
    try {
        const packed = {};
        for (const path in files) {
            let text = "";
            for (let i = 0; i < files[path].length; i += 0x8000)
                text += String.fromCharCode.apply(null, files[path].subarray(i, i + 0x8000));
            packed[path] = btoa(text);
        }
        localStorage.setItem("KitchenTower:" + folder, JSON.stringify({seq : seq, files : packed}));
    } catch (e) {
        console.warn("preference store: no copy in localStorage (" + e + "); IndexedDB alone keeps the save");
    }
    let tx;
    try {
        tx = db.transaction("files", "readwrite", {durability: "strict"});
    } catch (e) {
        withStackSave(() => _kt_save_folder_flushed(1, stringToUTF8OnStack(String(e))));
        return;
    }
    const store = tx.objectStore("files");
    const keys = store.getAllKeys();
    keys.onsuccess = () => {
        for (const key of keys.result)
            if (String(key).startsWith(folder + "/") && !(key in files))
                store.delete(key); // a journal SQLite has since removed
    };
    for (const path in files)
        store.put(files[path].slice().buffer, path);
    store.put(seq, "#seq:" + folder);
    tx.oncomplete = () => {
        Module.ktSaveFlushes = (Module.ktSaveFlushes || 0) + 1;
        withStackSave(() => _kt_save_folder_flushed(0, stringToUTF8OnStack("")));
    };
    tx.onerror = () => withStackSave(() => _kt_save_folder_flushed(1, stringToUTF8OnStack(String(tx.error))));
});
// clang-format on

namespace {

// clang-format off
EM_JS(void, kt_note_save_ms, (double ms), {
    Module.ktLongestSaveMs = Math.max(Module.ktLongestSaveMs || 0, ms);
});
// clang-format on

// A transaction of its own for every write: IndexedDB keeps them in order, so the last one holds.
void RequestFlush() {
    kt_flush_save_folder();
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
        // The figures want what a save costs the frame: the write into memory and the hand-over.
        const double start = emscripten_get_now();
        const bool wrote = Flushed(store->SetString(key, value));
        kt_note_save_ms(emscripten_get_now() - start);
        return wrote;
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
