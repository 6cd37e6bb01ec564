#pragma once
// A preference store whose writes can be made to fail, over an in-memory one: for what the game
// does when the disk is full or the file read-only, without a real disk.
#include <memory>

#include "platform/prefs.h"

class FailingPrefs final : public platform::Prefs {
public:
    using platform::Prefs::GetInt;
    using platform::Prefs::GetString;
    // While not None, every write fails with this and changes nothing.
    platform::PrefsError failWith = platform::PrefsError::None;
    int writes = 0; // writes tried

    bool HasKey(const std::string& key) const override { return inner->HasKey(key); }
    std::optional<std::string> GetString(const std::string& key) const override {
        return inner->GetString(key);
    }
    std::optional<std::int64_t> GetInt(const std::string& key) const override { return inner->GetInt(key); }
    bool SetString(const std::string& key, const std::string& value) override {
        return Write([&] { return inner->SetString(key, value); });
    }
    bool SetInt(const std::string& key, std::int64_t value) override {
        return Write([&] { return inner->SetInt(key, value); });
    }
    bool DeleteKey(const std::string& key) override {
        return Write([&] { return inner->DeleteKey(key); });
    }
    platform::PrefsError LastWriteError() const override { return last; }

private:
    template <class F> bool Write(F&& write) {
        ++writes;
        last = failWith;
        return failWith == platform::PrefsError::None && write();
    }
    std::unique_ptr<platform::Prefs> inner = platform::MakeMemoryPrefs();
    platform::PrefsError last = platform::PrefsError::None;
};
