#pragma once
// A real engine on a virtual clock, with the in-memory preference store, a silent audio that
// remembers what it played, and a balance record, as the game scene has them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "state/configuration.h"
#include "state/data_manager.h"

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        config.general.dataName = "KitchenTowerShellTest";
        SetGameConfiguration(&config);
        prefs = platform::MakeMemoryPrefs();
        platform::GetServices().prefs = prefs.get();
        audio = std::make_unique<platform::SilentAudio>();
        platform::GetServices().audio = audio.get();
        platform::SetLogSink(&ShellTest::Catch, this);
        StartEngine();
    }

    void TearDown() override {
        engine.reset();
        platform::SetLogSink(nullptr, nullptr);
        platform::GetServices().audio = nullptr;
        platform::GetServices().prefs = nullptr;
        SetGameConfiguration(nullptr);
    }

    // A new run of the app on the same store: a new engine, clock and sound device.
    void Restart() {
        if (engine)
            engine->NotifyQuit();
        engine.reset();
        audio = std::make_unique<platform::SilentAudio>();
        platform::GetServices().audio = audio.get();
        StartEngine();
    }

    void StartEngine() {
        clock = std::make_unique<platform::VirtualClock>();
        engine = std::make_unique<platform::Engine>(*clock);
        canvas = engine->CreateObject("Canvas");
        canvas->size = {540, 960};
    }

    // The save record's owner, as the game scene makes it.
    DataManager* AddDataManager() { return engine->CreateObject("DataManager")->AddComponent<DataManager>(); }

    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i)
            engine->RunFrame(dt);
    }
    void Seconds(double s, double dt = 1.0 / 60) { Frames(static_cast<int>(s / dt + 0.5), dt); }

    bool Tap(const std::string& path) {
        std::string error;
        bool ok = platform::TapButtonAtPath(*engine, path, &error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }

    std::vector<std::string> Warnings() const {
        std::vector<std::string> out;
        for (const auto& [level, text] : logged)
            if (level == platform::LogLevel::Warning)
                out.push_back(text);
        return out;
    }

    Configuration config;
    std::unique_ptr<platform::Prefs> prefs;
    std::unique_ptr<platform::SilentAudio> audio;
    std::unique_ptr<platform::VirtualClock> clock;
    std::unique_ptr<platform::Engine> engine;
    platform::GameObject* canvas = nullptr;
    std::vector<std::pair<platform::LogLevel, std::string>> logged;

private:
    static void Catch(platform::LogLevel level, std::string_view text, void* user) {
        static_cast<ShellTest*>(user)->logged.emplace_back(level, std::string(text));
    }
};
