#pragma once
// A slow disk over a real store: while the gate is held, a text written through any handle of this
// store waits in the middle of its write until the gate is released. A test holds the save
// writer inside a write this way, to see what happens to the saves handed over meanwhile.
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/prefs.h"

class WriteGate {
public:
    void Hold() {
        std::lock_guard lock(mutex);
        held = true;
        entered = false;
    }
    void Release() {
        {
            std::lock_guard lock(mutex);
            held = false;
        }
        changed.notify_all();
    }
    // Until a write waits at the gate.
    void WaitUntilAWriteWaits() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return entered; });
    }
    // Called by a write: waits while the gate is held.
    void Pass() {
        std::unique_lock lock(mutex);
        if (!held)
            return;
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return !held; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool entered = false;
};

class HeldPrefs final : public platform::Prefs {
public:
    using platform::Prefs::GetInt;
    using platform::Prefs::GetString;

    HeldPrefs(std::unique_ptr<platform::Prefs> inner, std::shared_ptr<WriteGate> gate)
        : inner(std::move(inner)), gate(std::move(gate)) {}

    bool HasKey(const std::string& key) const override { return inner->HasKey(key); }
    std::optional<std::string> GetString(const std::string& key) const override {
        return inner->GetString(key);
    }
    std::optional<std::int64_t> GetInt(const std::string& key) const override { return inner->GetInt(key); }
    bool SetString(const std::string& key, const std::string& value) override {
        gate->Pass();
        return inner->SetString(key, value);
    }
    bool SetStrings(const std::vector<std::pair<std::string, std::string>>& texts) override {
        gate->Pass();
        return inner->SetStrings(texts);
    }
    bool SetInt(const std::string& key, std::int64_t value) override { return inner->SetInt(key, value); }
    bool DeleteKey(const std::string& key) override { return inner->DeleteKey(key); }
    platform::PrefsError LastWriteError() const override { return inner->LastWriteError(); }
    bool CopyKey(const std::string& from, const std::string& to) override { return inner->CopyKey(from, to); }
    std::unique_ptr<platform::Prefs> OpenAnother() override {
        std::unique_ptr<platform::Prefs> other = inner->OpenAnother();
        return other ? std::make_unique<HeldPrefs>(std::move(other), gate) : nullptr;
    }

private:
    std::unique_ptr<platform::Prefs> inner;
    std::shared_ptr<WriteGate> gate;
};
