// Keeping the saved game in the preference store: the first start, later starts, unreadable
// texts that are kept aside, and saves that stamp the time.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/prefs.h"
#include "state/configuration_loader.h"
#include "state/database_json.h"
#include "state/database_store.h"

namespace {

const char* kKey = "kitchen_tower_test_save";
const char* kNow = "2026-05-10 12:00:00";
const char* kBackup = "kitchen_tower_test_save.corrupt.20260510-120000";

struct LoggedLine {
    platform::LogLevel level;
    std::string text;
};

class StoreTest : public testing::Test {
protected:
    void SetUp() override {
        configuration = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
        platform::SetLogSink(
            [](platform::LogLevel level, std::string_view text, void* user) {
                static_cast<std::vector<LoggedLine>*>(user)->push_back({level, std::string(text)});
            },
            &lines);
    }
    void TearDown() override { platform::SetLogSink(nullptr, nullptr); }

    // The new game DataManager would build; counts how often it is asked for.
    std::function<Database()> NewGame(int userId = 14321) {
        return [this, userId] {
            ++newGames;
            return NewDatabase(configuration, userId, kNow);
        };
    }

    Configuration configuration;
    std::unique_ptr<platform::Prefs> prefs = platform::MakeMemoryPrefs();
    DatabaseStore store{*prefs, kKey};
    std::vector<LoggedLine> lines;
    int newGames = 0;
};

TEST_F(StoreTest, FirstStartStoresANewGameAndReadsItBack) {
    Database d = store.Load(NewGame(), kNow);
    EXPECT_EQ(newGames, 1);
    EXPECT_EQ(d, NewDatabase(configuration, 14321, kNow));
    ASSERT_TRUE(prefs->GetString(kKey));
    EXPECT_EQ(*prefs->GetString(kKey), DatabaseToJson(d));
    EXPECT_TRUE(lines.empty());
}

TEST_F(StoreTest, LaterStartsReadTheStoredGame) {
    Database saved = NewDatabase(configuration, 11111, kNow);
    saved.cash = 1e15 + 0.5;
    saved.Current().kitchen = {{12, 0, 3.5e301}};
    prefs->SetString(kKey, DatabaseToJson(saved));

    EXPECT_EQ(store.Load(NewGame(), kNow), saved);
    EXPECT_EQ(newGames, 0);
}

TEST_F(StoreTest, ProgressSurvivesManyRuns) {
    for (int run = 0; run < 4; ++run) {
        DatabaseStore s(*prefs, kKey);
        Database d = s.Load(NewGame(10000 + run), kNow);
        EXPECT_EQ(d.targetRestaurant, 0);
        EXPECT_EQ(d.userId, 10000); // drawn once, at the first start
        EXPECT_EQ(d.diamond, configuration.general.startDiamond + run);
        d.diamond += 1;
        s.Save(d, "2026-05-10 13:00:00");
    }
    EXPECT_EQ(newGames, 1);
}

TEST_F(StoreTest, SaveStampsTheActiveRestaurantAndWritesTheRecord) {
    Database d = store.Load(NewGame(), kNow);
    d.cash = 999.25;
    store.Save(d, "2026-05-10 13:00:01");
    EXPECT_EQ(d.Current().dateTime, "2026-05-10 13:00:01");

    std::optional<Database> stored = DatabaseFromJson(prefs->GetString(kKey, ""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, d);
}

TEST_F(StoreTest, SavingTwiceChangesOnlyTheTimeStamp) {
    Database d = store.Load(NewGame(), kNow);
    store.Save(d, "2026-05-10 13:00:01");
    std::string first = prefs->GetString(kKey, "");
    store.Save(d, "2026-05-10 14:30:59");
    std::string second = prefs->GetString(kKey, "");

    ASSERT_NE(first, second);
    std::string expected = first;
    expected.replace(expected.find("2026-05-10 13:00:01"), 19, "2026-05-10 14:30:59");
    EXPECT_EQ(second, expected);
}

// Unreadable stored values: each is kept untouched under the backup key and a new game starts.
struct Corrupt {
    const char* name;
    const char* text; // null: an integer is stored under the key instead of a text
    const char* reason;
};

class CorruptSave : public StoreTest, public testing::WithParamInterface<Corrupt> {};

TEST_P(CorruptSave, IsKeptAsideAndANewGameStarts) {
    const Corrupt& c = GetParam();
    if (c.text)
        prefs->SetString(kKey, c.text);
    else
        prefs->SetInt(kKey, 42);

    Database d = store.Load(NewGame(), kNow);

    EXPECT_EQ(newGames, 1);
    EXPECT_EQ(d, NewDatabase(configuration, 14321, kNow));
    EXPECT_EQ(prefs->GetString(kKey, ""), DatabaseToJson(d));
    if (c.text)
        EXPECT_EQ(prefs->GetString(kBackup), std::optional<std::string>(c.text));
    else
        EXPECT_EQ(prefs->GetInt(kBackup), std::optional<std::int64_t>(42));

    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, platform::LogLevel::Error);
    EXPECT_NE(lines[0].text.find(std::string("\"") + kKey + "\""), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find(kBackup), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find(c.reason), std::string::npos) << lines[0].text;
}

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

TEST_F(StoreTest, EarlierBackupsAreNeverOverwritten) {
    prefs->SetString(kKey, "first broken text");
    store.Load(NewGame(), kNow);
    prefs->SetString(kKey, "second broken text");
    store.Load(NewGame(), kNow);
    prefs->SetString(kKey, "third broken text");
    store.Load(NewGame(), kNow);

    EXPECT_EQ(prefs->GetString(kBackup, ""), "first broken text");
    EXPECT_EQ(prefs->GetString(std::string(kBackup) + ".2", ""), "second broken text");
    EXPECT_EQ(prefs->GetString(std::string(kBackup) + ".3", ""), "third broken text");
}

TEST_F(StoreTest, ABackupKeyCarriesTheTime) {
    EXPECT_EQ(store.BackupKey("2027-01-02 03:04:05"), std::string(kKey) + ".corrupt.20270102-030405");
}

} // namespace
