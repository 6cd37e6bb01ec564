// When the save is written: on the pause notice, on quit, every few seconds of play, and never
// on resume; when backups are taken; what the player is told when the save was damaged or cannot
// be written.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "state/configuration_loader.h"
#include "state/data_manager.h"
#include "state/database_json.h"
#include "state/database_store.h"
#include "state/failing_prefs.h"

using namespace platform;

namespace {

// Runs a DataManager in an Engine over an in-memory store and a virtual clock, and checks when its
// database reaches that store. The tests change dm->database, then send a pause or quit notice or
// run frames, and read the stored text or count the backup slots. Periodic saves are read only
// after WaitForSavesWritten, while those made by a pause, a quit or SaveNow are read straight
// away. The configuration and the store are reached through global pointers, set before the
// component is created and cleared after each test.
class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        config = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
        SetGameConfiguration(&config);
        // Has to come before the component is added: the new game is already stored when SetUp
        // ends, without a frame having run.
        GetServices().prefs = prefs.get();
        // A static member, so a value set by one test would last into the next; each SetUp sets it
        // again.
        DataManager::autoSaveSeconds = 30;
        dm = engine.CreateObject("DataManager")->AddComponent<DataManager>();
        key = config.general.dataName;
    }
    void TearDown() override {
        // Both globals point at members of this fixture, which are destroyed right after TearDown.
        // Clearing them keeps the next test from starting with pointers to dead objects.
        GetServices().prefs = nullptr;
        SetGameConfiguration(nullptr);
    }
    void RunSeconds(double s) {
        // Adding a half before the cast rounds to the nearest whole frame, so a product that lands
        // just under a whole number loses none. 29.5 s gives 1770 frames.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i)
            engine.RunFrame(1.0 / 60);
    }
    // Gives an empty string when the key is absent, so a check that some text is not stored also
    // passes when nothing is stored at all.
    std::string Stored() { return prefs->GetString(key, ""); }

    Configuration config;
    std::unique_ptr<Prefs> prefs = MakeMemoryPrefs();
    // Noon UTC, as the number is 20583.5 days' worth of seconds. The "12:00" in the notice about a
    // restored save comes from it. The clock stands before the engine because the engine is built
    // from it.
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
    // The comma ends the number, so that 99 cannot match the start of a longer one such as 995.
    EXPECT_EQ(Stored().find("\"cash\":99,"), std::string::npos);
    // Shows that 99 was there to be saved all along, so its absence after the resume means that no
    // save took place.
    engine.NotifyQuit();
    EXPECT_NE(Stored().find("\"cash\":99,"), std::string::npos);
}

TEST_F(DataManagerTest, PlaySavesEveryThirtySeconds) {
    dm->database.cash = 777;
    RunSeconds(29.5);
    // Without the wait, the check below could pass merely because a write was still under way.
    dm->WaitForSavesWritten();
    EXPECT_EQ(Stored().find("\"cash\":777,"), std::string::npos);
    RunSeconds(1);
    dm->WaitForSavesWritten();
    EXPECT_NE(Stored().find("\"cash\":777,"), std::string::npos);
}

TEST_F(DataManagerTest, ASecondRunLoadsWhatTheFirstSaved) {
    dm->database.diamond = 4242;
    dm->database.tutorialCompleted = {1, 2};
    engine.NotifyQuit();
    // dm must not be used from here on. The store outlives the component, so what the second one
    // holds has been read back from there.
    engine.Destroy(&dm->gameObject());
    engine.RunFrame(1.0 / 60);
    DataManager* again = engine.CreateObject("DataManager")->AddComponent<DataManager>();
    EXPECT_EQ(again->database.diamond, 4242);
    EXPECT_EQ(again->database.tutorialCompleted, (std::vector<int>{1, 2}));
}

int BackupsHeld(Prefs& prefs, const std::string& key) {
    DatabaseStore store(prefs, key);
    int n = 0;
    // Counts occupied slots, not backups made, so the result can't go above kBackupCount however
    // many were taken.
    for (int slot = 0; slot < DatabaseStore::kBackupCount; ++slot)
        n += prefs.HasKey(store.BackupSlotKey(slot)) ? 1 : 0;
    return n;
}

