// The save writer over the real SQLite store: a save waited for is in the file when the wait
// returns; a newer save takes the place of one that has not begun (and keeps the backup it asked
// for); what a write came to comes back in a report, faults of the disk included; without a second
// connection the writer writes at once on the caller's thread; nothing handed over is dropped when
// the writer ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/prefs.h"
#include "platform/small_disk.h"
#include "platform/temp_dir.h"
#include "state/configuration_loader.h"
#include "state/database_json.h"
#include "state/database_store.h"
#include "state/held_prefs.h"
#include "state/save_writer.h"

namespace {

using platform::PrefsError;

const char* kKey = "kitchen_tower_test_save";

class SaveWriterTest : public testing::Test {
protected:
    // A save whose cash tells it apart.
    std::string SaveWith(double cash) const {
        Database d = NewDatabase(configuration, 14321, "2026-05-10 12:00:00");
        d.cash = cash;
        return DatabaseToJson(d);
    }
    // What the file holds under key, read through a connection of its own, as the next run would.
    std::optional<std::string> InTheFile(const std::string& key) const {
        return platform::OpenSqlitePrefs(path)->GetString(key);
    }

    Configuration configuration = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
    TempDir dir;
    std::string path = dir.Path("prefs.sqlite3");
    std::unique_ptr<platform::Prefs> game = platform::OpenSqlitePrefs(path);
};

TEST_F(SaveWriterTest, ASaveWaitedForIsInTheFileWhenTheWaitReturns) {
    SaveWriter writer(*game, kKey);
    EXPECT_TRUE(writer.Threaded());
    const SaveWriter::Ticket ticket = writer.Submit(SaveWith(1), false);
    writer.WaitFor(ticket);
    EXPECT_EQ(InTheFile(kKey), SaveWith(1));

    std::optional<SaveWriter::Report> report = writer.TakeReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->ticket, ticket);
    EXPECT_TRUE(report->saved);
    EXPECT_EQ(report->error, PrefsError::None);
    EXPECT_FALSE(report->backupAsked);
    EXPECT_FALSE(writer.TakeReport()) << "a report is taken once";
}

TEST_F(SaveWriterTest, ANewerSaveTakesThePlaceOfOneThatHasNotBegunAndKeepsItsBackup) {
    auto gate = std::make_shared<WriteGate>();
    HeldPrefs held(std::move(game), gate);
    SaveWriter writer(held, kKey);
    gate->Hold();
    writer.Submit(SaveWith(1), false);
    gate->WaitUntilAWriteWaits(); // the first save is under way
    const SaveWriter::Ticket second = writer.Submit(SaveWith(2), true);
    const SaveWriter::Ticket third = writer.Submit(SaveWith(3), false);
    EXPECT_FALSE(writer.TakeReport()) << "nothing is written while the disk holds the first save";
    gate->Release();

    writer.WaitFor(second); // the second save's place was taken: its wait ends with the third
    EXPECT_EQ(InTheFile(kKey), SaveWith(3));
    EXPECT_EQ(writer.WritesMade(), 2u) << "the second save is never written";
    DatabaseStore store(held, kKey);
    EXPECT_EQ(SaveBackups::Unpack(InTheFile(store.BackupSlotKey(0)).value_or("")).save, SaveWith(3))
        << "the backup the second asked for";

    std::optional<SaveWriter::Report> report = writer.TakeReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->ticket, third);
    EXPECT_TRUE(report->saved);
    EXPECT_TRUE(report->backupAsked);
    EXPECT_TRUE(report->backedUp);
}

// Without a second connection, a save is written as it is handed over.
class OneHandlePrefs final : public platform::Prefs {
public:
    explicit OneHandlePrefs(platform::Prefs& inner) : inner(inner) {}
    using platform::Prefs::GetInt;
    using platform::Prefs::GetString;
    bool HasKey(const std::string& key) const override { return inner.HasKey(key); }
    std::optional<std::string> GetString(const std::string& key) const override {
        return inner.GetString(key);
    }
    std::optional<std::int64_t> GetInt(const std::string& key) const override { return inner.GetInt(key); }
    bool SetString(const std::string& key, const std::string& value) override {
        return inner.SetString(key, value);
    }
    bool SetInt(const std::string& key, std::int64_t value) override { return inner.SetInt(key, value); }
    bool DeleteKey(const std::string& key) override { return inner.DeleteKey(key); }
    platform::PrefsError LastWriteError() const override { return inner.LastWriteError(); }

private:
    platform::Prefs& inner;
};

