// A store file damaged from outside is moved aside whole, byte for byte and with its log, and a new
// store takes its place; a sound one is opened as it is.
#include "platform/prefs.h"
#include "platform/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Overwrite(const std::string& file, std::size_t at, const std::string& bytes) {
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(at));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Damage {
    const char* name;
    std::function<void(const std::string& file)> apply;
};

void PrintTo(const Damage& d, std::ostream* out) {
    *out << d.name;
}

class DamagedStore : public testing::TestWithParam<Damage> {
protected:
    void SetUp() override {
        // Enough values for a store of many pages, so damage can hit the middle of it.
        auto prefs = platform::OpenSqlitePrefs(path);
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(prefs->SetString("key" + std::to_string(i), std::string(2000, 'a' + i % 26)));
    }
    TempDir dir;
    const std::string path = dir.Path("prefs.sqlite3");
};

TEST_P(DamagedStore, IsMovedAsideWholeAndANewStoreTakesItsPlace) {
    GetParam().apply(path);
    const std::string damaged = Bytes(path);

    platform::OpenedPrefs opened = platform::OpenSqlitePrefsSettingAside(path, "20260510-120000");
    ASSERT_TRUE(opened.prefs);
    EXPECT_EQ(opened.setAside, path + ".damaged-20260510-120000");
    EXPECT_NE(opened.damage.find(path), std::string::npos) << opened.damage;
    EXPECT_TRUE(Bytes(opened.setAside) == damaged) << "kept byte for byte";
    EXPECT_FALSE(opened.prefs->HasKey("key1"));
    EXPECT_TRUE(opened.prefs->SetString("save", "the game goes on"));

    // Damaged again at the same second: the first copy is not written over.
    opened.prefs.reset();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a store at all, again";
    platform::OpenedPrefs again = platform::OpenSqlitePrefsSettingAside(path, "20260510-120000");
    EXPECT_EQ(again.setAside, path + ".damaged-20260510-120000.2");
    EXPECT_TRUE(Bytes(opened.setAside) == damaged);
    EXPECT_EQ(Bytes(again.setAside), "not a store at all, again");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DamagedStore,
    testing::Values(
        Damage{"CutToHalf", [](const std::string& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        Damage{"Garbage",
               [](const std::string& f) {
                   std::ofstream(f, std::ios::binary | std::ios::trunc) << std::string(300000, '\x5A');
               }},
        Damage{"HeaderWrittenOver", [](const std::string& f) { Overwrite(f, 0, std::string(100, '#')); }},
        // The header intact, a page of the table's tree in the middle written over: it
        // opens, and only the check of every page finds it.
        Damage{"PageInTheMiddle",
               [](const std::string& f) { Overwrite(f, 40 * 4096, std::string(4096, '\xFF')); }}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// What still reads of a file set aside can be taken from it, the file itself left as it was.
TEST_F(DamagedStore, WhatStillReadsOfItCanBeTakenOver) {
    Overwrite(path, 40 * 4096, std::string(4096, '\xFF'));
    platform::OpenedPrefs opened = platform::OpenSqlitePrefsSettingAside(path, "20260510-120000");
    ASSERT_FALSE(opened.setAside.empty());
    const std::string before = Bytes(opened.setAside);
    EXPECT_EQ(platform::ReadDamagedSqlitePrefs(opened.setAside, "key1"), std::string(2000, 'b'));
    EXPECT_EQ(platform::ReadDamagedSqlitePrefs(opened.setAside, "no such key"), std::nullopt);
    EXPECT_TRUE(Bytes(opened.setAside) == before);

    std::ofstream(dir.Path("garbage"), std::ios::binary) << std::string(300000, '\x5A');
    EXPECT_EQ(platform::ReadDamagedSqlitePrefs(dir.Path("garbage"), "key1"), std::nullopt);
}

TEST(SoundStore, OpensAsItIsWithNothingSetAside) {
    TempDir dir;
    const std::string path = dir.Path("prefs.sqlite3");
    {
        auto prefs = platform::OpenSqlitePrefs(path);
        ASSERT_TRUE(prefs->SetString("save", "kept"));
        // Opened again while the write still sits in the log.
        platform::OpenedPrefs opened = platform::OpenSqlitePrefsSettingAside(path, "20260510-120000");
        EXPECT_TRUE(opened.setAside.empty());
        EXPECT_EQ(opened.prefs->GetString("save"), "kept");
    }
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        EXPECT_EQ(entry.path().string().find(".damaged-"), std::string::npos) << entry.path();
}

// A store whose log holds committed writes goes aside with its log (the copy reads as it was only
// with it), and the new store does not take the old log for its own.
TEST_F(DamagedStore, TakesItsLogAlong) {
    auto holder = platform::OpenSqlitePrefs(path);
    ASSERT_TRUE(holder->SetString("save", "in the log"));
    // The files as a crash leaves them: the last write not yet folded into the file.
    const std::string crashed = dir.Path("crashed.sqlite3");
    fs::copy_file(path, crashed);
    fs::copy_file(path + "-wal", crashed + "-wal");
    holder.reset();
    Overwrite(crashed, 40 * 4096, std::string(4096, '\xFF'));
    const std::string log = Bytes(crashed + "-wal");
    ASSERT_FALSE(log.empty());

    platform::OpenedPrefs opened = platform::OpenSqlitePrefsSettingAside(crashed, "20260510-120000");
    ASSERT_FALSE(opened.setAside.empty());
    EXPECT_TRUE(Bytes(opened.setAside + "-wal") == log);
    EXPECT_FALSE(opened.prefs->HasKey("save"));
    EXPECT_FALSE(opened.prefs->HasKey("key1"));
}

} // namespace
