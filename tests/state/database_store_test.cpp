// Keeping the saved game in the preference store: the first start, later starts, unreadable
// texts that are kept aside and restored from the newest good backup, saves that stamp the time,
// backups that take turns, and writes that fail.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/prefs.h"
#include "state/configuration_loader.h"
#include "state/database_json.h"
#include "state/database_store.h"
#include "state/failing_prefs.h"

namespace {

// Drives a DatabaseStore over an in-memory preference store and checks both what its calls return
// and what they leave under the keys. The base fixture collects log lines and counts the new games
// asked for, so a test can tell a fresh start from a read or a restore. The fixtures after it add
// saves told apart by cash and time stamp, and an incoming save for Replace. Tests of failing
// writes make a second store over FailingPrefs, because the fixture's own store is bound to the
// in-memory one.
const char* kKey = "kitchen_tower_test_save";
const char* kNow = "2026-05-10 12:00:00";
// Follows from the two constants above: kKey, ".corrupt.", then kNow with its dashes and colons
// dropped and the space turned into a dash. Change one of them and this must change too.
const char* kBackup = "kitchen_tower_test_save.corrupt.20260510-120000";

struct LoggedLine {
    platform::LogLevel level;
    std::string text;
};

class StoreTest : public testing::Test {
protected:
    void SetUp() override {
        configuration = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
        // The lambda captures nothing; it reaches the vector through the user pointer, which is
        // why &lines is handed over beside it.
        platform::SetLogSink(
            [](platform::LogLevel level, std::string_view text, void* user) {
                // The view is copied into a string, so the kept line does not depend on the
                // logger's buffer after the call.
                static_cast<std::vector<LoggedLine>*>(user)->push_back({level, std::string(text)});
            },
            &lines);
    }
    // The sink holds a pointer to a member of this fixture, so it is taken away before the fixture
    // is destroyed; a later log line would otherwise be written into a dead vector.
    void TearDown() override { platform::SetLogSink(nullptr, nullptr); }

    // The new game DataManager would build; counts how often it is asked for.
    std::function<Database()> NewGame(int userId = 14321) {
        // The count goes up when the store calls the function, not when a test makes it, so
        // newGames == 0 proves the store never asked. It holds this, so it must not outlive the
        // fixture.
        return [this, userId] {
            ++newGames;
            return NewDatabase(configuration, userId, kNow);
        };
    }

