/*
 * Builds a small game scene on a virtual clock, so that requests are made and signed from known
 * inputs, and captures the log lines written meanwhile. SetUp points process-wide services at the
 * fixture's own members and creates the scene after the clock and prefs are in place. TearDown
 * destroys the scene first and then clears those pointers. Tests move time on with Seconds and
 * read the captured lines back under a lock.
 */
#pragma once
// A game scene with the service settings and the server clock, without any network: enough to
// build and sign requests. The signing key and the secret are the test's own so known digests
// can be checked.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/function_define.h"
#include "net/http_request.h"
#include "paycenter/pay_center_request.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "state/configuration.h"
#include "state/data_manager.h"

inline constexpr double kSignStart = 1778414400.0; // 2026-05-10 12:00:00 UTC
// The same second as kSignStart, as the text a form field carries; change the two together.
inline constexpr const char* kSignStamp = "1778414400";

class SigningTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetLogSink(&SigningTest::Catch, this);
        platform::SetActiveDevice(&device);
        // These are static and keep their values from one test to the next in the same process, so
        // each test has to start with them empty.
        NetWork::HttpRequest::timezone.clear();
        NetWork::HttpRequest::crackCommon.clear();
        NetWorkPayC::PayCenterRequest::timezone.clear();
        config.general.dataName = "KitchenTowerSigningTest";
        SetGameConfiguration(&config);
        prefs = platform::MakeMemoryPrefs();
        platform::GetServices().prefs = prefs.get();
        platform::GetServices().contentDir = KT_CONTENT_DIR;
        clock = std::make_unique<platform::VirtualClock>(kSignStart);
        engine = std::make_unique<platform::Engine>(*clock);
        data = engine->CreateObject("DataManager")->AddComponent<DataManager>();
        functions = engine->CreateObject("FunctionDefine")->AddComponent<FunctionDefine>();
        functions->authKey = "test-key";
        functions->payCenterAppKey = "K";
        functions->payCenterAppSecret = "test-secret-0123";
    }
    void TearDown() override {
        // The scene goes while prefs, configuration, device and log sink are still set, so
        // whatever its destruction runs still finds them.
        engine.reset();
        platform::GetServices().prefs = nullptr;
        SetGameConfiguration(nullptr);
        platform::SetActiveDevice(nullptr);
        platform::SetLogSink(nullptr, nullptr);
    }

    void Seconds(double s) {
        const double until = clock->GameTime() + s;
        // The tolerance absorbs rounding in the summed 1/60 steps: 4 seconds should take 240
        // frames, not one more because the sum fell a hair short.
        while (clock->GameTime() + 1e-9 < until)
            engine->RunFrame(1.0 / 60);
    }

    bool LoggedContaining(platform::LogLevel level, const std::string& text) {
        std::lock_guard lock(logMutex);
        for (const auto& [l, line] : logged)
            if (l == level && line.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Returns a copy, so the caller can loop over it without holding the lock.
    std::vector<std::string> Lines() {
        std::lock_guard lock(logMutex);
        std::vector<std::string> out;
        for (const auto& entry : logged)
            out.push_back(entry.second);
        return out;
    }

    platform::FixedDevice device;
    Configuration config;
    std::unique_ptr<platform::Prefs> prefs;
    std::unique_ptr<platform::VirtualClock> clock;
    std::unique_ptr<platform::Engine> engine;
    DataManager* data = nullptr;
    FunctionDefine* functions = nullptr;

private:
    // Static because the sink is a plain function with a user pointer, which is the this given in
    // SetUp. The text is copied since a string_view does not own its characters.
    static void Catch(platform::LogLevel level, std::string_view text, void* user) {
        auto* self = static_cast<SigningTest*>(user);
        std::lock_guard lock(self->logMutex);
        self->logged.emplace_back(level, std::string(text));
    }
    std::mutex logMutex;
    std::vector<std::pair<platform::LogLevel, std::string>> logged;
};
