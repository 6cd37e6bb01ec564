// A busy building: every floor at the level that gives it the most cooks, every station managed,
// so all cooks, the elevator and the waiters run all the time. The frame benchmarks take 1, 30,
// 100 and 300 floors from a copy of the balance record whose floor cap is raised to 300
// (bench/content), so the cost of a floor that is not on screen shows; the hour takes the
// shipped record's 30 floors.
// Targets on this machine: one frame without drawing under 30 µs at 300 floors and within 10x
// of 30 floors (a floor out of view costs its work, not its pictures); the drawn frame
// (the software renderer, as the window draws it) as dear at 300 floors as at 30, within 1.2x;
// one hour of play headless under 10 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "economy/building_view.h"
#include "economy/elevator_controller.h"
#include "economy/game_manager.h"
#include "economy/kitchen_controller.h"
#include "economy/restaurant_controller.h"
#include "managers/manager_art.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/renderer.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "rewards/boost_manager.h"
#include "rewards/reward_sprites.h"
#include "state/configuration_loader.h"
#include "state/data_manager.h"

using namespace platform;

namespace {

// floors 0: as many as the shipped record allows.
Configuration BalanceFor(int floors) {
    if (floors == 0)
        return LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
    Configuration c = LoadConfiguration(std::string(KT_BENCH_CONTENT_DIR) + "/configuration.json");
    c.kitchen.maxFloor = floors;
    return c;
}

struct BusyBuilding {
    Configuration config;
    std::unique_ptr<Prefs> prefs = MakeMemoryPrefs();
    VirtualClock clock{1778414400.0};
    Engine engine{clock};
    GameManager* gm = nullptr;

