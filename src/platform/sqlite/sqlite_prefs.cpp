#include "platform/log.h"
#include "platform/prefs.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace platform {

namespace {

// Resets a statement when the call that used it ends, so no read transaction stays open (it
// would hold back WAL checkpoints) and no bound value is kept alive.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt(stmt) {}
    ~StatementUse() {
        // No statement when the store could not be opened again after a failed write; every call
        // on it then fails without touching anything.
        if (!stmt)
            return;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt;
};

// A seam for the tests that kill the game between two writes: KT_STORE_KILL="N:before" ends the
// process with SIGKILL inside its Nth write, after the values are written and before the commit;
// "N:after" right after that commit. Unset, it costs one relaxed load per write.
class KillSeam {
public:
    static KillSeam& Get() {
        static KillSeam seam;
        return seam;
    }
    void BeforeCommit() { Reached(false); }
    void AfterCommit() { Reached(true); }
    // Counts a write; called once per write before BeforeCommit.
    void Count() {
        if (at > 0)
            ++writes;
    }

private:
    KillSeam() {
        const char* text = std::getenv("KT_STORE_KILL");
        if (!text)
            return;
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (n <= 0 || !end || *end != ':')
            return;
        after = std::string(end + 1) == "after";
        at = n;
    }
    void Reached(bool committed) {
        if (at > 0 && writes.load() == at && committed == after)
            std::raise(SIGKILL);
    }
    long at = 0;
    bool after = false;
    std::atomic<long> writes{0};
};

class SqlitePrefs final : public Prefs {
public:
    // With check, the file's pages are checked before it is used (once a run is enough: later
    // connections on the same file, from OpenAnother, skip it).
    explicit SqlitePrefs(std::string path, bool check = false) : path(std::move(path)), check(check) {
        try {
            Open();
        } catch (...) {
            Close();
            throw;
        }
    }
    ~SqlitePrefs() override { Close(); }
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    bool HasKey(const std::string& key) const override {
        StatementUse use(selectStmt);
        BindKey(selectStmt, key);
        return Step(selectStmt, "read", key) == SQLITE_ROW;
    }

    std::optional<std::string> GetString(const std::string& key) const override {
        StatementUse use(selectStmt);
        BindKey(selectStmt, key);
        if (Step(selectStmt, "read", key) != SQLITE_ROW || sqlite3_column_type(selectStmt, 0) != SQLITE_TEXT)
            return std::nullopt;
        // Ask for the text before its length: that order gives the byte count of the UTF-8 form.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(selectStmt, 0));
        const int size = sqlite3_column_bytes(selectStmt, 0);
        return std::string(text ? text : "", static_cast<std::size_t>(size));
    }

    std::optional<std::int64_t> GetInt(const std::string& key) const override {
        StatementUse use(selectStmt);
        BindKey(selectStmt, key);
        if (Step(selectStmt, "read", key) != SQLITE_ROW ||
            sqlite3_column_type(selectStmt, 0) != SQLITE_INTEGER)
            return std::nullopt;
        return static_cast<std::int64_t>(sqlite3_column_int64(selectStmt, 0));
    }

