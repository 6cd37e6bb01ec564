// A busy managed building with every skill running, and the two level formulas that every
// station re-tests on each cash change.
// Targets on this machine: one frame under 50 µs; GetMaxUpgradeLevel and GetUpgradePrice under
// 100 ns each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "economy/building_view.h"
#include "economy/elevator_controller.h"
#include "economy/game_manager.h"
#include "economy/game_process.h"
#include "economy/kitchen_controller.h"
#include "economy/restaurant_controller.h"
#include "economy/upgrade_popup.h"
#include "managers/manager_controller.h"
#include "managers/manager_popup.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "rewards/boost_manager.h"
#include "state/configuration_loader.h"
#include "state/data_manager.h"

using namespace platform;

namespace {

// Members are destroyed in reverse order, so the engine goes first, while the clock it was built
// on, the prefs and the configuration still exist. Keep the engine declared after them. The setup
// works through process-wide state (the configuration pointer, the services and the DataManager
// instance), so one building should be alive at a time.
struct ManagedBuilding {
    Configuration config = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
    std::unique_ptr<Prefs> prefs = MakeMemoryPrefs();
    VirtualClock clock{1778414400.0};
    Engine engine{clock};
    GameManager* gm = nullptr;

    ManagedBuilding() {
        // Skills that outlast the run, so every slot ticks its one-second task throughout.
        for (auto& row : config.skillEffective)
            row.remaining = 1000000;
        SetGameConfiguration(&config);
        GetServices().prefs = prefs.get();
        DataManager::autoSaveSeconds = 0;
        engine.CreateObject("DataManager")->AddComponent<DataManager>();
        Database& db = DataManager::Instance()->database;
        db.cash = 1e15; // every level-up marker has work to do on a cash change
        Restaurant& r = db.Current();
        const std::vector<int>& cooks = config.kitchen.bonusTransporterLevel;
        // Dereferencing max_element of an empty list would be undefined, so an empty list falls
        // back to level 1. A list of 10, 50, 100 gives 100.
        const int floorLevel = cooks.empty() ? 1 : *std::max_element(cooks.begin(), cooks.end());
        const std::vector<int>& waiters = config.restaurant.bonusWaiterLevel;
        r.restaurant.level = waiters.empty() ? 1 : *std::max_element(waiters.begin(), waiters.end());
        r.elevator.level = 50;
        auto manager = [](Location where, ManagerSkill skill, int floor) {
            ManagerProfile p;
            p.assign = true;
            p.location = where;
            p.skill = skill;
            p.kitchenFloor = floor;
            p.experience = Experience::Expert;
            return p;
        };
        for (int i = 0; i < config.kitchen.maxFloor; ++i) {
            KitchenData k;
            k.floor = i;
            k.level = floorLevel;
            r.kitchen.push_back(k);
            // Skills alternate by floor: floor 0 gets WalkingSpeed, floor 1 CookingSpeed, floor 2
            // WalkingSpeed again. The profile's floor matches the kitchen record pushed just
            // before it.
            r.profile.push_back(manager(Location::Kitchen,
                                        i % 2 ? ManagerSkill::CookingSpeed : ManagerSkill::WalkingSpeed, i));
        }
        r.profile.push_back(manager(Location::Elevator, ManagerSkill::MovementSpeed, 0));
        r.profile.push_back(manager(Location::Restaurant, ManagerSkill::LoadExpansion, 0));
        db.tutorialCompleted = {1, 2, 3, 4, 5, 6};
        GameObject* canvas = engine.CreateObject("UI");
        canvas->pivot = {0, 0};
        canvas->Place(0, 0, 540, 960);
        gm = engine.CreateObject("GameManager")->AddComponent<GameManager>();
        BuildBuilding(*canvas, *gm);
        BuildUpgradePopups(*canvas);
        BuildManagerPopup(*canvas);
        gm->boostManager = engine.CreateObject("BoostManager")->AddComponent<BoostManager>();
        engine.RunFrame(1.0 / 60);
        // These loops need the controllers that BuildBuilding hung on the game manager, so
        // activation cannot move above it.
        for (KitchenController* k : gm->kitchenController)
            k->managerController->ManagerActivate();
        gm->elevator->managerController->ManagerActivate();
        gm->restaurant->managerController->ManagerActivate();
        // 7200 steps of 1/60 s make two minutes of game time with the skills already started, all
        // spent before any timing begins.
        for (int i = 0; i < 120 * 60; ++i)
            engine.RunFrame(1.0 / 60);
    }
    // This body runs before the members are destroyed, so the globals stop pointing at prefs and
    // config before those are freed. Whatever the engine's own destruction runs afterwards sees
    // empty services and no configuration.
    ~ManagedBuilding() {
        GetServices() = Services{};
        SetGameConfiguration(nullptr);
    }
};

void BM_ManagedBuildingFrameWithSkills(benchmark::State& state) {
    ManagedBuilding b;
    for (auto _ : state)
        b.engine.RunFrame(1.0 / 60);
    // Each profile in the Boosting state adds one. There is one manager per floor plus the
    // elevator's and the restaurant's, so 30 floors should report 32; a lower figure means the
    // timed frames did not carry every skill.
    int boosting = 0;
    for (const ManagerProfile& p : DataManager::Instance()->database.Current().profile)
        boosting += p.state == ManagerState::Boosting;
    state.counters["floors"] = static_cast<double>(b.gm->kitchenController.size());
    state.counters["boosting"] = boosting;
    state.counters["tasks"] = static_cast<double>(b.engine.RunningTasks());
}
BENCHMARK(BM_ManagedBuildingFrameWithSkills)->Unit(benchmark::kMicrosecond);

// The bare minimum for calling the formulas: the process gets its configuration by hand, no
// building exists and no frame is run. The pointer refers to the member above, which outlives the
// engine.
struct Formulas {
    Configuration config = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
    VirtualClock clock{1778414400.0};
    Engine engine{clock};
    GameProcess* process = nullptr;
    Formulas() {
        process = engine.CreateObject("GameProcess")->AddComponent<GameProcess>();
        process->configuration = &config;
    }
};

// range(0): the location; the level and cash vary so nothing is folded away.
void BM_GetUpgradePrice(benchmark::State& state) {
    Formulas f;
    const auto where = static_cast<Location>(state.range(0));
    int level = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.process->GetUpgradePrice(level, 10, 20, where, 7));
        // Walks 1 to 300 and wraps: 299 gives 300, and 300 gives 1, so level 0 is never passed.
        level = level % 300 + 1;
    }
}
BENCHMARK(BM_GetUpgradePrice)->Arg(0)->Arg(1)->Arg(2);

void BM_GetMaxUpgradeLevel(benchmark::State& state) {
    Formulas f;
    const auto where = static_cast<Location>(state.range(0));
    int level = 1;
    double cash = 1e6;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.process->GetMaxUpgradeLevel(cash, 0, level, where, 7));
        level = level % 300 + 1;
        // Cash climbs by 1.7x from 1e6 and restarts once it has reached 1e30, so the largest value
        // passed lies just above that limit. The cycle is 106 values long against 300 levels, so
        // the pairing of cash and level keeps shifting between rounds.
        cash = cash < 1e30 ? cash * 1.7 : 1e6;
    }
}
BENCHMARK(BM_GetMaxUpgradeLevel)->Arg(0)->Arg(1)->Arg(2);

} // namespace

BENCHMARK_MAIN();
