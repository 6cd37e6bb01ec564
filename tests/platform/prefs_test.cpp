/*
 * Checks the key-value store at two levels. The contract tests run the same body against the
 * memory store and the SQLite store, so both must agree on kinds, ranges, literal keys and sharing
 * between handles. The SQLite tests then look at what only a file can show: the table another
 * program sees, rows such a program wrote, two separately opened handles, and failures to open. In
 * these the store and a raw SQLite connection take turns on one file, each closed before the other
 * opens it, so values must pass through the file.
 */
#include "platform/prefs.h"
#include "platform/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <ostream>
#include <thread>

namespace {

using platform::Prefs;

// One store to run the contract against: name becomes the last part of the test's name, and open
// builds the store, in the given folder if it needs one.
struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<Prefs>(const TempDir&)> open;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages. Without
// it the parameter would show as raw bytes.
void PrintTo(const StoreKind& kind, std::ostream* out) {
    *out << kind.name;
}

// Members are destroyed in reverse order, so prefs closes before dir goes. Keep dir declared
// first, because the SQLite store has its file in that folder.
class PrefsContract : public testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override { prefs = GetParam().open(dir); }
    TempDir dir;
    std::unique_ptr<Prefs> prefs;
};

TEST_P(PrefsContract, TextsComeBackByteForByte) {
    // The explicit length of 6 keeps the zero bytes; built from the literal alone, the string
    // would end after "a".
    const std::string withNuls("a\0b\0\0c", 6);
    const std::string big(1 << 20, 'q');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"plain", "hello"},
        {"nuls", withNuls},
        {"utf8", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8D\x94"},
        {"json", R"({"cash":1e15,"name":"O'Brien"})"},
        {"big", big},
    };
    // All the values are written before the first is read, so a write that disturbed another key
    // would show.
    for (const auto& [key, value] : cases)
        prefs->SetString(key, value);
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(prefs->HasKey(key));
        const auto got = prefs->GetString(key);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->size(), value.size());
        // Compared inside EXPECT_TRUE so that a mismatch in the 1 MiB text does not print both
        // values.
        EXPECT_TRUE(*got == value);
    }
}

TEST_P(PrefsContract, IntegersKeepTheirFullRange) {
    // 2^53 + 1 is the first positive integer a double cannot hold: a store that went through
    // double would return 9007199254740992 for 9007199254740993. The two limits catch any
    // narrowing or lost sign.
    const std::vector<std::int64_t> values = {0,
                                              1,
                                              -1,
                                              1LL << 53,
                                              (1LL << 53) + 1,
                                              std::numeric_limits<std::int64_t>::min(),
                                              std::numeric_limits<std::int64_t>::max()};
    for (std::size_t i = 0; i < values.size(); ++i)
        prefs->SetInt("n" + std::to_string(i), values[i]);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(prefs->GetInt("n" + std::to_string(i)), values[i]) << i;
}

TEST_P(PrefsContract, TextAndIntegerNeverReadAsEachOther) {
    // The text looks like a number on purpose: GetInt must report no value, or the caller's
    // fallback, and not parse it.
    prefs->SetString("k", "42");
    EXPECT_EQ(prefs->GetString("k"), "42");
    EXPECT_EQ(prefs->GetInt("k"), std::nullopt);
    EXPECT_EQ(prefs->GetInt("k", 7), 7);

    // Writing the other kind under the same key replaces the text, so the kinds do not live side
    // by side.
    prefs->SetInt("k", 42);
    EXPECT_EQ(prefs->GetInt("k"), 42);
    EXPECT_EQ(prefs->GetString("k"), std::nullopt);
    EXPECT_EQ(prefs->GetString("k", "fallback"), "fallback");
    EXPECT_TRUE(prefs->HasKey("k"));
}