    // A single statement in autocommit mode is one transaction: with WAL and synchronous=FULL the
    // commit is on disk when the call returns, and a crash before that leaves the old value.
    bool SetString(const std::string& key, const std::string& value) override {
        if (!ReadyToWrite(key))
            return false;
        StatementUse use(upsertStmt);
        BindKey(upsertStmt, key);
        sqlite3_bind_text64(upsertStmt, 2, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
        return Wrote(Step(upsertStmt, "write", key));
    }

    // One transaction for them all; a failure rolls every one back.
    bool SetStrings(const std::vector<std::pair<std::string, std::string>>& texts) override {
        if (texts.empty())
            return true;
        if (!ReadyToWrite(texts.front().first))
            return false;
        KillSeam::Get().Count();
        int rc = Statement("BEGIN IMMEDIATE");
        for (std::size_t i = 0; rc == SQLITE_DONE && i < texts.size(); ++i) {
            const auto& [key, value] = texts[i];
            StatementUse use(upsertStmt);
            BindKey(upsertStmt, key);
            sqlite3_bind_text64(upsertStmt, 2, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
            rc = Step(upsertStmt, "write", key);
        }
        if (rc == SQLITE_DONE) {
            KillSeam::Get().BeforeCommit();
            rc = Statement("COMMIT");
        }
        if (rc != SQLITE_DONE) {
            const int failed = rc;
            const int systemErrno = sqlite3_system_errno(db);
            if (!sqlite3_get_autocommit(db))
                Statement("ROLLBACK");
            lastError = Classify(failed, systemErrno);
            return false;
        }
        lastError = PrefsError::None;
        KillSeam::Get().AfterCommit();
        return true;
    }

    bool SetInt(const std::string& key, std::int64_t value) override {
        if (!ReadyToWrite(key))
            return false;
        StatementUse use(upsertStmt);
        BindKey(upsertStmt, key);
        sqlite3_bind_int64(upsertStmt, 2, static_cast<sqlite3_int64>(value));
        return Wrote(Step(upsertStmt, "write", key));
    }

    // Inside the database, so a BLOB or a REAL goes across as it is.
    bool CopyKey(const std::string& from, const std::string& to) override {
        if (!ReadyToWrite(to))
            return false;
        StatementUse use(copyStmt);
        BindKey(copyStmt, from);
        sqlite3_bind_text64(copyStmt, 2, to.data(), to.size(), SQLITE_STATIC, SQLITE_UTF8);
        return Wrote(Step(copyStmt, "copy", from)) && sqlite3_changes(db) == 1;
    }

    bool DeleteKey(const std::string& key) override {
        if (!ReadyToWrite(key))
            return false;
        StatementUse use(deleteStmt);
        BindKey(deleteStmt, key);
        return Wrote(Step(deleteStmt, "delete", key));
    }

    PrefsError LastWriteError() const override { return lastError; }

    // A connection of its own on the same file: SQLite keeps two connections consistent (and
    // with write-ahead logging a reader never waits for the other's write).
    std::unique_ptr<Prefs> OpenAnother() override {
        try {
            return std::make_unique<SqlitePrefs>(path, false);
        } catch (const std::runtime_error& e) {
            LogLine(LogLevel::Error, std::string("preference store: no second connection: ") + e.what());
            return nullptr;
        }
    }

private:
    void Open() {
        std::error_code ec;
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (!parent.empty())
            std::filesystem::create_directories(parent, ec);
        if (ec)
            Fail("cannot create the folder " + parent.string() + " (" + ec.message() + ")");
        try {
            Connect(false);
        } catch (const PrefsDamaged&) {
            Close();
            throw;
        } catch (const std::runtime_error& writable) {
            // A store on a read-only file system cannot even start its write-ahead log; it can
            // still be read, so the game starts from it and tells the player it cannot save.
            Close();
            if (!std::filesystem::exists(path, ec))
                throw;
            try {
                Connect(true);
            } catch (const std::runtime_error&) {
                Close();
                throw writable;
            }
            LogLine(LogLevel::Warning,
                    std::string("preference store: ") + writable.what() + "; opened it read-only");
        }
    }

    // Opens the file and prepares the statements; throws naming the path. With readOnly the file
    // is opened as unchanging, which is what lets SQLite read a write-ahead-logged file where it
    // cannot create the log's companions.
    void Connect(bool readOnly) {
        const int flags =
            readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        const std::string name = readOnly ? "file:" + UriPath(path) + "?immutable=1" : path;
        if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK)
            Fail(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_extended_result_codes(db, 1);
        // Another process holding the file for a moment (a second instance, a tool) should delay
        // a write, not lose it.
        sqlite3_busy_timeout(db, 5000);

        if (!readOnly) {
            // Reading the journal mode back also proves the file is a database we can use.
            sqlite3_stmt* stmt = nullptr;
            if (const int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
                rc != SQLITE_OK)
                Fail(sqlite3_errmsg(db), rc);
            const int rc = sqlite3_step(stmt);
            const std::string mode =
                rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : "";
            sqlite3_finalize(stmt);
            if (rc != SQLITE_ROW)
                Fail(sqlite3_errmsg(db), rc);
            if (mode != "wal")
                Fail("the store cannot use write-ahead logging (journal mode " + mode + ")");

            Exec("PRAGMA synchronous=FULL");
            if (check)
                CheckPages();
            // A read-only file opens without complaint; creating the table would be a write.
            if (sqlite3_db_readonly(db, "main") != 1)
                Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value)");
        }

        selectStmt = Prepare("SELECT value FROM prefs WHERE key = ?1");
        upsertStmt = Prepare("INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                             "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        deleteStmt = Prepare("DELETE FROM prefs WHERE key = ?1");
        copyStmt = Prepare("INSERT INTO prefs (key, value) SELECT ?2, value FROM prefs WHERE key = ?1 "
                           "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        readOnlyOpen = sqlite3_db_readonly(db, "main") == 1;
        lastError = readOnlyOpen ? PrefsError::ReadOnly : PrefsError::None;
    }

    void Close() {
        sqlite3_finalize(selectStmt);
        sqlite3_finalize(upsertStmt);
        sqlite3_finalize(deleteStmt);
        sqlite3_finalize(copyStmt);
        selectStmt = upsertStmt = deleteStmt = copyStmt = nullptr;
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
    }

    // A store opened read-only is opened again for writing before each write, so it works again
    // as soon as the file or its file system can be written. False (with lastError) when it still
    // cannot.
    bool ReadyToWrite(const std::string& key) {
        if (db && !readOnlyOpen)
            return true;
        Close();
        std::string why;
        try {
            Connect(false);
        } catch (const std::runtime_error& e) {
            why = e.what();
            Close();
            try {
                Connect(true);
            } catch (const std::runtime_error& again) {
                Close();
                LogLine(LogLevel::Error, std::string("preference store: ") + again.what());
                lastError = PrefsError::Other;
                return false;
            }
        }
        if (!readOnlyOpen)
            return true;
        lastError = PrefsError::ReadOnly;
        LogLine(LogLevel::Error, "preference store: cannot write key '" + key + "' in " + path +
                                     ": the store is read-only" + (why.empty() ? "" : " (" + why + ")"));
        return false;
    }

    bool Wrote(int rc) {
        if (rc == SQLITE_DONE) {
            lastError = PrefsError::None;
            KillSeam::Get().Count();
            KillSeam::Get().AfterCommit();
            return true;
        }
        lastError = Classify(rc, sqlite3_system_errno(db));
        return false;
    }

    static PrefsError Classify(int rc, int systemErrno) {
        if (systemErrno == ENOSPC || systemErrno == EDQUOT)
            return PrefsError::Full;
        if (systemErrno == EROFS || systemErrno == EACCES || systemErrno == EPERM)
            return PrefsError::ReadOnly;
        switch (rc & 0xFF) {
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return PrefsError::ReadOnly;
        case SQLITE_FULL:
            return PrefsError::Full;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return PrefsError::Locked;
        default:
            return PrefsError::Other;
        }
    }

    // The path as the file part of an SQLite URI.
    static std::string UriPath(const std::string& p) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : p) {
            if (c == '%' || c == '?' || c == '#' || c <= ' ' || c >= 0x7F) {
                out += '%';
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
        return out;
    }

    // A file SQLite calls damaged (or not a database at all) raises PrefsDamaged, so the caller may
    // move it aside; every other failure leaves it alone.
    [[noreturn]] void Fail(const std::string& why, int rc = SQLITE_ERROR) const {
        const std::string text = "cannot open the preference store " + path + ": " + why;
        if ((rc & 0xFF) == SQLITE_CORRUPT || (rc & 0xFF) == SQLITE_NOTADB) {
            // Closing would fold the log into the damaged file: it goes aside as it was found.
            if (db)
                sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            throw PrefsDamaged(text);
        }
        throw std::runtime_error(text);
    }

    // SQLite's own quick check of every page: a file cut short or written over in the middle opens
    // without complaint and only fails at the first read of a damaged page, which may be the save.
    void CheckPages() {
        sqlite3_stmt* stmt = nullptr;
        if (const int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
            rc != SQLITE_OK)
            Fail(sqlite3_errmsg(db), rc);
        const int rc = sqlite3_step(stmt);
        const char* first =
            rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : "";
        const std::string verdict = first ? first : "";
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW)
            Fail(sqlite3_errmsg(db), rc);
        if (verdict != "ok")
            Fail("the integrity check fails (" + verdict + ")", SQLITE_CORRUPT);
        check = false;
    }

    // Runs a statement of no values (a transaction's begin, commit or rollback); its result code.
    int Statement(const char* sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        if (rc != SQLITE_OK)
            LogLine(LogLevel::Error, std::string("preference store: ") + sql + " failed in " + path + ": " +
                                         (error ? error : sqlite3_errmsg(db)));
        sqlite3_free(error);
        return rc == SQLITE_OK ? SQLITE_DONE : rc;
    }

    void Exec(const char* sql) {
        char* error = nullptr;
        if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error); rc != SQLITE_OK) {
            const std::string text = error ? error : sqlite3_errmsg(db);
            sqlite3_free(error);
            Fail(text, rc);
        }
    }

    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
            rc != SQLITE_OK)
            Fail(sqlite3_errmsg(db), rc);
        return stmt;
    }

    static void BindKey(sqlite3_stmt* stmt, const std::string& key) {
        sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    }

    // Steps once; a failure is logged with the key (never the value, which may be private) and
    // leaves the stored value as it was.
    int Step(sqlite3_stmt* stmt, const char* what, const std::string& key) const {
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            LogLine(LogLevel::Error, std::string("preference store: cannot ") + what + " key '" + key +
                                         "' in " + path + ": " + sqlite3_errmsg(db));
        return rc;
    }

    std::string path;
    bool check = false;
    sqlite3* db = nullptr;
    bool readOnlyOpen = false;
    PrefsError lastError = PrefsError::None;
    sqlite3_stmt* selectStmt = nullptr;
    sqlite3_stmt* upsertStmt = nullptr;
    sqlite3_stmt* deleteStmt = nullptr;
    sqlite3_stmt* copyStmt = nullptr;
};

} // namespace

