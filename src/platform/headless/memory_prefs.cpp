#include "platform/prefs.h"

#include <map>
#include <variant>

namespace platform {

namespace {

// Keeps each value with its kind, as the SQLite store does, so a text never reads as a number.
class MemoryPrefs final : public Prefs {
public:
    bool HasKey(const std::string& key) const override { return values.count(key) != 0; }

    std::optional<std::string> GetString(const std::string& key) const override {
        const auto it = values.find(key);
        if (it == values.end() || !std::holds_alternative<std::string>(it->second))
            return std::nullopt;
        return std::get<std::string>(it->second);
    }

    std::optional<std::int64_t> GetInt(const std::string& key) const override {
        const auto it = values.find(key);
        if (it == values.end() || !std::holds_alternative<std::int64_t>(it->second))
            return std::nullopt;
        return std::get<std::int64_t>(it->second);
    }

    bool SetString(const std::string& key, const std::string& value) override {
        values[key] = value;
        return true;
    }
    bool SetInt(const std::string& key, std::int64_t value) override {
        values[key] = value;
        return true;
    }
    bool DeleteKey(const std::string& key) override {
        values.erase(key);
        return true;
    }
    PrefsError LastWriteError() const override { return PrefsError::None; }

private:
    std::map<std::string, std::variant<std::string, std::int64_t>, std::less<>> values;
};

} // namespace

std::unique_ptr<Prefs> MakeMemoryPrefs() {
    return std::make_unique<MemoryPrefs>();
}

} // namespace platform
