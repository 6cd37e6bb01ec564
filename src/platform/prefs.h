#pragma once
// The persistent key-value preference store: texts and integers under keys. Every Set is durable
// and atomic: after a crash the store holds either the old or the new value, never a torn one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Prefs {
public:
    virtual ~Prefs() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    // Empty optional when the key is absent or holds the other kind of value.
    virtual std::optional<std::string> GetString(const std::string& key) const = 0;
    virtual std::optional<std::int64_t> GetInt(const std::string& key) const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetInt(const std::string& key, std::int64_t value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;

    std::string GetString(const std::string& key, const std::string& fallback) const {
        return GetString(key).value_or(fallback);
    }
    std::int64_t GetInt(const std::string& key, std::int64_t fallback) const {
        return GetInt(key).value_or(fallback);
    }
};

// The SQLite store at path (made with its folders when missing). Throws std::runtime_error
// naming the path when it cannot be opened.
std::unique_ptr<Prefs> OpenSqlitePrefs(const std::string& path);
// A store that lives in memory only, for tests.
std::unique_ptr<Prefs> MakeMemoryPrefs();

} // namespace platform