    Configuration configuration;
    // Must stay declared before store, whose initializer dereferences it; members are built in
    // order of declaration and destroyed in reverse.
    std::unique_ptr<platform::Prefs> prefs = platform::MakeMemoryPrefs();
    DatabaseStore store{*prefs, kKey};
    std::vector<LoggedLine> lines;
    int newGames = 0;
};

// The empty log matters here: a key that was never written is an ordinary first start, not damage
// to report.
TEST_F(StoreTest, FirstStartStoresANewGameAndReadsItBack) {
    Database d = store.Load(NewGame(), kNow).database;
    EXPECT_EQ(newGames, 1);
    EXPECT_EQ(d, NewDatabase(configuration, 14321, kNow));
    ASSERT_TRUE(prefs->GetString(kKey));
    EXPECT_EQ(*prefs->GetString(kKey), DatabaseToJson(d));
    EXPECT_TRUE(lines.empty());
}

TEST_F(StoreTest, LaterStartsReadTheStoredGame) {
    // The user id differs from the 14321 that NewGame would give, so a new game could not pass for
    // this one.
    Database saved = NewDatabase(configuration, 11111, kNow);
    // Both numbers are hard on the text form: 1e15 + 0.5 is exact in a double but needs 17
    // significant digits, and 3.5e301 lies near the top of the range. The comparison below is
    // exact, so rounding on the way out or in would fail.
    saved.cash = 1e15 + 0.5;
    saved.Current().kitchen = {{12, 0, 3.5e301}};
    prefs->SetString(kKey, DatabaseToJson(saved));

    EXPECT_EQ(store.Load(NewGame(), kNow).database, saved);
    EXPECT_EQ(newGames, 0);
}

TEST_F(StoreTest, ProgressSurvivesManyRuns) {
    for (int run = 0; run < 4; ++run) {
        // A fresh store over the same preferences stands for a restart. Run 0 reads startDiamond
        // and saves one more, so run 3 reads startDiamond + 3; had a later run built a new game,
        // its user id would be 10000 + run.
        DatabaseStore s(*prefs, kKey);
        Database d = s.Load(NewGame(10000 + run), kNow).database;
        EXPECT_EQ(d.targetRestaurant, 0);
        EXPECT_EQ(d.userId, 10000); // drawn once, at the first start
        EXPECT_EQ(d.diamond, configuration.general.startDiamond + run);
        d.diamond += 1;
        s.Save(d, "2026-05-10 13:00:00");
    }
    EXPECT_EQ(newGames, 1);
}

TEST_F(StoreTest, SaveStampsTheActiveRestaurantAndWritesTheRecord) {
    Database d = store.Load(NewGame(), kNow).database;
    d.cash = 999.25;
    store.Save(d, "2026-05-10 13:00:01");
    // Save writes the stamp into the caller's own record as well as the stored text, which is why
    // the two can be compared whole below.
    EXPECT_EQ(d.Current().dateTime, "2026-05-10 13:00:01");

    std::optional<Database> stored = DatabaseFromJson(prefs->GetString(kKey, ""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, d);
}

TEST_F(StoreTest, SavingTwiceChangesOnlyTheTimeStamp) {
    Database d = store.Load(NewGame(), kNow).database;
    store.Save(d, "2026-05-10 13:00:01");
    std::string first = prefs->GetString(kKey, "");
    store.Save(d, "2026-05-10 14:30:59");
    std::string second = prefs->GetString(kKey, "");

    ASSERT_NE(first, second);
    std::string expected = first;
    // 19 is the length of a "YYYY-MM-DD HH:MM:SS" stamp. Swapping that one stamp in the first text
    // must give the second exactly, so a change in field order or number format between saves
    // would show.
    expected.replace(expected.find("2026-05-10 13:00:01"), 19, "2026-05-10 14:30:59");
    EXPECT_EQ(second, expected);
}

// Unreadable stored values with no backup: each is kept untouched aside and a new game starts.
struct Corrupt {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* text; // null: an integer is stored under the key instead of a text
    // A piece of the expected log line, searched for rather than compared whole.
    const char* reason;
};

class CorruptSave : public StoreTest, public testing::WithParamInterface<Corrupt> {};

TEST_P(CorruptSave, IsKeptAsideAndANewGameStarts) {
    const Corrupt& c = GetParam();
    if (c.text)
        prefs->SetString(kKey, c.text);
    else
        prefs->SetInt(kKey, 42);

    DatabaseStore::Loaded loaded = store.Load(NewGame(), kNow);
    const Database& d = loaded.database;

    EXPECT_EQ(loaded.outcome, DatabaseStore::Outcome::Damaged);
    EXPECT_EQ(newGames, 1);
    EXPECT_EQ(d, NewDatabase(configuration, 14321, kNow));
    // The new game is stored under the main key at once, so the next start finds a readable save.
    EXPECT_EQ(prefs->GetString(kKey, ""), DatabaseToJson(d));
    if (c.text)
        EXPECT_EQ(prefs->GetString(kBackup), std::optional<std::string>(c.text));
    else
        EXPECT_EQ(prefs->GetInt(kBackup), std::optional<std::int64_t>(42));

    // Asserted rather than expected, because the lines below index into the vector.
    ASSERT_EQ(lines.size(), 2u); // the damage, then that no backup helps
    EXPECT_EQ(lines[0].level, platform::LogLevel::Error);
    EXPECT_NE(lines[1].text.find("No backup"), std::string::npos) << lines[1].text;
    EXPECT_NE(lines[0].text.find(std::string("\"") + kKey + "\""), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find(kBackup), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find(c.reason), std::string::npos) << lines[0].text;
}

// The cases fail at successive stages: the first two do not parse, Mistyped parses but holds a
// text where a number belongs, and the next two read well but point at no restaurant. With one
// restaurant the only valid target is 0, so 2 is refused; with an empty list even the default 0
// is.
INSTANTIATE_TEST_SUITE_P(
    Table, CorruptSave,
    testing::Values(Corrupt{"Truncated", "{\"cash\": 12.5, \"diamond\": 3, \"restau", "not valid JSON"},
                    Corrupt{"Garbage", "\x01\x02 not a save", "not valid JSON"},
                    Corrupt{"Mistyped", "{\"cash\": \"a lot\", \"restaurant\": [{}]}",
                            "cash must be a number"},
                    Corrupt{"NoRestaurant", "{\"cash\": 500}", "targetRestaurant 0 names none of its 0"},
                    Corrupt{"TargetOutOfRange", "{\"targetRestaurant\": 2, \"restaurant\": [{}]}",
                            "targetRestaurant 2 names none of its 1"},
                    Corrupt{"NotAText", nullptr, "not a text"}),
    [](const testing::TestParamInfo<Corrupt>& row) { return std::string(row.param.name); });

// All three loads use the same time and so want the same key; the second and third get ".2" and
// ".3" instead. Each load leaves a good save under the main key, so the broken text has to be put
// there anew.
TEST_F(StoreTest, EarlierBackupsAreNeverOverwritten) {
    prefs->SetString(kKey, "first broken text");
    store.Load(NewGame(), kNow).database;
    prefs->SetString(kKey, "second broken text");
    store.Load(NewGame(), kNow).database;
    prefs->SetString(kKey, "third broken text");
    store.Load(NewGame(), kNow).database;

    EXPECT_EQ(prefs->GetString(kBackup, ""), "first broken text");
    EXPECT_EQ(prefs->GetString(std::string(kBackup) + ".2", ""), "second broken text");
    EXPECT_EQ(prefs->GetString(std::string(kBackup) + ".3", ""), "third broken text");
}

TEST_F(StoreTest, ABackupKeyCarriesTheTime) {
    EXPECT_EQ(store.CorruptKey("2027-01-02 03:04:05"), std::string(kKey) + ".corrupt.20270102-030405");
}

// Backups: the last three good saves, each under its own key.
class BackupTest : public StoreTest {
protected:
    // A save whose cash and stamp tell it apart.
    std::string SaveAt(double cash, const std::string& stamp) {
        Database d = NewDatabase(configuration, 14321, stamp);
        d.cash = cash;
        return DatabaseToJson(d);
    }
    // Gives nothing both for a missing key and for a text that does not read, so comparing with a
    // number simply fails in either case.
    std::optional<double> CashIn(const std::string& key) {
        std::optional<std::string> text = prefs->GetString(key);
        std::optional<Database> d = text ? ReadSaveText(*text) : std::nullopt;
        return d ? std::optional<double>(d->cash) : std::nullopt;
    }
};

TEST_F(BackupTest, BackupsTakeTurnsSoTheLastThreeAreKept) {
    store.Load(NewGame(), kNow);
    for (int i = 1; i <= 5; ++i) {
        // The minute is built from one digit, so the stamps rise from 12:01 to 12:05 and stay well
        // formed only while i is below 10.
        DatabaseStore::Written w =
            store.Write(SaveAt(i, "2026-05-10 12:0" + std::to_string(i) + ":00"), true);
        EXPECT_TRUE(w.saved && w.backedUp) << i;
    }
    std::vector<double> kept;
    // Slots count from 0 while their keys count from 1. A slot that is empty or unreadable gives
    // -1, which no save here has as cash, and sorting leaves open which slot holds which save.
    for (int slot = 0; slot < DatabaseStore::kBackupCount; ++slot)
        kept.push_back(CashIn(store.BackupSlotKey(slot)).value_or(-1));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<double>{3, 4, 5}));
    EXPECT_EQ(store.BackupSlotKey(0), std::string(kKey) + ".backup.1");
}

