// A stored save that is not a text at all (a BLOB or a REAL, written by a tool or by damage) is
// kept aside as it is, in a real SQLite store; when it cannot be kept, the log says so rather
// than claiming a copy that does not exist.
#include <sqlite3.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/temp_dir.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "state/configuration_loader.h"
#include "state/database_store.h"

namespace {

const char* kKey = "kitchen_tower_test_save";
const char* kNow = "2026-05-10 12:00:00";
const char* kBackup = "kitchen_tower_test_save.corrupt.20260510-120000";

// What SQLite itself says about a row: its kind and its value as text ("blob,abc").
std::string RawRow(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT typeof(value), quote(value) FROM prefs WHERE key = ?1", -1, &stmt,
                       nullptr);
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string out = "(none)";
    if (sqlite3_step(stmt) == SQLITE_ROW)
        out = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + "," +
              reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

void RawWrite(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

class StoredKinds : public testing::Test {
protected:
    void SetUp() override {
        configuration = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
        platform::SetLogSink(
            [](platform::LogLevel, std::string_view text, void* user) {
                static_cast<std::vector<std::string>*>(user)->emplace_back(text);
            },
            &lines);
    }
    void TearDown() override { platform::SetLogSink(nullptr, nullptr); }

    Database Load(platform::Prefs& prefs) {
        DatabaseStore store(prefs, kKey);
        return store.Load([this] { return NewDatabase(configuration, 14321, kNow); }, kNow).database;
    }

    Configuration configuration;
    std::vector<std::string> lines;
};

struct KindCase {
    const char* name;
    const char* literal; // the stored value as SQL
    const char* row;     // what SQLite reports for the kept copy
};

class NotATextSave : public StoredKinds, public testing::WithParamInterface<KindCase> {};

TEST_P(NotATextSave, IsKeptAsideAsItIs) {
    TempDir dir;
    const std::string path = dir.Path("prefs.sqlite3");
    platform::OpenSqlitePrefs(path); // makes the table
    RawWrite(path, std::string("INSERT INTO prefs VALUES ('") + kKey + "', " + GetParam().literal + ")");
    {
        auto prefs = platform::OpenSqlitePrefs(path);
        const Database d = Load(*prefs);
        EXPECT_EQ(d, NewDatabase(configuration, 14321, kNow));
    }
    EXPECT_EQ(RawRow(path, kBackup), GetParam().row);
    EXPECT_EQ(RawRow(path, kKey).rfind("text,", 0), 0u); // the new game
    bool told = false;
    for (const std::string& line : lines)
        told = told || line.find(std::string("kept under \"") + kBackup + "\"") != std::string::npos;
    EXPECT_TRUE(told);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotATextSave,
    testing::Values(KindCase{"Blob", "x'7b2263617368223a317d00ff'", "blob,X'7B2263617368223A317D00FF'"},
                    KindCase{"Real", "1.5", "real,1.5"}, KindCase{"Integer", "42", "integer,42"}),
    [](const testing::TestParamInfo<KindCase>& row) { return std::string(row.param.name); });

// A store that cannot copy: the log must not name a copy that is not there.
class NoCopyPrefs final : public platform::Prefs {
public:
    bool HasKey(const std::string& key) const override { return inner->HasKey(key); }
    std::optional<std::string> GetString(const std::string& key) const override {
        return inner->GetString(key);
    }
    std::optional<std::int64_t> GetInt(const std::string& key) const override { return inner->GetInt(key); }
    bool SetString(const std::string& key, const std::string& value) override {
        return inner->SetString(key, value);
    }
    bool SetInt(const std::string& key, std::int64_t value) override { return inner->SetInt(key, value); }
    bool DeleteKey(const std::string& key) override { return inner->DeleteKey(key); }
    platform::PrefsError LastWriteError() const override { return inner->LastWriteError(); }
    bool CopyKey(const std::string&, const std::string&) override { return false; }

private:
    std::unique_ptr<platform::Prefs> inner = platform::MakeMemoryPrefs();
};

TEST_F(StoredKinds, ASaveThatCannotBeKeptAsideIsReportedSo) {
    NoCopyPrefs prefs;
    prefs.SetString(kKey, "not a save");
    Load(prefs);
    EXPECT_FALSE(prefs.HasKey(kBackup));
    ASSERT_FALSE(lines.empty());
    bool told = false;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("kept under"), std::string::npos) << line;
        told = told || line.find("could not be copied aside") != std::string::npos;
    }
    EXPECT_TRUE(told);
}

} // namespace
