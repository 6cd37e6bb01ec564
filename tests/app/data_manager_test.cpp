// When the save is written: on the pause notice, on quit, every few seconds of play, and never
// on resume.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "state/configuration_loader.h"
#include "state/data_manager.h"

using namespace platform;

namespace {

class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        config = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
        SetGameConfiguration(&config);
        GetServices().prefs = prefs.get();
        DataManager::autoSaveSeconds = 30;
        dm = engine.CreateObject("DataManager")->AddComponent<DataManager>();
        key = config.general.dataName;
    }
    void TearDown() override {
        GetServices().prefs = nullptr;
        SetGameConfiguration(nullptr);
    }
    void RunSeconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i)
            engine.RunFrame(1.0 / 60);
    }
    std::string Stored() { return prefs->GetString(key, ""); }

    Configuration config;
    std::unique_ptr<Prefs> prefs = MakeMemoryPrefs();
    VirtualClock clock{1778414400.0};
    Engine engine{clock};
    DataManager* dm = nullptr;
    std::string key;
};

TEST_F(DataManagerTest, FirstStartStoresTheNewGameAndReadsItBack) {
    ASSERT_TRUE(prefs->HasKey(key));
    EXPECT_EQ(dm->database.cash, config.general.startCash);
    EXPECT_EQ(dm->database.restaurant.size(), 1u);
}

TEST_F(DataManagerTest, PauseSavesResumeDoesNot) {
    dm->database.cash = 1234.5;
    engine.NotifyPause(true);
    EXPECT_NE(Stored().find("\"cash\":1234.5"), std::string::npos);
    dm->database.cash = 99;
    engine.NotifyPause(false);
    EXPECT_EQ(Stored().find("\"cash\":99,"), std::string::npos);
    engine.NotifyQuit();
    EXPECT_NE(Stored().find("\"cash\":99,"), std::string::npos);
}

TEST_F(DataManagerTest, PlaySavesEveryThirtySeconds) {
    dm->database.cash = 777;
    RunSeconds(29.5);
    EXPECT_EQ(Stored().find("\"cash\":777,"), std::string::npos);
    RunSeconds(1);
    EXPECT_NE(Stored().find("\"cash\":777,"), std::string::npos);
}

TEST_F(DataManagerTest, ASecondRunLoadsWhatTheFirstSaved) {
    dm->database.diamond = 4242;
    dm->database.tutorialCompleted = {1, 2};
    engine.NotifyQuit();
    engine.Destroy(&dm->gameObject());
    engine.RunFrame(1.0 / 60);
    DataManager* again = engine.CreateObject("DataManager")->AddComponent<DataManager>();
    EXPECT_EQ(again->database.diamond, 4242);
    EXPECT_EQ(again->database.tutorialCompleted, (std::vector<int>{1, 2}));
}

} // namespace
