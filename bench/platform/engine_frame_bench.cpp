// One frame of the engine with 2,000 objects (a third of them ticking) and 500 running tasks.
// Target: under 100 µs a frame on this machine.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "platform/engine.h"

using namespace platform;

namespace {

struct Ticker : Behaviour {
    float acc = 0;
    void Update(float dt) override { acc += dt; }
};

struct Host : Behaviour {};

Task Every(double s, int* count) {
    for (;;) {
        co_await WaitForSeconds{s};
        ++*count;
    }
}

Task EveryFrame(int* count) {
    for (;;) {
        co_await NextFrame{};
        ++*count;
    }
}

void BM_EngineFrame(benchmark::State& state) {
    VirtualClock clock;
    Engine engine(clock);
    GameObject* root = engine.CreateObject("Building");
    Host* host = root->AddComponent<Host>();
    for (int i = 0; i < 2000; ++i) {
        // The first 100 objects hang directly under the root, and the other 1,900 are spread over
        // those, 19 each. Object 1234, for instance, goes under child 1234 % 100 = 34.
        GameObject* parent = i < 100 ? root : root->Child(static_cast<std::size_t>(i % 100));
        GameObject* o = parent->CreateChild("Object");
        if (i % 3 == 0)
            o->AddComponent<Ticker>();
    }
    int count = 0;
    // Every fifth task, 100 in all, wakes each frame. The other 400 have periods from 1.0 to 1.6
    // s, so they do not all come due together: i = 8 gives 1.0 + 1 * 0.1 = 1.1 s.
    for (int i = 0; i < 500; ++i)
        host->StartCoroutine(i % 5 == 0 ? EveryFrame(&count) : Every(1.0 + (i % 7) * 0.1, &count));
    // One frame runs before the timing, so that the work of the very first frame is not measured.
    engine.RunFrame(1.0 / 60);
    for (auto _ : state)
        engine.RunFrame(1.0 / 60);
    benchmark::DoNotOptimize(count);
    state.counters["tasks"] = static_cast<double>(engine.RunningTasks());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    std::printf("Target: BM_EngineFrame under 100 us per frame (2,000 objects, 500 tasks)\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
