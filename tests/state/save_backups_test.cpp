// The save's backups in a store file of their own, numbered as they are written: the newest is the
// last one written whatever the clock said, a save whose file was lost comes back from them, and
// backups kept beside the save by older versions move over once.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/prefs.h"
#include "platform/temp_dir.h"
#include "state/configuration_loader.h"
#include "state/database_json.h"
#include "state/database_store.h"

namespace {

const char* kKey = "kitchen_tower_test_save";

class SaveBackupsTest : public testing::Test {
protected:
    void SetUp() override {
        configuration = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
    }
    std::function<Database()> NewGame() {
        return [this] {
            ++newGames;
            return NewDatabase(configuration, 12345, "2026-05-10 12:00:00");
        };
    }
    std::string SaveWith(double cash, const std::string& stamp) const {
        Database d = NewDatabase(configuration, 12345, stamp);
        d.cash = cash;
        return DatabaseToJson(d);
    }
    // The cash of every backup that reads, in slot order.
    std::multiset<double> BackedUpCash() const {
        std::multiset<double> cash;
        for (int slot = 0; slot < SaveBackups::kSlots; ++slot)
            if (auto text = backups->GetString(std::string(kKey) + ".backup." + std::to_string(slot + 1)))
                if (auto d = ReadSaveText(SaveBackups::Unpack(*text).save))
                    cash.insert(d->cash);
        return cash;
    }

