// The SQLite store on a disk that fails: read-only and full. A failed write says so and why,
// keeps the old value, and the store works again by itself once the disk does.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/prefs.h"
#include "platform/small_disk.h"

namespace {

using platform::PrefsError;

// Each test starts from a store that already holds "the good save" on a small disk of its own. The
// handle that wrote it is local to SetUp and closes there, so every test opens the store afresh.
class PrefsFaults : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so a machine that
        // cannot mount the disk reports a skip with the reason in why, not a failure.
        if (!disk.Mount(512, why))
            GTEST_SKIP() << "skipped: " << why;
        path = disk.Path("prefs.sqlite3");
        auto prefs = platform::OpenSqlitePrefs(path);
        ASSERT_TRUE(prefs->SetString("save", "the good save"));
    }
    SmallDisk disk;
    std::string path;
};

TEST_F(PrefsFaults, AReadOnlyStoreOpensReadsAndSaysWhyItCannotWrite) {
    // No handle is open at this point. A file still open for writing can make a read-only remount
    // fail as busy.
    ASSERT_TRUE(disk.Remount(true));
    auto prefs = platform::OpenSqlitePrefs(path);
    EXPECT_EQ(prefs->GetString("save"), "the good save");
    EXPECT_EQ(prefs->LastWriteError(), PrefsError::ReadOnly); // known before the first write

    // Each kind of write is tried, the delete included, and the read after them shows that none
    // changed the stored value.
    EXPECT_FALSE(prefs->SetString("save", "lost?"));
    EXPECT_EQ(prefs->LastWriteError(), PrefsError::ReadOnly);
    EXPECT_FALSE(prefs->SetInt("n", 1));
    EXPECT_FALSE(prefs->DeleteKey("save"));
    EXPECT_EQ(prefs->GetString("save"), "the good save");

    // The handle opened while the disk was read-only must recover without being reopened. The
    // fresh handle below then shows that the value reached the file and not just this handle.
    ASSERT_TRUE(disk.Remount(false));
    EXPECT_TRUE(prefs->SetString("save", "the next save"));
    EXPECT_EQ(prefs->LastWriteError(), PrefsError::None);
    EXPECT_EQ(platform::OpenSqlitePrefs(path)->GetString("save"), "the next save");
}

TEST_F(PrefsFaults, AFullDiskKeepsTheOldValueAndWorksAgainOnceThereIsRoom) {
    auto prefs = platform::OpenSqlitePrefs(path);
    disk.Fill();
    // 262144 bytes cannot fit in the pages that a store holding one short text already has, so the
    // write needs new room on the disk.
    const std::string big(256 * 1024, 'x');
    EXPECT_FALSE(prefs->SetString("save", big));
    EXPECT_EQ(prefs->LastWriteError(), PrefsError::Full);
    EXPECT_EQ(prefs->GetString("save"), "the good save");

    disk.Unfill();
    EXPECT_TRUE(prefs->SetString("save", "after the clean-up"));
    // A write that succeeds clears the error left by the failed one.
    EXPECT_EQ(prefs->LastWriteError(), PrefsError::None);
    EXPECT_EQ(prefs->GetString("save"), "after the clean-up");
}

TEST(PrefsReadOnlyFile, AFileWithoutWritePermissionIsReadOnlyForAUserThatIsNotRoot) {
    if (::geteuid() == 0)
        GTEST_SKIP()
            << "skipped: root writes a file whatever its mode (the read-only file system case covers root)";
    TempDir dir;
    const std::string path = dir.Path("prefs.sqlite3");
    ASSERT_TRUE(platform::OpenSqlitePrefs(path)->SetString("save", "the good save"));
    // 0444 takes write permission from the owner too. The handle that saved the value was a
    // temporary, gone before the mode changes.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    auto prefs = platform::OpenSqlitePrefs(path);
    EXPECT_EQ(prefs->GetString("save"), "the good save");
    EXPECT_EQ(prefs->LastWriteError(), PrefsError::ReadOnly);
    EXPECT_FALSE(prefs->SetString("save", "lost?"));
    // The read-only opening left the log's companion files read-only too; the player mends all three.
    for (const std::string& file : {path, path + "-wal", path + "-shm"})
        ::chmod(file.c_str(), 0644);
    EXPECT_TRUE(prefs->SetString("save", "the next save"));
}

} // namespace
