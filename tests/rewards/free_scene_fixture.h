#pragma once
// The real game scene on a virtual clock with memory prefs, the real HTTP client and a kt-sandbox
// of its own as the time server. The test's own balance: 5 diamonds a gift or advert, 5 adverts
// before a 90-second cooldown.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/game_scene.h"
#include "platform/audio.h"
#include "platform/datetime.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/temp_dir.h"
#include "platform/ui.h"
#include "rewards/ads_control.h"
#include "rewards/free_time_server.h"
#include "rewards/get_free_coin.h"
#include "shell/tracking.h"
#include "state/configuration_loader.h"
#include "state/data_manager.h"

// Unix time of a local date and time.
inline double Local(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    platform::LocalDateTime t;
    t.year = year, t.month = month, t.day = day, t.hour = hour, t.minute = minute, t.second = second;
    return platform::FromLocal(t);
}
inline std::string Stamp(double unixTime) {
    return platform::FormatDateTime(unixTime);
}

// Public throughout: the case tables drive the fixture from lambdas.
class FreeDiamondScene : public ::testing::Test {
public:
    static constexpr int kBonus = 5, kLimit = 5, kCooldown = 90;
    // Frames of 1/64 s add up exactly, so one-second timers tick on whole seconds of the test.
    static constexpr double kFrame = 1.0 / 64;
    static constexpr const char* kGift = "UI/FreeDiamond/Gift";
    static constexpr const char* kBadge = "UI/FreeDiamond/Gift/Badge";
    static constexpr const char* kWatch = "UI/FreeDiamond/WatchAds";
    static constexpr const char* kWatchLabel = "UI/FreeDiamond/WatchAds/Label";
    static constexpr const char* kRemaining = "UI/FreeDiamond/WatchAds/Remaining";
    static constexpr const char* kWarning = "UI/Notification/Warning/Text";
    static inline const std::string kReceived = "Received <color=#00FFDFFF>5</color> diamond";
    static inline const std::string kNoVideo = "No available video at the moment.";

    void SetUp() override {
        config = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
        config.freeCash.diamondBonus = kBonus;
        config.freeCash.watchAdLimited = kLimit;
        config.freeCash.cooldownPerAds = kCooldown;
        SetGameConfiguration(&config);
        clock = std::make_unique<platform::VirtualClock>(Local(2026, 5, 10, 12));
        server = std::make_unique<TimeServerProcess>(static_cast<long long>(clock->UnixTime()));
        settings = {{"timeServerUrl", "\"" + server->BaseUrl() + "\""},
                    {"timeServerTimeoutSeconds", "2"},
                    {"houseAdsSeconds", "5"}};
        platform::Services& s = platform::GetServices();
        s.prefs = prefs.get();
        s.http = http.get();
        s.audio = &audio;
        s.contentDir = content.Path("");
        Tracking::observer = [this](const Tracking::Call& call) { tracked.push_back(call); };
    }

    void TearDown() override {
        engine.reset();
        platform::GetServices() = platform::Services{};
        Tracking::observer = nullptr;
        SetGameConfiguration(nullptr);
    }

    // Builds the game scene with settings.json made of `settings`; edit changes the loaded save
    // before the first frame. Returns once the first day check has ended.
    void Open(const std::function<void(FreeCoinData&)>& edit = {}) {
        WriteSettings();
        engine = std::make_unique<platform::Engine>(*clock);
        engine->AddPoller(http.get(), [this] { http->Poll(); });
        engine->RegisterScene("Game", BuildGameScene);
        engine->LoadScene("Game");
        if (edit)
            edit(DataManager::Instance()->database.freeCashData);
        engine->RunFrame(kFrame);
        WaitForCheck();
    }

    // Quits (the save is written) and tears the run down.
    void Close() {
        engine->NotifyQuit();
        engine.reset();
    }

    // Background for `seconds`, then back; returns once the day check of the return has ended.
    void Away(double seconds) {
        engine->NotifyPause(true);
        clock->Jump(seconds);
        engine->NotifyPause(false);
        WaitForCheck();
    }

    // Frames that take no game time, until the time server's answer has been dealt with (bounded
    // by a real-time limit: the answer comes over a socket).
    void WaitForCheck() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (Coin()->Checking() && std::chrono::steady_clock::now() < deadline) {
            engine->RunFrame(0);
            std::this_thread::yield();
        }
        ASSERT_FALSE(Coin()->Checking()) << "the day check never ended";
    }

    void RunSeconds(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i)
            engine->RunFrame(kFrame);
    }

    void WriteSettings() {
        std::ofstream out(content.Path("settings.json"));
        out << "{";
        for (std::size_t i = 0; i < settings.size(); ++i)
            out << (i ? ", " : "") << "\"" << settings[i].first << "\": " << settings[i].second;
        out << "}";
    }
    void Setting(const std::string& key, const std::string& json) {
        for (auto& [k, v] : settings)
            if (k == key) {
                v = json;
                return;
            }
        settings.emplace_back(key, json);
    }

    GetFreeCoin* Coin() const { return engine->Find("UI/FreeDiamond")->GetComponent<GetFreeCoin>(); }
    FreeCoinData& Data() const { return DataManager::Instance()->database.freeCashData; }
    int Diamonds() const { return DataManager::Instance()->database.diamond; }
    bool Shown(const char* path) const {
        platform::GameObject* o = engine->Find(path);
        return o && o->ActiveInHierarchy();
    }
    // Switched on itself, whatever its parents.
    bool On(const char* path) const {
        platform::GameObject* o = engine->Find(path);
        return o && o->ActiveSelf();
    }
    std::string Label(const char* path) const {
        platform::GameObject* o = engine->Find(path);
        platform::Text* t = o ? o->GetComponent<platform::Text>() : nullptr;
        return t ? t->text : "<no label at " + std::string(path) + ">";
    }
    bool Tap(const char* path) { return platform::TapButtonAtPath(*engine, path); }
    // The sounds heard since the last call.
    std::vector<std::string> Heard() {
        std::vector<std::string> all = audio.Heard();
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(heardSoFar), all.end());
        heardSoFar = all.size();
        return fresh;
    }
    int Impressions() const {
        int n = 0;
        for (const Tracking::Call& c : tracked)
            n += c == Tracking::Call{"Ads_Impress", {"reward", "GetFreeDiamond"}};
        return n;
    }

    Configuration config;
    TempDir content;
    std::vector<std::pair<std::string, std::string>> settings;
    std::unique_ptr<platform::VirtualClock> clock;
    std::unique_ptr<TimeServerProcess> server;
    std::unique_ptr<platform::Prefs> prefs = platform::MakeMemoryPrefs();
    std::unique_ptr<platform::HttpClient> http = platform::MakeCurlHttpClient();
    platform::SilentAudio audio;
    std::unique_ptr<platform::Engine> engine;
    std::vector<Tracking::Call> tracked;
    std::size_t heardSoFar = 0;
};