    explicit BusyBuilding(int floors = 0) : config(BalanceFor(floors)) {
        // The pictures the building shows beyond its own: boost and skill icons.
        RegisterRewardSprites();
        ManagerArt::Register();
        SetGameConfiguration(&config);
        GetServices().prefs = prefs.get();
        DataManager::autoSaveSeconds = 0;
        engine.CreateObject("DataManager")->AddComponent<DataManager>();
        Database& db = DataManager::Instance()->database;
        Restaurant& r = db.Current();
        const std::vector<int>& cooks = config.kitchen.bonusTransporterLevel;
        const int floorLevel = cooks.empty() ? 1 : *std::max_element(cooks.begin(), cooks.end());
        const std::vector<int>& waiters = config.restaurant.bonusWaiterLevel;
        r.restaurant.level = waiters.empty() ? 1 : *std::max_element(waiters.begin(), waiters.end());
        r.elevator.level = 50;
        for (int i = 0; i < config.kitchen.maxFloor; ++i) {
            KitchenData k;
            k.floor = i;
            k.level = floorLevel;
            r.kitchen.push_back(k);
            ManagerProfile p;
            p.assign = true;
            p.location = Location::Kitchen;
            p.kitchenFloor = i;
            r.profile.push_back(p);
        }
        for (Location where : {Location::Elevator, Location::Restaurant}) {
            ManagerProfile p;
            p.assign = true;
            p.location = where;
            r.profile.push_back(p);
        }
        db.tutorialCompleted = {1, 2, 3, 4, 5, 6};
        GameObject* canvas = engine.CreateObject("UI");
        canvas->pivot = {0, 0};
        canvas->Place(0, 0, 540, 960);
        canvas->AddComponent<Image>()->color = {0.55f, 0.78f, 0.93f, 1};
        gm = engine.CreateObject("GameManager")->AddComponent<GameManager>();
        BuildBuilding(*canvas, *gm);
        gm->boostManager = engine.CreateObject("BoostManager")->AddComponent<BoostManager>();
        // Two minutes in, every worker is under way.
        for (int i = 0; i < 120 * 60; ++i)
            engine.RunFrame(1.0 / 60);
    }
    ~BusyBuilding() {
        GetServices() = Services{};
        SetGameConfiguration(nullptr);
    }
    std::size_t Cooks() const {
        std::size_t n = 0;
        for (KitchenController* k : gm->kitchenController)
            n += k->transporterController.size();
        return n;
    }
};

void Counters(benchmark::State& state, const BusyBuilding& b) {
    state.counters["floors"] = static_cast<double>(b.gm->kitchenController.size());
    state.counters["cooks"] = static_cast<double>(b.Cooks());
    state.counters["waiters"] = static_cast<double>(b.gm->restaurant->waiterController.size());
    state.counters["tasks"] = static_cast<double>(b.engine.RunningTasks());
}

std::unique_ptr<Renderer> MakeRenderer(benchmark::State& state) {
    std::string error;
    std::unique_ptr<Renderer> renderer = MakeSoftwareRenderer(540, 960, &error);
    if (!renderer)
        state.SkipWithError(error.c_str());
    return renderer;
}

// Arg: floors. The frame as a window turn runs it when nothing needs drawing: the painter has
// looked once (so the figures out of view hold still), then only the game steps.
void BM_BusyBuildingFrame(benchmark::State& state) {
    BusyBuilding b(static_cast<int>(state.range(0)));
    std::unique_ptr<Renderer> renderer = MakeRenderer(state);
    if (!renderer)
        return;
    static_cast<SdlRenderer&>(*renderer).RenderChanged(b.engine, true);
    for (auto _ : state)
        b.engine.RunFrame(1.0 / 60);
    Counters(state, b);
}
BENCHMARK(BM_BusyBuildingFrame)->Arg(1)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

// Args: floors, and the scroll (0 shows the restaurant and the first floors, 1 the middle of the
// building). A step and a drawn frame, as the window does while things move.
void BM_BusyBuildingRenderedFrame(benchmark::State& state) {
    BusyBuilding b(static_cast<int>(state.range(0)));
    std::unique_ptr<Renderer> renderer = MakeRenderer(state);
    if (!renderer)
        return;
    auto& window = static_cast<SdlRenderer&>(*renderer);
    if (state.range(1) == 1) {
        auto* scroll = b.engine.Find("UI/Building/Viewport")->GetComponent<ScrollRect>();
        scroll->offset = scroll->MaxOffset() / 2;
        scroll->Apply();
    }
    window.RenderChanged(b.engine, true); // the sprites are painted once, at their first showing
    for (auto _ : state) {
        b.engine.RunFrame(1.0 / 60);
        window.RenderChanged(b.engine, true);
    }
    Counters(state, b);
}
BENCHMARK(BM_BusyBuildingRenderedFrame)
    ->ArgsProduct({{1, 30, 100, 300}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Arg: floors. A turn of the window at 60 frames a second: a step, and a repaint of what changed
// in the kept frame (the counters: pixels repainted a frame, of 518,400; the step's own µs, after
// a repaint has been through the caches, which the browser build's figures set their page's beside).
// density: the kept frame's pixels to the picture's (2 is a phone's sharp screen, 1080x1920).
void WindowTurns(benchmark::State& state, int density) {
    BusyBuilding b(static_cast<int>(state.range(0)));
    std::string error;
    std::unique_ptr<SdlRenderer> renderer =
        SdlRenderer::Software(540, 960, SpriteRegistry::Default(), &error, density);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    SdlRenderer& window = *renderer;
    window.RenderChanged(b.engine, true);
    const std::uint64_t before = window.PixelsDrawn();
    std::uint64_t turns = 0;
    std::chrono::steady_clock::duration stepping{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        b.engine.RunFrame(1.0 / 60);
        stepping += std::chrono::steady_clock::now() - start;
        window.RenderChanged(b.engine, false);
        ++turns;
    }
    Counters(state, b);
    state.counters["pixels"] =
        static_cast<double>(window.PixelsDrawn() - before) / static_cast<double>(turns);
    state.counters["step_us"] =
        std::chrono::duration<double, std::micro>(stepping).count() / static_cast<double>(turns);
}
void BM_BusyBuildingWindowTurn(benchmark::State& state) {
    WindowTurns(state, 1);
}
BENCHMARK(BM_BusyBuildingWindowTurn)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

// The same turn into a frame of twice the picture's size each way, as the browser build draws on a
// phone's sharp screen (the pixels counter in the picture's units).
void BM_BusyBuildingSharpWindowTurn(benchmark::State& state) {
    WindowTurns(state, 2);
}
BENCHMARK(BM_BusyBuildingSharpWindowTurn)->Arg(30)->Unit(benchmark::kMicrosecond);

// The window's look over the scene that decides whether a turn draws (Arg: floors).
void BM_BusyBuildingLook(benchmark::State& state) {
    BusyBuilding b(static_cast<int>(state.range(0)));
    std::unique_ptr<Renderer> renderer = MakeRenderer(state);
    if (!renderer)
        return;
    auto& window = static_cast<SdlRenderer&>(*renderer);
    window.RenderChanged(b.engine, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(window.RenderChanged(b.engine, false));
    Counters(state, b);
}
BENCHMARK(BM_BusyBuildingLook)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_BusyBuildingHour(benchmark::State& state) {
    BusyBuilding b;
    const double before = DataManager::Instance()->database.cash;
    for (auto _ : state)
        for (int i = 0; i < 3600 * 60; ++i)
            b.engine.RunFrame(1.0 / 60);
    Counters(state, b);
    state.counters["earned"] = DataManager::Instance()->database.cash - before;
}
BENCHMARK(BM_BusyBuildingHour)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    std::printf("Targets: BM_BusyBuildingFrame/300 under 30 us and within 10x of /30; "
                "BM_BusyBuildingRenderedFrame/300 within "
                "1.2x of /30; BM_BusyBuildingHour under 10 s\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
