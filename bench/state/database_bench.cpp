// Saving and loading a large game (30 floors, 150 managers, 20 items) through the store, as the
// pause notice and the start of a run do. Target: under 1 ms each.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "platform/prefs.h"
#include "state/configuration_loader.h"
#include "state/database_store.h"

namespace {

// The values follow from the indices and the configuration alone, so each run handles the same
// game. 150 managers over 30 floors make five a floor, and the remainders vary the enum fields:
// manager 7 gets location 1, skill 1, state 1 and experience 3.
Database LargeGame(const Configuration& config) {
    Database db = NewDatabase(config, 12345, "2026-05-10 12:00:00");
    db.cash = 1.234567890123e18;
    Restaurant& r = db.Current();
    for (int f = 0; f < 30; ++f)
        r.kitchen.push_back(KitchenData{100 + f, f, 1e9 / (f + 1) + 0.25});
    for (int m = 0; m < 150; ++m) {
        ManagerProfile p;
        p.assign = m % 3 == 0;
        p.price = 1000.5 * m;
        p.kitchenFloor = m % 30;
        p.remainingTime = m;
        p.lastActive = "2026-05-10 11:59:00";
        p.location = static_cast<Location>(m % 3);
        p.skill = static_cast<ManagerSkill>(m % 6);
        p.state = static_cast<ManagerState>(m % 3);
        p.experience = static_cast<Experience>(m % 4);
        r.profile.push_back(p);
    }
    for (int i = 0; i < 20; ++i)
        db.item.push_back(Item{600 * (i + 1), 2 + i % 3, i + 1});
    return db;
}

// Members are initialised in the order they are declared. store needs prefs and config, and db
// needs config, so moving either of them up would use an object that is not built yet.
struct Fixture {
    Configuration config = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
    std::unique_ptr<platform::Prefs> prefs = platform::MakeMemoryPrefs();
    DatabaseStore store{*prefs, config.general.dataName};
    Database db = LargeGame(config);
};

void BM_SaveDatabase(benchmark::State& state) {
    Fixture f;
    for (auto _ : state)
        f.store.Save(f.db, "2026-05-10 12:00:00");
    // The size is read back from prefs under the same key the store was given.
    state.counters["bytes"] = static_cast<double>(f.prefs->GetString(f.config.general.dataName, "").size());
}
BENCHMARK(BM_SaveDatabase)->Unit(benchmark::kMicrosecond);

void BM_LoadDatabase(benchmark::State& state) {
    Fixture f;
    // Puts a game under the key for Load to read, once and outside the timing.
    f.store.Save(f.db, "2026-05-10 12:00:00");
    for (auto _ : state) {
        // loaded is destroyed at the end of each iteration, so freeing it counts in the time as
        // well.
        Database loaded = f.store.Load([&] { return f.db; }, "2026-05-10 12:00:00").database;
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadDatabase)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    std::printf("Targets: BM_SaveDatabase and BM_LoadDatabase under 1000 us each (30 floors, 150 managers, "
                "20 items)\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
