// DataManager over the real SQLite store with its writer thread: the pause, the quit and the save
// after a purchase are in the file when they return; the periodic save does not wait for a file
// that another program holds; a backup that fails while its save goes through is said to the
// player until a later backup is written.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/temp_dir.h"
#include "state/configuration_loader.h"
#include "state/data_manager.h"
#include "state/database_store.h"
#include "state/failing_prefs.h"

using namespace platform;

namespace {

// The game over a store of the test's choosing; DataManager is made by Start.
class WriterGame : public testing::Test {
protected:
    void SetUp() override {
        config = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
        SetGameConfiguration(&config);
        DataManager::autoSaveSeconds = 30;
        key = config.general.dataName;
    }
    void TearDown() override {
        if (dm)
            engine.Destroy(&dm->gameObject());
        engine.RunFrame(1.0 / 60);
        GetServices().prefs = nullptr;
        SetGameConfiguration(nullptr);
    }
    void Start(std::unique_ptr<Prefs> store) {
        prefs = std::move(store);
        GetServices().prefs = prefs.get();
        dm = engine.CreateObject("DataManager")->AddComponent<DataManager>();
    }
    // Starts over a store whose writes can be made to fail.
    FailingPrefs& StartFailing() {
        auto owned = std::make_unique<FailingPrefs>();
        FailingPrefs& failing = *owned;
        Start(std::move(owned));
        return failing;
    }
    void RunSeconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i)
            engine.RunFrame(1.0 / 60);
    }
    // The stored save's cash, read through a connection of its own, as the next run would.
    std::optional<double> CashInTheFile() const {
        std::optional<std::string> text = OpenSqlitePrefs(path)->GetString(key);
        std::optional<Database> save = text ? ReadSaveText(*text) : std::nullopt;
        return save ? std::optional<double>(save->cash) : std::nullopt;
    }

    Configuration config;
    TempDir dir;
    std::string path = dir.Path("prefs.sqlite3");
    std::unique_ptr<Prefs> prefs; // outlives the engine, and the DataManager in it
    VirtualClock clock{1778414400.0};
    Engine engine{clock};
    DataManager* dm = nullptr;
    std::string key;
};

struct WaitingSave {
    const char* name;
    std::function<void(Engine&, DataManager&)> save;
};

void PrintTo(const WaitingSave& s, std::ostream* out) {
    *out << s.name;
}

class WaitingSaves : public WriterGame, public testing::WithParamInterface<WaitingSave> {};

TEST_P(WaitingSaves, AreInTheFileWhenTheyReturn) {
    Start(OpenSqlitePrefs(path));
    dm->database.cash = 8642;
    GetParam().save(engine, *dm);
    EXPECT_EQ(CashInTheFile(), 8642);
    EXPECT_EQ(dm->WriteProblem(), PrefsError::None);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, WaitingSaves,
    testing::Values(WaitingSave{"Pause", [](Engine& e, DataManager&) { e.NotifyPause(true); }},
                    WaitingSave{"Quit", [](Engine& e, DataManager&) { e.NotifyQuit(); }},
                    // A credited purchase saves this way.
                    WaitingSave{"Purchase", [](Engine&, DataManager& dm) { dm.SaveDatabase(); }}),
    [](const testing::TestParamInfo<WaitingSave>& s) { return std::string(s.param.name); });

// Another program holding the file's write lock, as a tool with an open transaction does.
class FileHolder {
public:
    explicit FileHolder(const std::string& path) {
        sqlite3_open(path.c_str(), &db);
        held = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~FileHolder() {
        Let();
        sqlite3_close(db);
    }
    bool Holds() const { return held; }
    void Let() {
        if (held)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        held = false;
    }

private:
    sqlite3* db = nullptr;
    bool held = false;
};

TEST_F(WriterGame, APeriodicSaveDoesNotHoldTheGameWhileAnotherProgramHoldsTheFile) {
    Start(OpenSqlitePrefs(path));
    const std::optional<double> before = CashInTheFile();
    dm->database.cash = 5551;
    FileHolder holder(path);
    ASSERT_TRUE(holder.Holds());
    RunSeconds(30.5); // the periodic save is handed over and waits for the file, the frames go on
    // Had the game thread written it, it would have waited out the store's busy timeout and failed.
    EXPECT_EQ(dm->WriteProblem(), PrefsError::None);
    EXPECT_EQ(CashInTheFile(), before);
    holder.Let();
    dm->WaitForSavesWritten();
    engine.RunFrame(1.0 / 60); // the frame after the write takes in how it went
    EXPECT_EQ(dm->WriteProblem(), PrefsError::None);
    EXPECT_EQ(CashInTheFile(), 5551);
}

int BackupsHeld(Prefs& prefs, const std::string& key) {
    DatabaseStore store(prefs, key);
    int n = 0;
    for (int slot = 0; slot < DatabaseStore::kBackupCount; ++slot)
        n += prefs.HasKey(store.BackupSlotKey(slot)) ? 1 : 0;
    return n;
}

TEST_F(WriterGame, ABackupThatFailsWhileItsSaveGoesThroughIsSaidUntilOneIsWritten) {
    FailingPrefs& failing = StartFailing();
    failing.failKeysWith = ".backup.";
    failing.failWith = PrefsError::Full;
    dm->database.cash = 321;
    engine.NotifyQuit(); // a quit always takes a backup
    EXPECT_EQ(dm->WriteProblem(), PrefsError::None) << "the save itself went through";
    EXPECT_EQ(dm->BackupProblem(), PrefsError::Full);
    EXPECT_EQ(dm->SaveProblemText(),
              "Your progress is saved, but its backup copy cannot be written: the disk is full. The game "
              "keeps trying.");
    EXPECT_EQ(BackupsHeld(failing, key), 0);

    const int tried = failing.writes;
    RunSeconds(30.5); // the next save moment tries the backup again, and fails again
    dm->WaitForSavesWritten();
    engine.RunFrame(1.0 / 60); // the frame after the write takes in how it went
    EXPECT_EQ(failing.writes.load(), tried + 2) << "the save and its backup";
    EXPECT_EQ(dm->BackupProblem(), PrefsError::Full);

    failing.failWith = PrefsError::None;
    RunSeconds(30);
    dm->WaitForSavesWritten();
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(dm->BackupProblem(), PrefsError::None);
    EXPECT_EQ(dm->SaveProblemText(), "");
    EXPECT_EQ(BackupsHeld(failing, key), 1);
}

TEST_F(WriterGame, AFailedSaveIsSaidBeforeAFailedBackup) {
    FailingPrefs& failing = StartFailing();
    failing.failKeysWith = ".backup.";
    failing.failWith = PrefsError::Full;
    engine.NotifyQuit();
    ASSERT_EQ(dm->BackupProblem(), PrefsError::Full);

    failing.failKeysWith = "";
    failing.failWith = PrefsError::ReadOnly;
    dm->SaveNow(); // the save fails, so its backup is not even tried
    EXPECT_EQ(dm->WriteProblem(), PrefsError::ReadOnly);
    EXPECT_EQ(dm->BackupProblem(), PrefsError::Full) << "nothing new is known about backups";
    EXPECT_EQ(dm->SaveProblemText(), DataManager::WriteProblemText(PrefsError::ReadOnly));
}

} // namespace