TEST_F(DataManagerTest, ABackupEveryTenMinutesOfPlayAndAtEveryQuit) {
    RunSeconds(599); // nineteen periodic saves, no backup yet
    dm->WaitForSavesWritten();
    EXPECT_EQ(BackupsHeld(*prefs, key), 0);
    // Brings play to 630 s. The save at 600 s is the first to come ten minutes into play, and it
    // takes the backup with it.
    RunSeconds(31);
    dm->WaitForSavesWritten();
    EXPECT_EQ(BackupsHeld(*prefs, key), 1);
    engine.NotifyPause(true); // a pause soon after takes none
    engine.NotifyPause(false);
    EXPECT_EQ(BackupsHeld(*prefs, key), 1);
    engine.NotifyQuit();
    EXPECT_EQ(BackupsHeld(*prefs, key), 2);
}

// The same game over a store whose writes can be made to fail.
class DataManagerFailingStore : public DataManagerTest {
protected:
    // Replaces the base SetUp without calling it, so every step is repeated here with the failing
    // store in place of the memory one. The base TearDown still does the clearing.
    void SetUp() override {
        config = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
        SetGameConfiguration(&config);
        GetServices().prefs = &failing;
        DataManager::autoSaveSeconds = 30;
        key = config.general.dataName;
        dm = engine.CreateObject("DataManager")->AddComponent<DataManager>();
    }
    FailingPrefs failing;
};

TEST_F(DataManagerFailingStore, AFailedSaveIsSaidAtOnceAndRetriedUntilItGoesThrough) {
    EXPECT_EQ(dm->WriteProblem(), PrefsError::None);
    dm->database.cash = 4321;
    failing.failWith = PrefsError::Full;
    EXPECT_FALSE(dm->SaveNow());
    EXPECT_EQ(dm->WriteProblem(), PrefsError::Full);
    EXPECT_NE(DataManager::WriteProblemText(dm->WriteProblem()).find("disk is full"), std::string::npos);

    // Failed attempts count as writes too, which is how the test sees a retry while the store
    // still refuses.
    const int tried = failing.writes;
    RunSeconds(30.5); // the next save moment tries again
    dm->WaitForSavesWritten();
    engine.RunFrame(1.0 / 60); // the frame after the write takes in how it went
    EXPECT_GT(failing.writes.load(), tried);
    EXPECT_EQ(dm->WriteProblem(), PrefsError::Full);

    failing.failWith = PrefsError::None;
    // Long enough to reach one more save moment, which finds the store working and clears the
    // problem without a call to SaveNow.
    RunSeconds(30);
    dm->WaitForSavesWritten();
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(dm->WriteProblem(), PrefsError::None);
    std::optional<Database> stored = ReadSaveText(failing.GetString(key, ""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->cash, 4321);
}

TEST_F(DataManagerFailingStore, ABackupMissedByAFailedQuitIsTakenAtTheNextSaveThatWorks) {
    failing.failWith = PrefsError::ReadOnly;
    engine.NotifyQuit();
    EXPECT_EQ(BackupsHeld(failing, key), 0);
    failing.failWith = PrefsError::None;
    // An ordinary save soon after the start would take no backup; this one does because the failed
    // quit still owes it.
    EXPECT_TRUE(dm->SaveNow());
    EXPECT_EQ(BackupsHeld(failing, key), 1);
}

TEST_F(DataManagerTest, ADamagedSaveComesBackFromItsBackupWithANotice) {
    setenv("TZ", "UTC", 1); // the notice says the backup's local time
    tzset();
    dm->database.diamond = 777;
    engine.NotifyQuit(); // the save and a backup of it, stamped 12:00
    // Cuts the JSON off inside a key, so it can't be parsed. It comes after the quit, which would
    // otherwise write a good save over it.
    prefs->SetString(key, "{\"cash\": 1, \"dia");
    engine.Destroy(&dm->gameObject());
    engine.RunFrame(1.0 / 60);

    DataManager* again = engine.CreateObject("DataManager")->AddComponent<DataManager>();
    EXPECT_EQ(again->database.diamond, 777);
    EXPECT_EQ(again->LoadNoticeSerial(), 1);
    EXPECT_EQ(again->LoadNotice(), "Your last save was damaged; the game was restored from 12:00.");
}

TEST_F(DataManagerTest, ADamagedSaveWithoutABackupStartsANewGameWithANotice) {
    // No quit and no ten minutes of play have gone before, so no backup slot is filled and only a
    // new game is left to fall back on.
    prefs->SetString(key, "{\"cash\": 1, \"dia");
    engine.Destroy(&dm->gameObject());
    engine.RunFrame(1.0 / 60);

    DataManager* again = engine.CreateObject("DataManager")->AddComponent<DataManager>();
    EXPECT_EQ(again->database.cash, config.general.startCash);
    EXPECT_EQ(again->LoadNotice(),
              "Your last save was damaged and no backup could be read; a new game has started.");
}

} // namespace
