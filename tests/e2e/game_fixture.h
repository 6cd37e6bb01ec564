#pragma once
// The real game scene on the headless platform: a virtual clock, an in-memory store, house adverts
// that a test switches on and off, and the balance record of content/ (which a test may change
// before the game starts). Tests tap buttons by path as the script runner does (a hidden, absent
// or disabled button is a failure), run virtual time and read labels.
//
//     class MyTest : public GameFixture {};
//     TEST_F(MyTest, Something) {
//         config.boost.onlineBoostEffective = 3;   // the test's own balance values
//         Database save = NewGame();                // or a save of the test's own
//         save.cash = 1000;
//         StartGame(save, /*awaySeconds=*/3600);
//         ASSERT_TRUE(Tap("UI/TopBar/Boost"));
//         RunSeconds(2);
//         EXPECT_EQ(Label("UI/TopBar/Boost/Remaining"), "BOOST");
//     }
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_scene.h"
#include "platform/ads.h"
#include "platform/datetime.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "state/configuration_loader.h"
#include "state/data_manager.h"
#include "state/database.h"
#include "state/database_json.h"

class GameFixture : public ::testing::Test {
protected:
    // 2026-05-10 12:00:00 UTC, a fixed start for every test.
    static constexpr double kStartTime = 1778414400.0;

    void SetUp() override {
        config = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
        DataManager::autoSaveSeconds = 0; // saves happen when the test pauses or quits the game
        platform::SetLogSink(&GameFixture::CatchLog, this);
    }

    void TearDown() override {
        if (engine) {
            engine->LoadScene("Empty");
            engine->RunFrame(kFrame);
        }
        // The adverts live on the engine's scene, so they go first.
        ads.reset();
        engine.reset();
        platform::GetServices() = platform::Services{};
        SetGameConfiguration(nullptr);
        platform::SetLogSink(nullptr, nullptr);
    }

    // A new game as the game itself makes it, stamped now.
    Database NewGame() const {
        return NewDatabase(config, 12345, platform::FormatDateTime(clock.UnixTime()));
    }

    // Builds the game scene over `save` (none: a new game), whose time stamp is set awaySeconds
    // before now (negative: in the future, a clock set back), and runs the first frame.
    void StartGame(std::optional<Database> save = std::nullopt, double awaySeconds = 0) {
        SetGameConfiguration(&config);
        if (save) {
            save->Current().dateTime = platform::FormatDateTime(clock.UnixTime() - awaySeconds);
            prefs->SetString(config.general.dataName, DatabaseToJson(*save));
        }
        engine = std::make_unique<platform::Engine>(clock);
        platform::Services& services = platform::GetServices();
        services.prefs = prefs.get();
        services.contentDir = KT_CONTENT_DIR;
        platform::HouseAdsOptions options;
        options.seconds = adSeconds;
        ads = platform::MakeHouseAds(*engine, options);
        services.ads = ads.get();
        engine->RegisterScene("Game", BuildGameScene);
        engine->RegisterScene("Empty", [](platform::Engine&, platform::GameObject&) {});
        engine->LoadScene("Game");
        engine->RunFrame(kFrame);
    }

    // Quits (the game saves) and starts again over what was saved, awaySeconds later.
    void Restart(double awaySeconds) {
        engine->NotifyQuit();
        engine->LoadScene("Empty");
        engine->RunFrame(kFrame);
        ads.reset();
        engine.reset();
        clock.Jump(awaySeconds);
        StartGame();
    }

    void RunFrames(int n) {
        for (int i = 0; i < n; ++i)
            engine->RunFrame(kFrame);
    }
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds * 60 + 0.5)); }
    // The app goes to the background for some seconds and comes back.
    void Away(double seconds) {
        engine->NotifyPause(true);
        clock.Jump(seconds);
        engine->NotifyPause(false);
    }

    platform::GameObject* Find(const std::string& path) const { return engine->Find(path); }
    bool Shown(const std::string& path) const {
        platform::GameObject* o = Find(path);
        return o && o->ActiveInHierarchy();
    }
    // Clicks the button at path as a player (and the script runner) would.
    ::testing::AssertionResult Tap(const std::string& path) {
        platform::GameObject* o = Find(path);
        if (!o)
            return ::testing::AssertionFailure() << "no object at " << path;
        if (!o->ActiveInHierarchy())
            return ::testing::AssertionFailure() << "the button at " << path << " is hidden";
        auto* b = o->GetComponent<platform::Button>();
        if (!b)
            return ::testing::AssertionFailure() << "no button at " << path;
        if (!b->interactable)
            return ::testing::AssertionFailure() << "the button at " << path << " is disabled";
        b->Click();
        return ::testing::AssertionSuccess();
    }
    std::string Label(const std::string& path) const {
        platform::GameObject* o = Find(path);
        auto* t = o ? o->GetComponent<platform::Text>() : nullptr;
        return t ? t->text : "<no label at " + path + ">";
    }

    Database& Db() const { return DataManager::Instance()->database; }

    // Warnings logged since the start (or the last ClearLog).
    bool Logged(std::string_view part) const {
        for (const std::string& line : warnings)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    void ClearLog() { warnings.clear(); }

    static constexpr double kFrame = 1.0 / 60;
    Configuration config;
    double adSeconds = 5.0;
    platform::VirtualClock clock{kStartTime};
    std::unique_ptr<platform::Prefs> prefs = platform::MakeMemoryPrefs();
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::HouseAds> ads;
    std::vector<std::string> warnings;

private:
    static void CatchLog(platform::LogLevel level, std::string_view text, void* self) {
        if (level != platform::LogLevel::Plain)
            static_cast<GameFixture*>(self)->warnings.emplace_back(text);
    }
};
