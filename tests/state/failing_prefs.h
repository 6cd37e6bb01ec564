#pragma once
// A preference store whose writes can be made to fail, over an in-memory one: for what the game
// does when the disk is full or the file read-only, without a real disk. Its second handle
// (OpenAnother, which the save writer's thread uses) shares the values and the faults, so a test
// sets failWith on the one it holds.
#include <atomic>
#include <memory>
#include <string>

#include "platform/prefs.h"

class FailingPrefs final : public platform::Prefs {
    struct Shared {
        std::atomic<platform::PrefsError> failWith{platform::PrefsError::None};
        std::atomic<int> writes{0};
        // Only keys containing this fail (empty: every key). Set while no write is under way.
        std::string failKeysWith;
        std::unique_ptr<platform::Prefs> inner = platform::MakeMemoryPrefs();
    };

public:
    using platform::Prefs::GetInt;
    using platform::Prefs::GetString;

    FailingPrefs() : FailingPrefs(std::make_shared<Shared>()) {}

    // While not None, every write (to a key containing failKeysWith) fails with this and changes
    // nothing.
    std::atomic<platform::PrefsError>& failWith;
    std::atomic<int>& writes; // writes tried
    std::string& failKeysWith;

    bool HasKey(const std::string& key) const override { return shared->inner->HasKey(key); }
    std::optional<std::string> GetString(const std::string& key) const override {
        return shared->inner->GetString(key);
    }
    std::optional<std::int64_t> GetInt(const std::string& key) const override {
        return shared->inner->GetInt(key);
    }
    bool SetString(const std::string& key, const std::string& value) override {
        return Write(key, [&] { return shared->inner->SetString(key, value); });
    }
    // All or none, as the real store: one key that fails fails them all.
    bool SetStrings(const std::vector<std::pair<std::string, std::string>>& texts) override {
        for (const auto& text : texts)
            if (!Write(text.first, [] { return true; }))
                return false;
        return shared->inner->SetStrings(texts);
    }
    bool SetInt(const std::string& key, std::int64_t value) override {
        return Write(key, [&] { return shared->inner->SetInt(key, value); });
    }
    bool DeleteKey(const std::string& key) override {
        return Write(key, [&] { return shared->inner->DeleteKey(key); });
    }
    platform::PrefsError LastWriteError() const override { return last; }
    std::unique_ptr<platform::Prefs> OpenAnother() override {
        return std::unique_ptr<platform::Prefs>(new FailingPrefs(shared));
    }

private:
    explicit FailingPrefs(std::shared_ptr<Shared> s)
        : failWith(s->failWith), writes(s->writes), failKeysWith(s->failKeysWith), shared(std::move(s)) {}

    template <class F> bool Write(const std::string& key, F&& write) {
        ++writes;
        const platform::PrefsError fault =
            shared->failKeysWith.empty() || key.find(shared->failKeysWith) != std::string::npos
                ? failWith.load()
                : platform::PrefsError::None;
        last = fault;
        return fault == platform::PrefsError::None && write();
    }
    std::shared_ptr<Shared> shared;
    platform::PrefsError last = platform::PrefsError::None;
};