TEST_P(PrefsContract, OverwriteAndDelete) {
    EXPECT_FALSE(prefs->HasKey("save"));
    EXPECT_EQ(prefs->GetString("save"), std::nullopt);
    prefs->DeleteKey("save"); // absent: nothing happens

    prefs->SetString("save", "first");
    prefs->SetString("save", "second");
    prefs->SetString("other", "stays");
    EXPECT_EQ(prefs->GetString("save"), "second");

    prefs->DeleteKey("save");
    EXPECT_FALSE(prefs->HasKey("save"));
    EXPECT_EQ(prefs->GetString("save"), std::nullopt);
    EXPECT_EQ(prefs->GetString("other"), "stays");
}

// Keys reach the store as values, never as SQL or patterns: quotes, comment marks and wildcard
// characters are ordinary characters, and case matters.
TEST_P(PrefsContract, KeysAreLiteral) {
    // Each key holds its own index, so two keys taken for one show as a wrong number. If keys were
    // cut at the zero byte, "x\0y" (7) would be overwritten by "x" (8) and read back as 8.
    const std::vector<std::string> keys = {
        "a'b", "'; DROP TABLE prefs; --", "%", "_", "a%", "A%", "", std::string("x\0y", 3), "x",
    };
    for (std::size_t i = 0; i < keys.size(); ++i)
        prefs->SetInt(keys[i], static_cast<std::int64_t>(i));
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(prefs->GetInt(keys[i]), static_cast<std::int64_t>(i)) << i;
    // Neither key was written. "ab" is "a'b" with the quote lost, and "a" would match the stored
    // "a%", "_" or "%" if those were taken as patterns.
    EXPECT_FALSE(prefs->HasKey("ab"));
    EXPECT_FALSE(prefs->HasKey("a"));
}

// The save is written through a second handle on a thread of its own, while the game reads and
// writes other keys through the first.
TEST_P(PrefsContract, AnotherHandleSharesTheValuesFromItsOwnThread) {
    // Opened through the interface, so the memory store must share its values between handles just
    // as the file does.
    std::unique_ptr<Prefs> other = prefs->OpenAnother();
    ASSERT_TRUE(other);
    prefs->SetString("before", "from the first");
    std::thread writer([&] {
        // The two loops write different keys, so both end at 49 however the threads interleave.
        for (int i = 0; i < 50; ++i)
            other->SetInt("save", i);
        // "before" was written before this thread started, so the fallback "not seen" can only
        // mean that the handles do not share values.
        other->SetString("seen", other->GetString("before", "not seen"));
    });
    for (int i = 0; i < 50; ++i)
        prefs->SetInt("game", i);
    // The checks below need the writer to have finished; before the join, "save" could hold any
    // earlier number.
    writer.join();
    EXPECT_EQ(prefs->GetInt("save"), 49);
    EXPECT_EQ(prefs->GetString("seen"), "from the first");
    EXPECT_EQ(other->GetInt("game"), 49);
    other->DeleteKey("before");
    EXPECT_FALSE(prefs->HasKey("before"));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PrefsContract,
    testing::Values(StoreKind{"Memory", [](const TempDir&) { return platform::MakeMemoryPrefs(); }},
                    StoreKind{"Sqlite",
                              [](const TempDir& dir) {
                                  return platform::OpenSqlitePrefs(dir.Path("prefs.sqlite3"));
                              }}),
    [](const testing::TestParamInfo<StoreKind>& store) { return std::string(store.param.name); });

// Opens the file with SQLite itself, as another tool would.
class RawDb {
public:
    explicit RawDb(const std::string& path) {
        // sqlite3_open normally sets db even when it fails, so the message can be read from it and
        // the destructor still has a handle to close.
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
            ADD_FAILURE() << sqlite3_errmsg(db);
    }
    ~RawDb() { sqlite3_close(db); }
    // Returns the whole result as one string, with "," between columns and ";" after each row, so
    // two columns of one row read "text,Kitchen;". SQLite converts numbers to text here, and NULL
    // becomes the word NULL. An empty bind binds nothing.
    std::string Text(const std::string& sql, const std::string& bind = {}) {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        if (!bind.empty())
            sqlite3_bind_text(stmt, 1, bind.c_str(), -1, SQLITE_TRANSIENT);
        std::string out;
        for (int rc = sqlite3_step(stmt); rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto* t = sqlite3_column_text(stmt, c);
                out += t ? reinterpret_cast<const char*>(t) : "NULL";
                out += c + 1 < sqlite3_column_count(stmt) ? "," : ";";
            }
        }
        // The statement must be finalized before the destructor runs, since sqlite3_close refuses
        // to close a connection that still has one.
        sqlite3_finalize(stmt);
        return out;
    }
    void Exec(const std::string& sql) {
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }

