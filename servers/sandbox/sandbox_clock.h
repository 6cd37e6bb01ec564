#pragma once
// The sandbox's own notion of now, in Unix seconds. It follows the machine's clock unless set:
// tests set it to their virtual time (frozen), and a game run on a virtual clock can move it to
// match, so time stamps are judged against the time the caller lives in.
#include <chrono>
#include <cstdint>
#include <mutex>

class SandboxClock {
public:
    double Now() const {
        std::lock_guard lock(mutex);
        if (!set)
            return WallNow();
        if (frozen)
            return base;
        return base + std::chrono::duration<double>(std::chrono::steady_clock::now() - mark).count();
    }
    std::int64_t NowSeconds() const { return static_cast<std::int64_t>(Now()); }

    // From now on the clock reads unixTime, standing still when frozen, else moving with real time.
    void Set(double unixTime, bool freeze) {
        std::lock_guard lock(mutex);
        base = unixTime;
        frozen = freeze;
        set = true;
        mark = std::chrono::steady_clock::now();
    }
    // Back to the machine's clock.
    void Reset() {
        std::lock_guard lock(mutex);
        set = false;
        frozen = false;
        base = 0.0;
    }

private:
    static double WallNow() {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    }

    mutable std::mutex mutex;
    bool set = false;
    bool frozen = false;
    double base = 0.0;
    std::chrono::steady_clock::time_point mark{};
};
