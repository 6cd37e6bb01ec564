// The kitchen-tower binary over a store it cannot write: the game starts all the same, shows a
// banner saying why for as long as saves fail, and says so again when it ends unsaved. Each run
// leaves its screenshot in build/shots/.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "binary_run.h"
#include "platform/prefs.h"
#include "platform/small_disk.h"
#include "state/configuration_loader.h"
#include "state/database.h"
#include "state/database_json.h"

namespace fs = std::filesystem;

namespace {

class SaveFaults : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!disk.Mount(1024, why))
            GTEST_SKIP() << "skipped: " << why;
        config = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
        data = disk.Path("data");
        shots = fs::path(KT_BINARY_DIR) / "shots";
        fs::create_directories(shots);
        // A first run leaves a store behind.
        e2e::GameRun first = e2e::RunGame("--headless --data-dir " + data + " --seconds 1");
        ASSERT_EQ(first.exitCode, 0) << first.output;
    }
    std::string Script(const std::string& text) {
        const std::string path = dir.Path("script.txt");
        std::ofstream(path) << text;
        return path;
    }
    SmallDisk disk;
    TempDir dir;
    Configuration config;
    std::string data;
    fs::path shots;
};

TEST_F(SaveFaults, AReadOnlyStoreIsSaidFromTheFirstFrame) {
    ASSERT_TRUE(disk.Remount(true));
    const std::string shot = (shots / "save-read-only.png").string();
    e2e::GameRun r = e2e::RunGame("--headless --data-dir " + data + " --script " +
                                  Script("wait 0.5\nprint UI/Notification/Banner/Text\nshot " + shot + "\n"));
    EXPECT_EQ(r.exitCode, 1) << r.output; // it ends unsaved, and says so
    EXPECT_NE(r.output.find("Your progress cannot be saved: the save file is read-only."), std::string::npos)
        << r.output;
    EXPECT_TRUE(fs::exists(shot));
}

TEST_F(SaveFaults, AFullDiskIsSaidAtTheFirstSaveThatFails) {
    // A save too big for the room left: the store reads it, but cannot write it again. (The
    // trailing blanks make the game's own text a different size, so SQLite cannot overwrite the
    // old one in place.)
    Database big = NewDatabase(config, 12345, "2026-05-10 12:00:00");
    big.tutorialCompleted.assign(150000, 1);
    ASSERT_TRUE(platform::OpenSqlitePrefs(data + "/prefs.sqlite3")
                    ->SetString(config.general.dataName, DatabaseToJson(big) + std::string(64, ' ')));
    disk.FillLeaving(150 * 1024);
    const std::string shot = (shots / "save-disk-full.png").string();
    e2e::GameRun r = e2e::RunGame(
        "--headless --data-dir " + data + " --script " +
        Script(
            "wait 0.5\nprint UI/Notification/Banner/Text\nwait 31\nprint UI/Notification/Banner/Text\nshot " +
            shot + "\n"));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    const std::string said = "Your progress cannot be saved: the disk is full.";
    EXPECT_NE(r.output.find(said), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(shot));
}

// A store that takes the save but refuses its backup (a trigger of its own stands in for a disk
// fault that only the backup runs into): the player is told from the periodic save at 700 s of
// play that took the backup due after ten minutes, and the game still ends saved.
TEST(SaveBackupFault, ABackupThatIsRefusedIsSaidWhileTheSaveGoesThrough) {
    TempDir dir;
    const fs::path content = dir.Path("content");
    fs::create_directories(content);
    for (const auto& entry : fs::directory_iterator(KT_CONTENT_DIR))
        fs::copy(entry.path(), content / entry.path().filename());
    nlohmann::json settings;
    std::ifstream(content / "settings.json") >> settings;
    settings["autoSaveSeconds"] = 700;
    std::ofstream(content / "settings.json") << settings.dump(2);
    const std::string data = dir.Path("data");
    const std::string game = "--headless --data-dir " + data + " --content " + content.string();
    e2e::GameRun first = e2e::RunGame(game + " --seconds 1");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data + "/backups.sqlite3").c_str(), &db), SQLITE_OK);
    for (const char* when : {"INSERT", "UPDATE"}) {
        const std::string sql = std::string("CREATE TRIGGER refuse_backup_") + when + " BEFORE " + when +
                                " ON prefs WHEN NEW.key LIKE '%.backup.%' BEGIN SELECT RAISE(ABORT, "
                                "'no backups here'); END";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    sqlite3_close(db);

    const fs::path shot = fs::path(KT_BINARY_DIR) / "shots" / "save-backup-refused.png";
    fs::create_directories(shot.parent_path());
    const std::string script = dir.Path("script.txt");
    std::ofstream(script) << "wait 701\nprint UI/Notification/Banner/Text\nshot " << shot.string() << "\n";
    e2e::GameRun r = e2e::RunGame(game + " --script " + script);
    EXPECT_EQ(r.exitCode, 0) << "the save itself went through: " << r.output;
    EXPECT_NE(r.output.find("\nYour progress is saved, but its backup copy cannot be written. The game keeps "
                            "trying.\n"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(fs::exists(shot));
}

} // namespace