TEST_F(SaveWriterTest, AStoreWithoutASecondConnectionIsWrittenAsTheSaveIsHandedOver) {
    OneHandlePrefs one(*game);
    SaveWriter writer(one, kKey);
    EXPECT_FALSE(writer.Threaded());
    const SaveWriter::Ticket ticket = writer.Submit(SaveWith(4), true);
    EXPECT_EQ(InTheFile(kKey), SaveWith(4));
    std::optional<SaveWriter::Report> report = writer.TakeReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->ticket, ticket);
    EXPECT_TRUE(report->saved && report->backedUp);
    writer.WaitFor(ticket); // returns at once
}

TEST_F(SaveWriterTest, ASaveHandedOverJustBeforeTheWriterEndsIsStillWritten) {
    {
        SaveWriter writer(*game, kKey);
        writer.Submit(SaveWith(5), false);
    }
    EXPECT_EQ(InTheFile(kKey), SaveWith(5));
}

// Faults of a real disk (a small file system of the test's own; needs root).
struct DiskFault {
    const char* name;
    PrefsError error;
};

void PrintTo(const DiskFault& fault, std::ostream* out) {
    *out << fault.name;
}

class SaveWriterDiskFaults : public SaveWriterTest, public testing::WithParamInterface<DiskFault> {
protected:
    void SetUp() override {
        std::string why;
        if (!disk.Mount(512, why))
            GTEST_SKIP() << "skipped: " << why;
        path = disk.Path("prefs.sqlite3");
        game = platform::OpenSqlitePrefs(path);
        ASSERT_TRUE(game->SetString(kKey, SaveWith(1)));
    }
    // A file system with files open for writing cannot turn read-only: the game starts on it.
    void Strike() {
        if (GetParam().error == PrefsError::ReadOnly) {
            game.reset();
            ASSERT_TRUE(disk.Remount(true));
            game = platform::OpenSqlitePrefs(path);
        } else {
            disk.Fill();
        }
    }
    void Mend() {
        if (GetParam().error == PrefsError::ReadOnly)
            ASSERT_TRUE(disk.Remount(false));
        else
            disk.Unfill();
    }
    SmallDisk disk;
};

TEST_P(SaveWriterDiskFaults, AFailedWriteIsReportedAndTheNextOneGoesThrough) {
    Strike();
    SaveWriter writer(*game, kKey);
    // Too big to fit in what is left of a full disk.
    std::string big = SaveWith(2);
    big.append(256 * 1024, ' ');
    writer.WaitFor(writer.Submit(big, true));
    std::optional<SaveWriter::Report> failed = writer.TakeReport();
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->saved);
    EXPECT_EQ(failed->error, GetParam().error);
    EXPECT_TRUE(failed->backupAsked);
    EXPECT_FALSE(failed->backedUp);
    EXPECT_EQ(failed->backupError, PrefsError::None) << "no backup is tried after a failed save";
    EXPECT_EQ(game->GetString(kKey), SaveWith(1)) << "the old save stays";

    Mend();
    writer.WaitFor(writer.Submit(SaveWith(3), false));
    std::optional<SaveWriter::Report> mended = writer.TakeReport();
    ASSERT_TRUE(mended);
    EXPECT_TRUE(mended->saved);
    EXPECT_EQ(mended->error, PrefsError::None);
    EXPECT_EQ(InTheFile(kKey), SaveWith(3));
}

INSTANTIATE_TEST_SUITE_P(Disks, SaveWriterDiskFaults,
                         testing::Values(DiskFault{"ReadOnly", PrefsError::ReadOnly},
                                         DiskFault{"Full", PrefsError::Full}),
                         [](const testing::TestParamInfo<DiskFault>& fault) {
                             return std::string(fault.param.name);
                         });

} // namespace
