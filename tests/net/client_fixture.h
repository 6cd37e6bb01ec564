#pragma once
// The game's two server clients on a real engine with a virtual clock, talking to a real
// kt-sandbox on a free loopback port through the libcurl transport. The sandbox reads the same
// content/settings.json as the game (its keys), and its clock stands still at the engine's start
// time, so the client's time stamps are judged against the time the test lives in.
//
// Frames run on virtual time. While an exchange is on the wire the frames run with no time
// passing, so waiting for the loopback socket never moves the game's clock; the wait itself is
// bounded in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "deposit/waitting_ui.h"
#include "net/function_define.h"
#include "net/http_manager.h"
#include "net/http_request.h"
#include "net/response.h"
#include "paycenter/pay_center_http_manager.h"
#include "paycenter/pay_center_request.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "sandbox_context.h"
#include "sandbox_server.h"
#include "sandbox_settings.h"
#include "state/configuration.h"
#include "state/data_manager.h"

// 2026-05-10 12:00:00 UTC.
inline constexpr double kClientStart = 1778414400.0;

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings = LoadSandboxSettings(std::string(KT_CONTENT_DIR) + "/settings.json");
        SandboxOptions options;
        options.settings = settings;
        options.quiet = true;
        options.startTime = kClientStart;
        options.frozenClock = true;
        sandbox = std::make_unique<SandboxServer>(std::move(options));
        port = sandbox->Start();

        platform::SetLogSink(&ClientTest::Catch, this);
        platform::SetActiveDevice(&device);
        NetWork::HttpRequest::timezone.clear();
        NetWorkPayC::PayCenterRequest::timezone.clear();

        config.general.dataName = "KitchenTowerClientTest";
        SetGameConfiguration(&config);
        prefs = platform::MakeMemoryPrefs();
        http = platform::MakeCurlHttpClient();
        platform::Services& services = platform::GetServices();
        services.prefs = prefs.get();
        services.http = http.get();
        services.contentDir = KT_CONTENT_DIR;

        clock = std::make_unique<platform::VirtualClock>(kClientStart);
        engine = std::make_unique<platform::Engine>(*clock);
        engine->AddPoller(http.get(), [this] { http->Poll(); });
        canvas = engine->CreateObject("UI");
        canvas->size = {540, 960};

        data = engine->CreateObject("DataManager")->AddComponent<DataManager>();
        functions = engine->CreateObject("FunctionDefine")->AddComponent<FunctionDefine>();
        // The committed settings point at the default port; this sandbox listens elsewhere.
        functions->payCenterUrl = BaseUrl();
        overlay = BuildWaittingUI(*canvas)->GetComponent<WaittingUI>();
        manager = engine->CreateObject("HttpManager")->AddComponent<NetWork::HttpManager>();
        payCenter =
            engine->CreateObject("PayCenterHttpManager")->AddComponent<NetWorkPayC::PayCenterHttpManager>();
    }

    void TearDown() override {
        engine.reset();
        platform::Services& services = platform::GetServices();
        services.http = nullptr;
        http.reset();
        services.prefs = nullptr;
        prefs.reset();
        SetGameConfiguration(nullptr);
        platform::SetActiveDevice(nullptr);
        platform::SetLogSink(nullptr, nullptr);
        if (sandbox)
            sandbox->Stop();
    }

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }

    // Runs frames until done() holds: virtual time stands still while an exchange is on the
    // wire and moves 1/60 s a frame otherwise. False when it did not come within the bounds.
    bool RunUntil(const std::function<bool()>& done, double maxVirtualSeconds = 120,
                  double maxRealSeconds = 20) {
        const auto start = std::chrono::steady_clock::now();
        const double until = clock->GameTime() + maxVirtualSeconds;
        while (!done()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(maxRealSeconds))
                return false;
            const bool onTheWire = http->InFlight() > 0;
            if (!onTheWire && clock->GameTime() >= until)
                return false;
            engine->RunFrame(onTheWire ? 0.0 : 1.0 / 60);
            if (onTheWire)
                std::this_thread::yield();
        }
        return true;
    }
    // Until nothing is on the wire and neither dispatcher has anything left to do.
    bool RunUntilIdle(double maxVirtualSeconds = 120) {
        return RunUntil(
            [this] {
                return http->InFlight() == 0 && manager->uniqueAPIs.empty() &&
                       payCenter->uniqueAPIs.empty() && engine->RunningTasks() == 0;
            },
            maxVirtualSeconds);
    }
    // Virtual seconds of frames with nothing awaited.
    void Seconds(double s) {
        const double until = clock->GameTime() + s;
        while (clock->GameTime() + 1e-9 < until)
            engine->RunFrame(1.0 / 60);
    }

    // Scenario rules of the sandbox (a JSON object or array).
    void Scenario(const nlohmann::json& rules) {
        for (ScenarioRule& rule : ScenarioRulesFromJson(rules.dump()))
            sandbox->Context().scenarios.Add(std::move(rule));
    }
    void DeleteRules() { sandbox->Context().scenarios.Clear(); }
    // How many answers the rules for path still have to change.
    int RulesLeft(const std::string& path) {
        int left = 0;
        for (const auto& rule : nlohmann::json::parse(sandbox->Context().scenarios.ToJson()))
            if (rule["path"] == path)
                left += rule["times"].get<int>();
        return left;
    }

    std::vector<std::pair<platform::LogLevel, std::string>> Logged() {
        std::lock_guard lock(logMutex);
        return logged;
    }
    void ClearLog() {
        std::lock_guard lock(logMutex);
        logged.clear();
    }
    bool LoggedContaining(platform::LogLevel level, const std::string& text) {
        for (const auto& [l, line] : Logged())
            if (l == level && line.find(text) != std::string::npos)
                return true;
        return false;
    }

    SandboxSettings settings;
    std::unique_ptr<SandboxServer> sandbox;
    int port = 0;
    platform::FixedDevice device;
    Configuration config;
    std::unique_ptr<platform::Prefs> prefs;
    std::unique_ptr<platform::HttpClient> http;
    std::unique_ptr<platform::VirtualClock> clock;
    std::unique_ptr<platform::Engine> engine;
    platform::GameObject* canvas = nullptr;
    DataManager* data = nullptr;
    FunctionDefine* functions = nullptr;
    WaittingUI* overlay = nullptr;
    NetWork::HttpManager* manager = nullptr;
    NetWorkPayC::PayCenterHttpManager* payCenter = nullptr;

private:
    static void Catch(platform::LogLevel level, std::string_view text, void* user) {
        auto* self = static_cast<ClientTest*>(user);
        std::lock_guard lock(self->logMutex);
        self->logged.emplace_back(level, std::string(text));
    }
    std::mutex logMutex;
    std::vector<std::pair<platform::LogLevel, std::string>> logged;
};

// Collects the answers a request's callback got.
struct Answers {
    std::vector<std::shared_ptr<NetWork::Response>> list;
    NetWork::HttpRequest::delegate_OnResult Callback() {
        return [this](const std::shared_ptr<NetWork::Response>& r) { list.push_back(r); };
    }
    std::size_t size() const { return list.size(); }
    const NetWork::Response& Last() const { return *list.back(); }
};

struct TextAnswers {
    std::vector<std::string> list;
    NetWorkPayC::PayCenterRequest::delegate_OnResult Callback() {
        return [this](const std::string& r) { list.push_back(r); };
    }
    std::size_t size() const { return list.size(); }
};
