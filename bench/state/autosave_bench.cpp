// What a save moment costs the game thread, with the real SQLite store on this machine's disk:
// the frame in which the periodic save comes due (its only other work is DataManager's own), also
// while another program holds the file, and the pause save, which waits until its write is on
// disk. The building has 1, 30 or 300 floors, each with its manager (the balance record of
// bench/content, whose floor cap is raised to 300).
// Target on this machine: the periodic save's frame under 300 us at 300 floors.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "state/configuration_loader.h"
#include "state/data_manager.h"
#include "state/database_json.h"

using namespace platform;

namespace {

// A store in a folder of its own on the disk the game would use, removed afterwards.
class BenchStore {
public:
    BenchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kt-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            root = pattern;
        prefs = OpenSqlitePrefs(Path());
    }
    std::string Path() const { return root + "/prefs.sqlite3"; }
    ~BenchStore() {
        prefs.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::unique_ptr<Prefs> prefs;

private:
    std::string root;
};

// floors floors, each managed, on top of a new game.
struct SavingGame {
    Configuration config = LoadConfiguration(std::string(KT_BENCH_CONTENT_DIR) + "/configuration.json");
    BenchStore store;
    VirtualClock clock{1778414400.0};
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(clock);
    DataManager* dm = nullptr;

    explicit SavingGame(int floors) {
        SetGameConfiguration(&config);
        GetServices().prefs = store.prefs.get();
        DataManager::autoSaveSeconds = 0;
        dm = engine->CreateObject("DataManager")->AddComponent<DataManager>();
        Restaurant& r = dm->database.Current();
        for (int i = 0; i < floors; ++i) {
            KitchenData k;
            k.floor = i;
            k.level = 50 + i;
            k.cash = 1e9 / (i + 1) + 0.25;
            r.kitchen.push_back(k);
            ManagerProfile p;
            p.assign = true;
            p.location = Location::Kitchen;
            p.kitchenFloor = i;
            p.price = 1000.5 * i;
            p.lastActive = "2026-05-10 11:59:00";
            r.profile.push_back(p);
        }
        dm->database.cash = 1.234567890123e18;
        dm->SaveNow(); // the store holds a save of this size before the first measured one
    }
    ~SavingGame() {
        engine.reset(); // DataManager's writer finishes before the store closes
        GetServices() = Services{};
        SetGameConfiguration(nullptr);
        DataManager::autoSaveSeconds = 30;
    }
    double SaveBytes() const { return static_cast<double>(DatabaseToJson(dm->database).size()); }
};

// Arg: floors. The frame of a periodic save moment, the save before it long written, as in play
// (one every 30 s).
void BM_AutoSaveFrame(benchmark::State& state) {
    SavingGame game(static_cast<int>(state.range(0)));
    DataManager::autoSaveSeconds = 1.0 / 120;
    for (auto _ : state) {
        state.PauseTiming();
        game.dm->WaitForSavesWritten();
        state.ResumeTiming();
        game.engine->RunFrame(1.0 / 60);
    }
    state.counters["bytes"] = game.SaveBytes();
}
BENCHMARK(BM_AutoSaveFrame)->Arg(1)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

// Arg: floors. Every frame a periodic save moment, faster than the disk takes them: the writer is
// always busy, and each save takes the place of the one waiting.
void BM_AutoSaveFrameBackToBack(benchmark::State& state) {
    SavingGame game(static_cast<int>(state.range(0)));
    DataManager::autoSaveSeconds = 1.0 / 120;
    for (auto _ : state)
        game.engine->RunFrame(1.0 / 60);
    state.counters["bytes"] = game.SaveBytes();
}
BENCHMARK(BM_AutoSaveFrameBackToBack)->Arg(1)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

// Another program holding the file's write lock (a tool with a transaction open), until let go.
class FileHolder {
public:
    explicit FileHolder(const std::string& path) { sqlite3_open(path.c_str(), &db); }
    ~FileHolder() { sqlite3_close(db); }
    void Hold() { sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); }
    void Let() { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); }

private:
    sqlite3* db = nullptr;
};

// Arg: floors. The frame of a periodic save moment while another program holds the file: a save
// written on the game thread would wait out the store's busy timeout (5 s) there.
void BM_AutoSaveFrameWhileTheFileIsHeld(benchmark::State& state) {
    SavingGame game(static_cast<int>(state.range(0)));
    FileHolder holder(game.store.Path());
    DataManager::autoSaveSeconds = 1.0 / 120;
    for (auto _ : state) {
        state.PauseTiming();
        holder.Hold();
        state.ResumeTiming();
        game.engine->RunFrame(1.0 / 60);
        state.PauseTiming();
        holder.Let();
        game.dm->WaitForSavesWritten();
        state.ResumeTiming();
    }
    state.counters["bytes"] = game.SaveBytes();
}
BENCHMARK(BM_AutoSaveFrameWhileTheFileIsHeld)->Arg(300)->Unit(benchmark::kMicrosecond);

// Arg: floors. The pause save: the game thread waits until the write is on disk.
void BM_PauseSave(benchmark::State& state) {
    SavingGame game(static_cast<int>(state.range(0)));
    for (auto _ : state)
        game.dm->SaveNow();
    state.counters["bytes"] = game.SaveBytes();
}
BENCHMARK(BM_PauseSave)->Arg(1)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    std::printf("Target: BM_AutoSaveFrame/300 under 300 us (the game thread's part of a periodic save, "
                "300 floors)\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