// This store has written nothing yet, so it can find the oldest only from the stamps in the stored
// backups. The oldest sits in the middle slot, so always starting at the first or last one would
// fail.
TEST_F(BackupTest, ANewRunReplacesTheOldestBackupFirst) {
    prefs->SetString(store.BackupSlotKey(0), SaveAt(1, "2026-05-10 12:05:00"));
    prefs->SetString(store.BackupSlotKey(1), SaveAt(2, "2026-05-10 11:00:00")); // the oldest
    prefs->SetString(store.BackupSlotKey(2), SaveAt(3, "2026-05-10 12:10:00"));
    store.Write(SaveAt(4, "2026-05-10 12:20:00"), true);
    EXPECT_EQ(CashIn(store.BackupSlotKey(1)), 4);
    EXPECT_EQ(CashIn(store.BackupSlotKey(0)), 1);
    EXPECT_EQ(CashIn(store.BackupSlotKey(2)), 3);
}

// The newest is chosen by stamp among the backups that read: 11:50 in slot 2 wins over 11:40 in
// slot 0. No new game is asked for when a backup serves.
TEST_F(BackupTest, ADamagedSaveIsRestoredFromTheNewestGoodBackup) {
    prefs->SetString(kKey, "{\"cash\": 12.5, \"restau");
    prefs->SetString(store.BackupSlotKey(0), SaveAt(10, "2026-05-10 11:40:00"));
    prefs->SetString(store.BackupSlotKey(1), "not a save"); // damaged too: passed over
    prefs->SetString(store.BackupSlotKey(2), SaveAt(20, "2026-05-10 11:50:00"));

    DatabaseStore::Loaded loaded = store.Load(NewGame(), kNow);

    EXPECT_EQ(loaded.outcome, DatabaseStore::Outcome::Restored);
    EXPECT_EQ(loaded.restoredStamp, "2026-05-10 11:50:00");
    EXPECT_EQ(loaded.database.cash, 20);
    EXPECT_EQ(newGames, 0);
    EXPECT_EQ(CashIn(kKey), 20);                                       // the save is whole again
    EXPECT_EQ(prefs->GetString(kBackup), "{\"cash\": 12.5, \"restau"); // the damaged text is kept
    EXPECT_EQ(prefs->GetString(store.BackupSlotKey(1)), "not a save"); // nothing else is touched
}