private:
    sqlite3* db = nullptr;
};

TEST(SqlitePrefs, PersistsInTheDocumentedTableWithSqliteTypes) {
    TempDir dir;
    const std::string path = dir.Path("data/deep/prefs.sqlite3"); // folders do not exist yet
    {
        auto prefs = platform::OpenSqlitePrefs(path);
        prefs->SetString("name", "Kitchen");
        prefs->SetInt("diamond", -12);
    }
    {
        RawDb raw(path);
        // WAL mode is recorded in the database file, so a new connection reports the mode the
        // store chose.
        EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal;");
        // cid,name,type,notnull,default,pk
        EXPECT_EQ(raw.Text("PRAGMA table_info(prefs)"), "0,key,TEXT,0,NULL,1;1,value,,0,NULL,0;");
        // typeof gives the type SQLite stored, which tells the text "42" from the integer 42 where
        // the printed value alone would not.
        EXPECT_EQ(raw.Text("SELECT typeof(value), value FROM prefs WHERE key = ?1", "name"), "text,Kitchen;");
        EXPECT_EQ(raw.Text("SELECT typeof(value), value FROM prefs WHERE key = ?1", "diamond"),
                  "integer,-12;");
        // Rows another tool wrote read back with their kinds.
        raw.Exec("INSERT INTO prefs VALUES ('fromTool', 99), ('textTool', 'abc'), ('realTool', 1.5)");
    }
    auto prefs = platform::OpenSqlitePrefs(path);
    EXPECT_EQ(prefs->GetString("name"), "Kitchen");
    EXPECT_EQ(prefs->GetInt("diamond"), -12);
    EXPECT_EQ(prefs->GetInt("fromTool"), 99);
    EXPECT_EQ(prefs->GetString("textTool"), "abc");
    // The value column declares no type, so 1.5 stays a real. The key exists, yet neither getter
    // returns it: a real is not rounded to an integer or turned into text.
    EXPECT_TRUE(prefs->HasKey("realTool"));
    EXPECT_EQ(prefs->GetInt("realTool"), std::nullopt);
    EXPECT_EQ(prefs->GetString("realTool"), std::nullopt);
}

TEST(SqlitePrefs, TwoHandlesOnOneFileSeeEachOthersWrites) {
    TempDir dir;
    auto first = platform::OpenSqlitePrefs(dir.Path("prefs.sqlite3"));
    // Both handles are open before the first write, so each must read the other's later changes
    // and not a copy taken at opening.
    auto second = platform::OpenSqlitePrefs(dir.Path("prefs.sqlite3"));
    first->SetString("k", "from first");
    EXPECT_EQ(second->GetString("k"), "from first");
    second->SetInt("k", 5);
    EXPECT_EQ(first->GetInt("k"), 5);
}

TEST(SqlitePrefs, OpenFailureNamesThePath) {
    TempDir dir;
    // 4096 bytes of "x" lack the header SQLite expects, so this file exists but is no database.
    const std::string notDb = dir.Path("garbage.sqlite3");
    std::ofstream(notDb) << std::string(4096, 'x');
    // A plain file stands where the second path needs a folder, so neither the folder nor the
    // database can be created.
    const std::string blocker = dir.Path("plainfile");
    std::ofstream(blocker) << "x";
    for (const std::string& path : {notDb, blocker + "/prefs.sqlite3"}) {
        SCOPED_TRACE(path);
        try {
            platform::OpenSqlitePrefs(path);
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

} // namespace
