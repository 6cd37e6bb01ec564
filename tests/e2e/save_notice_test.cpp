// What the player sees of the save: a damaged save restored from its backup is said once; a save
// (or a backup) that cannot be written puts up a banner that stays until one goes through again.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "state/database_store.h"
#include "state/failing_prefs.h"

namespace {

class SaveNoticeTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto owned = std::make_unique<FailingPrefs>();
        failing = owned.get();
        prefs = std::move(owned);
    }
    void TearDown() override {
        GameFixture::TearDown();
        DataManager::backupSeconds = 600;
    }
    FailingPrefs* failing = nullptr;
};

TEST_F(SaveNoticeTest, ASaveThatCannotBeWrittenKeepsABannerUpUntilOneGoesThrough) {
    StartGame();
    RunFrames(2);
    EXPECT_FALSE(Shown("UI/Notification/Banner"));

    failing->failWith = platform::PrefsError::Full;
    Away(60); // the pause saves, and fails
    RunFrames(1);
    ASSERT_TRUE(Shown("UI/Notification/Banner"));
    EXPECT_NE(Label("UI/Notification/Banner/Text").find("the disk is full"), std::string::npos);
    RunSeconds(10); // it does not fade like a warning
    EXPECT_TRUE(Shown("UI/Notification/Banner"));

    failing->failWith = platform::PrefsError::ReadOnly;
    Away(60);
    RunFrames(1);
    EXPECT_NE(Label("UI/Notification/Banner/Text").find("read-only"), std::string::npos);

    failing->failWith = platform::PrefsError::None;
    Away(60);
    RunFrames(1);
    EXPECT_FALSE(Shown("UI/Notification/Banner"));
}

TEST_F(SaveNoticeTest, ABackupThatCannotBeWrittenHasItsOwnBannerUntilOneIs) {
    DataManager::backupSeconds = 60;
    StartGame();
    failing->failKeysWith = ".backup.";
    failing->failWith = platform::PrefsError::Full;
    RunSeconds(61);
    Away(60); // the pause save goes through; the backup due after a minute of play does not
    RunFrames(1);
    ASSERT_TRUE(Shown("UI/Notification/Banner"));
    EXPECT_EQ(Label("UI/Notification/Banner/Text"),
              "Your progress is saved, but its backup copy cannot be written: the disk is full. The game "
              "keeps trying.");

    failing->failWith = platform::PrefsError::None;
    Away(60); // the next save moment takes the backup still owed
    RunFrames(1);
    EXPECT_FALSE(Shown("UI/Notification/Banner"));
}

// The periodic save does not wait for its write; the banner comes up on the frame after it failed.
TEST_F(SaveNoticeTest, APeriodicSaveThatFailsPutsUpTheBannerOnTheFrameAfterItsWrite) {
    DataManager::autoSaveSeconds = 30;
    StartGame();
    failing->failWith = platform::PrefsError::ReadOnly;
    RunSeconds(30.5);
    DataManager::Instance()->WaitForSavesWritten();
    RunFrames(1);
    ASSERT_TRUE(Shown("UI/Notification/Banner"));
    EXPECT_NE(Label("UI/Notification/Banner/Text").find("read-only"), std::string::npos);
}

TEST_F(SaveNoticeTest, ARestoredSaveIsSaidOnTheFirstFrames) {
    Database good = NewGame();
    good.diamond = 321;
    good.Current().dateTime = "2026-05-10 11:40:00";
    DatabaseStore store(*prefs, config.general.dataName);
    prefs->SetString(store.BackupSlotKey(0), DatabaseToJson(good));
    prefs->SetString(config.general.dataName, "{\"cash\": 5, \"diamo");

    StartGame();
    RunFrames(1);
    ASSERT_TRUE(Shown("UI/Notification/Warning"));
    EXPECT_EQ(Label("UI/Notification/Warning/Text"),
              "Your last save was damaged; the game was restored from 11:40.");
    EXPECT_EQ(Db().diamond, 321);
}

} // namespace
