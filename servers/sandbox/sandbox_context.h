#pragma once
// What the three stand-in servers and the checkout pages share: settings, clock, orders,
// scenario rules, the request log, and the way every handler answers.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "order_store.h"
#include "request_log.h"
#include "sandbox_clock.h"
#include "sandbox_settings.h"
#include "scenario.h"

// One answer, independent of the HTTP library.
struct Answer {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::string location; // for redirects
    std::string summary;  // for the request log: outcome and masked parameters
};

// Time stamps further than this from the sandbox clock are refused.
constexpr std::int64_t kTimestampWindowSeconds = 300;
// A nonce seen within this many seconds is a replay.
constexpr std::int64_t kNonceWindowSeconds = 600;
// Largest body the sandbox reads.
constexpr std::size_t kMaxBodyBytes = 1u << 20;

class SandboxContext {
public:
    SandboxContext(SandboxSettings settings, const std::string& dbPath, const std::string& logPath,
                   bool quiet)
        : settings(std::move(settings)), orders(dbPath), log(logPath, quiet) {}

    const SandboxSettings settings;
    SandboxClock clock;
    OrderStore orders;
    ScenarioBook scenarios;
    RequestLog log;
    std::atomic<int> port{0};
    std::string host = "127.0.0.1"; // the address it listens on (set before it starts)

    // The address callers reach this sandbox at: the checkout pages' addresses start with it, so
    // a phone on the network that reaches the sandbox reaches its checkout pages too.
    std::string BaseUrl() const { return "http://" + host + ":" + std::to_string(port.load()); }

    // Waits ms milliseconds, or less when the sandbox is stopping.
    void Delay(int ms) {
        std::unique_lock lock(delayMutex);
        delayWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
    }
    void BeginStop() {
        {
            std::lock_guard lock(delayMutex);
            stopping = true;
        }
        delayWake.notify_all();
    }

private:
    std::mutex delayMutex;
    std::condition_variable delayWake;
    bool stopping = false;
};

// Random decimal digits from the secure generator, for order numbers and ids.
std::string RandomDigits(std::size_t count);
// Random lowercase letters and digits, for IVs and request ids.
std::string RandomAlnum(std::size_t count);
// Strict whole-number reading: optional '-', digits, no blanks; false when it does not fit.
bool ParseWholeNumber(const std::string& text, std::int64_t& out);
// Strict decimal reading of a positive finite amount.
bool ParseAmount(const std::string& text, double& out);
// "4.99" for money texts.
std::string MoneyText(double amount);
// "YYYY-MM-DD HH:MM:SS" in UTC.
std::string UtcText(std::int64_t unixSeconds);
// text with every byte that is not part of a well-formed UTF-8 sequence replaced by U+FFFD, so
// what callers send arrives in pages declared UTF-8, answers and the log as valid text.
std::string ValidUtf8(std::string_view text);
// Escapes text for HTML (and makes it valid UTF-8).
std::string HtmlEscape(const std::string& text);