    TempDir dir;
    Configuration configuration;
    std::unique_ptr<platform::Prefs> prefs = platform::OpenSqlitePrefs(dir.Path("prefs.sqlite3"));
    std::unique_ptr<platform::Prefs> backups = platform::OpenSqlitePrefs(dir.Path("backups.sqlite3"));
    int newGames = 0;
};

TEST_F(SaveBackupsTest, AClockSetBackThenATornSaveComesBackFromTheLastBackupWritten) {
    DatabaseStore store(*prefs, kKey, backups.get());
    Database d = store.Load(NewGame(), "2026-05-10 12:00:00").database;
    d.cash = 1;
    ASSERT_TRUE(store.Save(d, "2026-05-10 12:00:00", true).backedUp);
    d.cash = 2;
    ASSERT_TRUE(store.Save(d, "2026-05-10 12:10:00", true).backedUp);
    d.cash = 3; // the player set the clock back a day
    ASSERT_TRUE(store.Save(d, "2026-05-09 08:00:00", true).backedUp);
    EXPECT_FALSE(prefs->HasKey(store.BackupSlotKey(0))) << "no backup beside the save";

    // A fourth takes the place of the first one written, not of the one with the earliest stamp.
    d.cash = 4;
    ASSERT_TRUE(store.Save(d, "2026-05-09 08:10:00", true).backedUp);
    EXPECT_EQ(BackedUpCash(), (std::multiset<double>{2, 3, 4}));

    // Torn: half a save under the key.
    const std::string saved = *prefs->GetString(kKey);
    ASSERT_TRUE(prefs->SetString(kKey, saved.substr(0, saved.size() / 2)));
    DatabaseStore later(*prefs, kKey, backups.get());
    DatabaseStore::Loaded loaded = later.Load(NewGame(), "2026-05-09 09:00:00");
    EXPECT_EQ(loaded.outcome, DatabaseStore::Outcome::Restored);
    EXPECT_EQ(loaded.database.cash, 4);
    EXPECT_EQ(loaded.restoredStamp, "2026-05-09 08:10:00");
    EXPECT_EQ(ReadSaveText(*prefs->GetString(kKey))->cash, 4) << "the restored save is stored, unnumbered";
    EXPECT_EQ(prefs->GetString(kKey)->find("backupSequence"), std::string::npos);
    EXPECT_EQ(newGames, 1);
}

// The store's file was damaged and set aside: the store is new and empty, the backups are not.
TEST_F(SaveBackupsTest, ASaveLostWithItsFileComesBackFromTheBackupStore) {
    DatabaseStore store(*prefs, kKey, backups.get());
    Database d = store.Load(NewGame(), "2026-05-10 12:00:00").database;
    d.diamond = 321;
    ASSERT_TRUE(store.Save(d, "2026-05-10 12:05:00", true).backedUp);

    TempDir other;
    auto fresh = platform::OpenSqlitePrefs(other.Path("prefs.sqlite3"));
    DatabaseStore::Loaded loaded =
        DatabaseStore(*fresh, kKey, backups.get()).Load(NewGame(), "2026-05-10 12:30:00", true);
    EXPECT_EQ(loaded.outcome, DatabaseStore::Outcome::Restored);
    EXPECT_EQ(loaded.database.diamond, 321);
    EXPECT_EQ(ReadSaveText(fresh->GetString(kKey, ""))->diamond, 321);

    // With no backup either, a new game starts and says so; a first start stays a plain new game,
    // stored and read back.
    TempDir empty;
    auto noBackups = platform::OpenSqlitePrefs(empty.Path("backups.sqlite3"));
    auto freshAgain = platform::OpenSqlitePrefs(empty.Path("prefs.sqlite3"));
    EXPECT_EQ(DatabaseStore(*freshAgain, kKey, noBackups.get())
                  .Load(NewGame(), "2026-05-10 12:30:00", true)
                  .outcome,
              DatabaseStore::Outcome::Damaged);
    TempDir first;
    auto firstBackups = platform::OpenSqlitePrefs(first.Path("backups.sqlite3"));
    auto firstPrefs = platform::OpenSqlitePrefs(first.Path("prefs.sqlite3"));
    EXPECT_EQ(
        DatabaseStore(*firstPrefs, kKey, firstBackups.get()).Load(NewGame(), "2026-05-10 12:30:00").outcome,
        DatabaseStore::Outcome::Stored);
}

TEST_F(SaveBackupsTest, BackupsKeptBesideTheSaveMoveIntoTheirOwnStoreOnce) {
    DatabaseStore old(*prefs, kKey); // the layout of older versions: backups in the save's store
    ASSERT_TRUE(prefs->SetString(kKey, SaveWith(9, "2026-05-10 12:20:00")));
    ASSERT_TRUE(prefs->SetString(old.BackupSlotKey(0), SaveWith(5, "2026-05-10 12:10:00")));
    ASSERT_TRUE(prefs->SetString(old.BackupSlotKey(1), SaveWith(7, "2026-05-10 12:15:00")));
    ASSERT_TRUE(prefs->SetString(old.BackupSlotKey(2), SaveWith(3, "2026-05-10 11:00:00")));

    DatabaseStore store(*prefs, kKey, backups.get());
    EXPECT_EQ(store.Load(NewGame(), "2026-05-10 12:30:00").database.cash, 9);
    EXPECT_EQ(BackedUpCash(), (std::multiset<double>{3, 5, 7}));
    for (int slot = 0; slot < SaveBackups::kSlots; ++slot)
        EXPECT_FALSE(prefs->HasKey(old.BackupSlotKey(slot))) << slot;
    // Numbered by their stamps: the next backup replaces the oldest of them, the save of 11:00.
    Database d = ReadSaveText(SaveWith(10, "2026-05-10 12:30:00")).value();
    ASSERT_TRUE(store.Save(d, "2026-05-10 12:40:00", true).backedUp);
    EXPECT_EQ(BackedUpCash(), (std::multiset<double>{5, 7, 10}));
}

TEST(SaveBackupsFormat, ABackupReadsAsTheSaveItHoldsAndGivesBackItsNumber) {
    const std::string save = R"({"cash":12.5,"diamond":3})";
    const std::string stored = SaveBackups::Numbered(41, save);
    EXPECT_EQ(stored, R"({"backupSequence":41,"cash":12.5,"diamond":3})");
    EXPECT_EQ(SaveBackups::Unpack(stored).sequence, 41u);
    EXPECT_EQ(SaveBackups::Unpack(stored).save, save);
    EXPECT_EQ(SaveBackups::Numbered(2, "{}"), R"({"backupSequence":2})");
    EXPECT_EQ(SaveBackups::Unpack(R"({"backupSequence":2})").save, "{}");
    // Unnumbered texts, and ones that only look numbered, come back as they are, number 0.
    for (const std::string text : {save, std::string(R"({"backupSequence":x,"cash":1})"),
                                   std::string(R"({"backupSequence":7)"), std::string("not json")}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SaveBackups::Unpack(text).sequence, 0u);
        EXPECT_EQ(SaveBackups::Unpack(text).save, text);
    }
}

} // namespace