TEST_F(BackupTest, AFailedWriteNeverPushesOutAGoodBackup) {
    FailingPrefs failing;
    DatabaseStore s(failing, kKey);
    s.Write(SaveAt(1, "2026-05-10 12:01:00"), true);
    s.Write(SaveAt(2, "2026-05-10 12:02:00"), true);
    failing.failWith = platform::PrefsError::Full;
    // Four failures are more than there are slots, so if a failed write still moved the turn on or
    // cleared a slot, one of the two good backups would be hit.
    for (int i = 3; i <= 6; ++i) {
        DatabaseStore::Written w = s.Write(SaveAt(i, "2026-05-10 12:0" + std::to_string(i) + ":00"), true);
        EXPECT_FALSE(w.saved);
        EXPECT_FALSE(w.backedUp);
        EXPECT_EQ(w.error, platform::PrefsError::Full);
    }
    failing.failWith = platform::PrefsError::None;
    std::optional<Database> main = ReadSaveText(failing.GetString(kKey, ""));
    ASSERT_TRUE(main);
    EXPECT_EQ(main->cash, 2); // the last save that went through
    EXPECT_TRUE(ReadSaveText(failing.GetString(s.BackupSlotKey(0), "")));
    EXPECT_TRUE(ReadSaveText(failing.GetString(s.BackupSlotKey(1), "")));
}

TEST_F(BackupTest, ABackupThatFailsAfterItsSaveWentThroughSaysWhyApart) {
    FailingPrefs failing;
    // The main key does not contain this piece, so the save itself goes through and only the
    // writes to backup slots fail.
    failing.failKeysWith = ".backup.";
    failing.failWith = platform::PrefsError::Full;
    DatabaseStore s(failing, kKey);
    DatabaseStore::Written w = s.Write(SaveAt(1, "2026-05-10 12:01:00"), true);
    EXPECT_TRUE(w.saved);
    EXPECT_EQ(w.error, platform::PrefsError::None);
    EXPECT_FALSE(w.backedUp);
    EXPECT_EQ(w.backupError, platform::PrefsError::Full);
    EXPECT_FALSE(failing.HasKey(s.BackupSlotKey(0)));
}

// The outcome is still NewGame, and the game is playable from memory although nothing was stored.
TEST_F(BackupTest, AStoreThatCannotBeWrittenStillStartsTheGame) {
    FailingPrefs failing;
    failing.failWith = platform::PrefsError::ReadOnly;
    DatabaseStore s(failing, kKey);
    DatabaseStore::Loaded loaded = s.Load(NewGame(), kNow);
    EXPECT_EQ(loaded.outcome, DatabaseStore::Outcome::NewGame);
    EXPECT_EQ(loaded.database, NewDatabase(configuration, 14321, kNow));
    EXPECT_FALSE(failing.HasKey(kKey));
}

// A save from outside (an import, a paste) taking the stored one's place.
class ReplaceTest : public BackupTest {
protected:
    // Runs while the fixture is constructed, before SetUp loads the configuration, so it is built
    // from a default Configuration. Tests know it by its cash of 777. Its stamp is older than the
    // stored saves', so being older does not keep it from replacing them.
    std::string incoming = SaveAt(777, "2026-05-09 08:00:00");
};