std::unique_ptr<Prefs> OpenSqlitePrefs(const std::string& path) {
    return std::make_unique<SqlitePrefs>(path, true);
}

std::optional<std::string> ReadDamagedSqlitePrefs(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // Nothing is written back into the file, not even a checkpoint of its log.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                value =
                    std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
    return value;
}

OpenedPrefs OpenSqlitePrefsSettingAside(const std::string& path, const std::string& stamp) {
    OpenedPrefs opened;
    try {
        opened.prefs = std::make_unique<SqlitePrefs>(path, true);
        return opened;
    } catch (const PrefsDamaged& e) {
        opened.damage = e.what();
    }
    // The file with its write-ahead log and index go together: committed writes may still sit in
    // the log, and the file alone would read as an older store.
    namespace fs = std::filesystem;
    std::string aside = path + ".damaged-" + stamp;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
        aside = path + ".damaged-" + stamp + "." + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec)
        throw std::runtime_error(opened.damage + "; it cannot be moved aside to " + aside + " (" +
                                 ec.message() + ")");
    for (const char* companion : {"-wal", "-shm"}) {
        if (!fs::exists(path + companion, ec))
            continue;
        // A log left behind would be read into the new store as if it were its own.
        fs::rename(path + companion, aside + companion, ec);
        if (ec)
            throw std::runtime_error(opened.damage + "; it is moved aside to " + aside + ", but " + path +
                                     companion + " cannot follow it (" + ec.message() + ")");
    }
    opened.setAside = aside;
    LogLine(LogLevel::Error, "preference store: " + opened.damage + "; the file is kept whole as " + aside +
                                 " and a new store takes its place");
    opened.prefs = std::make_unique<SqlitePrefs>(path, true);
    return opened;
}

} // namespace platform
