#include "platform/prefs.h"

#include <map>
#include <mutex>
#include <variant>

namespace platform {

namespace {

// The values all handles of one store share. The lock is held only for one look-up or one
// change of the map, so a handle on the game thread never waits for long on one on the save
// writer's thread.
struct MemoryValues {
    std::mutex mutex;
    std::map<std::string, std::variant<std::string, std::int64_t>, std::less<>> values;
};

// Keeps each value with its kind, as the SQLite store does, so a text never reads as a number.
class MemoryPrefs final : public Prefs {
public:
    explicit MemoryPrefs(std::shared_ptr<MemoryValues> shared) : shared(std::move(shared)) {}

    bool HasKey(const std::string& key) const override {
        std::lock_guard lock(shared->mutex);
        return shared->values.count(key) != 0;
    }

    std::optional<std::string> GetString(const std::string& key) const override {
        std::lock_guard lock(shared->mutex);
        const auto it = shared->values.find(key);
        if (it == shared->values.end() || !std::holds_alternative<std::string>(it->second))
            return std::nullopt;
        return std::get<std::string>(it->second);
    }

    std::optional<std::int64_t> GetInt(const std::string& key) const override {
        std::lock_guard lock(shared->mutex);
        const auto it = shared->values.find(key);
        if (it == shared->values.end() || !std::holds_alternative<std::int64_t>(it->second))
            return std::nullopt;
        return std::get<std::int64_t>(it->second);
    }

    bool SetString(const std::string& key, const std::string& value) override {
        std::lock_guard lock(shared->mutex);
        shared->values[key] = value;
        return true;
    }
    bool SetStrings(const std::vector<std::pair<std::string, std::string>>& texts) override {
        std::lock_guard lock(shared->mutex);
        for (const auto& [key, value] : texts)
            shared->values[key] = value;
        return true;
    }
    bool SetInt(const std::string& key, std::int64_t value) override {
        std::lock_guard lock(shared->mutex);
        shared->values[key] = value;
        return true;
    }
    bool DeleteKey(const std::string& key) override {
        std::lock_guard lock(shared->mutex);
        shared->values.erase(key);
        return true;
    }
    PrefsError LastWriteError() const override { return PrefsError::None; }
    std::unique_ptr<Prefs> OpenAnother() override { return std::make_unique<MemoryPrefs>(shared); }

private:
    std::shared_ptr<MemoryValues> shared;
};

} // namespace

std::unique_ptr<Prefs> MakeMemoryPrefs() {
    return std::make_unique<MemoryPrefs>(std::make_shared<MemoryValues>());
}

} // namespace platform
