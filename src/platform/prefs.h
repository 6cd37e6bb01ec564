#pragma once
// The persistent key-value preference store: texts and integers under keys. Every Set is durable
// and atomic: after a crash the store holds either the old or the new value, never a torn one.
// A write that cannot be made (read-only file, full disk, a file locked by another program)
// returns false and leaves the old value in place; LastWriteError says why.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Why writes to the store fail.
enum class PrefsError {
    None,     // writes go through
    ReadOnly, // the file or its folder cannot be written
    Full,     // the disk is full
    Locked,   // another program holds the file
    Other,    // any other fault (input/output error, damaged file)
};

class Prefs {
public:
    virtual ~Prefs() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    // Empty optional when the key is absent or holds the other kind of value.
    virtual std::optional<std::string> GetString(const std::string& key) const = 0;
    virtual std::optional<std::int64_t> GetInt(const std::string& key) const = 0;
    // True when the value is stored.
    virtual bool SetString(const std::string& key, const std::string& value) = 0;
    virtual bool SetInt(const std::string& key, std::int64_t value) = 0;
    virtual bool DeleteKey(const std::string& key) = 0;
    // Stores every text in one transaction: afterwards the store holds all of them or, when the
    // write fails (false, LastWriteError says why), none, whatever dies in between. The save and
    // the purchase ledger travel together this way. The default, for stores that have no
    // transactions, writes them in order and stops at the first that fails.
    virtual bool SetStrings(const std::vector<std::pair<std::string, std::string>>& texts) {
        for (const auto& [key, value] : texts)
            if (!SetString(key, value))
                return false;
        return true;
    }
    // What the last write ran into; None after one that went through. A store opened read-only
    // says ReadOnly before any write is tried, so a caller can tell the player at once.
    virtual PrefsError LastWriteError() const = 0;
    // Copies the value under from to to, whatever kind of value it is (a store written by a tool
    // may hold kinds the game never writes). False when from is absent or the copy failed; the
    // default knows only texts and integers.
    virtual bool CopyKey(const std::string& from, const std::string& to) {
        if (std::optional<std::string> text = GetString(from))
            return SetString(to, *text) && GetString(to) == text;
        if (std::optional<std::int64_t> number = GetInt(from))
            return SetInt(to, *number) && GetInt(to) == number;
        return false;
    }

    // Another handle on the same store, for a thread of its own (the game writes its save on one):
    // what either handle writes, the other reads. Each handle is used by one thread at a time.
    // Empty when this store has no such thing (or it cannot be opened again); the caller then
    // keeps to this handle.
    virtual std::unique_ptr<Prefs> OpenAnother() { return nullptr; }

    std::string GetString(const std::string& key, const std::string& fallback) const {
        return GetString(key).value_or(fallback);
    }
    std::int64_t GetInt(const std::string& key, std::int64_t fallback) const {
        return GetInt(key).value_or(fallback);
    }
};

// A store file that is not a database any more, or fails its integrity check (truncated, written
// over, damaged on disk). Only this kind of failure lets a file be moved aside: a file that is
// merely locked, or not ours to write, is left exactly where it is.
class PrefsDamaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The SQLite store at path (made with its folders when missing). Throws PrefsDamaged for a
// damaged file and std::runtime_error naming the path when it cannot be opened otherwise. A store that can be
// read but not written (a read-only file or file system) opens read-only; each later write first tries to
// open it for writing again, so the store comes back by itself once it can be written.
std::unique_ptr<Prefs> OpenSqlitePrefs(const std::string& path);

struct OpenedPrefs {
    std::unique_ptr<Prefs> prefs;
    std::string setAside; // where a damaged file went; empty when the store opened as it was
    std::string damage;   // what was wrong with it
};
// OpenSqlitePrefs, but a damaged file is never the end: it is moved aside whole, with its
// write-ahead log, to path + ".damaged-" + stamp (".2", ".3", ... when taken; nothing is ever
// deleted), and a new empty store takes its place. Throws std::runtime_error when the store
// cannot be opened for any other reason, or the damaged file cannot be moved.
OpenedPrefs OpenSqlitePrefsSettingAside(const std::string& path, const std::string& stamp);
// The text under key in a store file set aside as damaged, as far as that part of it still reads
// (with its log); empty when it does not. The file is only read.
std::optional<std::string> ReadDamagedSqlitePrefs(const std::string& path, const std::string& key);
// A store that lives in memory only, for tests. Its handles (OpenAnother) share the values and
// may be used from different threads.
std::unique_ptr<Prefs> MakeMemoryPrefs();

} // namespace platform