TEST_F(ReplaceTest, TheStoredSaveIsKeptInTheOldestBackupSlot) {
    prefs->SetString(kKey, SaveAt(5, "2026-05-10 11:59:00"));
    prefs->SetString(store.BackupSlotKey(0), SaveAt(1, "2026-05-10 11:00:00"));
    prefs->SetString(store.BackupSlotKey(1), SaveAt(2, "2026-05-10 10:00:00")); // the oldest
    prefs->SetString(store.BackupSlotKey(2), SaveAt(3, "2026-05-10 11:30:00"));

    // Without a third argument the stored save is the one kept: cash 5 moves into slot 1, whose
    // 10:00 stamp is the oldest, and the other two slots stay as they were.
    DatabaseStore::Replaced r = store.Replace(incoming, kNow);

    ASSERT_TRUE(r.replaced) << r.problem;
    EXPECT_EQ(prefs->GetString(kKey), incoming); // the very text
    EXPECT_EQ(r.keptUnder, store.BackupSlotKey(1));
    EXPECT_EQ(CashIn(store.BackupSlotKey(1)), 5);
    EXPECT_EQ(CashIn(store.BackupSlotKey(0)), 1);
    EXPECT_EQ(CashIn(store.BackupSlotKey(2)), 3);
}

TEST_F(ReplaceTest, TheRunningGameIsKeptRatherThanItsLastSave) {
    prefs->SetString(kKey, SaveAt(5, "2026-05-10 11:59:00"));
    const std::string running = SaveAt(6, kNow);
    // The running game, cash 6, is newer than the stored save, cash 5, and is what the player
    // would lose, so it is the one found under keptUnder.
    DatabaseStore::Replaced r = store.Replace(incoming, kNow, &running);
    ASSERT_TRUE(r.replaced) << r.problem;
    EXPECT_EQ(CashIn(r.keptUnder), 6);
    EXPECT_EQ(CashIn(kKey), 777);
}

// An unreadable value in a backup slot would push out a save that could be restored, so it goes
// under the corrupt key and the slots stay empty.
TEST_F(ReplaceTest, AnUnreadableStoredValueGoesAsideNotIntoABackup) {
    prefs->SetString(kKey, "{\"cash\": 12.5, \"restau");
    DatabaseStore::Replaced r = store.Replace(incoming, kNow);
    ASSERT_TRUE(r.replaced) << r.problem;
    EXPECT_EQ(r.keptUnder, kBackup);
    EXPECT_EQ(prefs->GetString(kBackup), "{\"cash\": 12.5, \"restau");
    for (int slot = 0; slot < DatabaseStore::kBackupCount; ++slot)
        EXPECT_FALSE(prefs->HasKey(store.BackupSlotKey(slot))) << slot;
}

TEST_F(ReplaceTest, WithNothingStoredThereIsNothingToKeep) {
    DatabaseStore::Replaced r = store.Replace(incoming, kNow);
    ASSERT_TRUE(r.replaced) << r.problem;
    // An empty keptUnder together with replaced means there was nothing to keep, not that keeping
    // failed.
    EXPECT_TRUE(r.keptUnder.empty());
    EXPECT_EQ(CashIn(kKey), 777);
}

TEST_F(ReplaceTest, ATextThatDoesNotReadReplacesNothing) {
    const std::string stored = SaveAt(5, "2026-05-10 11:59:00");
    prefs->SetString(kKey, stored);
    Database noRestaurant = NewDatabase(configuration, 14321, kNow);
    // The text is still valid JSON; only the target is out of range. The incoming text is checked
    // before anything is written, so neither the stored save nor a backup slot changes.
    noRestaurant.targetRestaurant = 3;
    DatabaseStore::Replaced r = store.Replace(DatabaseToJson(noRestaurant), kNow);
    EXPECT_FALSE(r.replaced);
    EXPECT_NE(r.problem.find("targetRestaurant 3"), std::string::npos) << r.problem;
    EXPECT_EQ(prefs->GetString(kKey), stored);
    EXPECT_FALSE(prefs->HasKey(store.BackupSlotKey(0)));
}

TEST_F(ReplaceTest, AStoreThatCannotKeepTheOldSaveReplacesNothing) {
    FailingPrefs failing;
    const std::string stored = SaveAt(5, "2026-05-10 11:59:00");
    failing.SetString(kKey, stored);
    // Set only after the old save is in place, since from here on each write fails. Replace must
    // keep the old save before it overwrites the key, so a failure at that first step leaves the
    // stored text whole.
    failing.failWith = platform::PrefsError::Full;
    DatabaseStore s(failing, kKey);
    DatabaseStore::Replaced r = s.Replace(incoming, kNow);
    EXPECT_FALSE(r.replaced);
    EXPECT_EQ(r.error, platform::PrefsError::Full);
    EXPECT_NE(r.problem.find("backup"), std::string::npos) << r.problem;
    failing.failWith = platform::PrefsError::None;
    EXPECT_EQ(failing.GetString(kKey), stored);
}

} // namespace
