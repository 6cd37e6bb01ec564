// The checkout's web view on a real headless Chromium: how long a browser takes from launch to
// its first page finished, what one frame's Poll costs while a view is open, and the memory of
// the game process with and without an open view (the browser's own processes apart).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "browser_bench.h"
#include "platform/chromium/chromium_webviews.h"
#include "platform/log.h"

namespace {

using kt_bench::DataDir;
using kt_bench::Now;
using kt_bench::PollUntil;
using kt_bench::Quiet;

// One page on loopback for the whole run.
kt_bench::Site& TheSite() {
    static kt_bench::Site site([](httplib::Server& server) {
        server.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body><button id=\"pay\">Pay</button></body></html>", "text/html");
        });
    });
    return site;
}

struct OpenView {
    std::unique_ptr<platform::WebView> view;
    bool finished = false;
};

bool Open(platform::ChromiumWebViewFactory& factory, OpenView& open) {
    open.view = factory.Create(platform::WebViewOptions{});
    open.view->onPageFinished.Subscribe(&open, [&open](int, const std::string&) { open.finished = true; });
    open.view->Load(TheSite().Url("/?order=1"));
    return PollUntil(factory, [&] { return open.finished || !open.view->Alive(); }) && open.view->Alive();
}

platform::ChromiumOptions Options() {
    platform::ChromiumOptions options;
    options.dataDir = DataDir();
    return options;
}

// kB of resident memory of a process, from /proc/PID/status ("self" for the game).
long ResidentKb(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            in >> kb;
            return kb;
        }
        in.ignore(1 << 16, '\n');
    }
    return 0;
}

// kB of proportional memory of a process (shared pages split among their sharers), from
// /proc/PID/smaps_rollup: what summing a group's processes really costs.
long ProportionalKb(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/smaps_rollup");
    std::string key;
    while (in >> key) {
        if (key == "Pss:") {
            long kb = 0;
            in >> kb;
            return kb;
        }
        in.ignore(1 << 16, '\n');
    }
    return 0;
}

// The browser with its helpers: every process in its process group, by resident or by
// proportional memory.
long GroupKb(pid_t group, long (*of)(const std::string&)) {
    long total = 0;
    DIR* proc = opendir("/proc");
    if (!proc)
        return 0;
    while (dirent* e = readdir(proc)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9')
            continue;
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long ppid = 0, pgrp = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld %ld", &state, &ppid, &pgrp) == 3 && pgrp == group)
            total += of(e->d_name);
    }
    closedir(proc);
    return total;
}

void BM_LaunchToFirstPageFinished(benchmark::State& state) {
    platform::SetLogSink(&Quiet, nullptr);
    platform::ChromiumWebViewFactory factory(Options());
    for (auto _ : state) {
        const double start = Now();
        OpenView open;
        if (!Open(factory, open)) {
            state.SkipWithError("the browser did not load the page");
            break;
        }
        state.SetIterationTime(Now() - start);
        open.view.reset();
        PollUntil(factory, [&] { return factory.Browsers() == 0; });
    }
    platform::SetLogSink(nullptr, nullptr);
}
BENCHMARK(BM_LaunchToFirstPageFinished)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// One frame's Poll with a view open on a loaded page and nothing arriving.
void BM_FramePollWithViewOpen(benchmark::State& state) {
    platform::SetLogSink(&Quiet, nullptr);
    platform::ChromiumWebViewFactory factory(Options());
    OpenView open;
    if (!Open(factory, open)) {
        state.SkipWithError("the browser did not load the page");
        return;
    }
    // Let the page's last events drain.
    PollUntil(
        factory, [] { return false; }, 0.5);
    for (auto _ : state)
        factory.Poll();
    open.view.reset();
    PollUntil(factory, [&] { return factory.Browsers() == 0; });
    platform::SetLogSink(nullptr, nullptr);
}
BENCHMARK(BM_FramePollWithViewOpen)->Unit(benchmark::kNanosecond);

// The same with no view: what the factory costs a frame when no checkout is open.
void BM_FramePollWithoutView(benchmark::State& state) {
    platform::ChromiumWebViewFactory factory(Options());
    for (auto _ : state)
        factory.Poll();
}
BENCHMARK(BM_FramePollWithoutView)->Unit(benchmark::kNanosecond);

// Resident memory, reported as counters (kB): the game process before a view, with one open on
// a loaded page, and the browser's processes.
void BM_ResidentMemory(benchmark::State& state) {
    platform::SetLogSink(&Quiet, nullptr);
    for (auto _ : state) {
        platform::ChromiumWebViewFactory factory(Options());
        const long without = ResidentKb("self");
        OpenView open;
        if (!Open(factory, open)) {
            state.SkipWithError("the browser did not load the page");
            break;
        }
        const long with = ResidentKb("self");
        const pid_t browser = factory.BrowserPids().front();
        state.counters["game_kB_without_view"] = static_cast<double>(without);
        state.counters["game_kB_with_view"] = static_cast<double>(with);
        state.counters["browser_kB"] = static_cast<double>(ResidentKb(std::to_string(browser)));
        state.counters["browser_group_kB"] = static_cast<double>(GroupKb(browser, ResidentKb));
        state.counters["browser_group_pss_kB"] = static_cast<double>(GroupKb(browser, ProportionalKb));
        open.view.reset();
        PollUntil(factory, [&] { return factory.Browsers() == 0; });
    }
    platform::SetLogSink(nullptr, nullptr);
}
BENCHMARK(BM_ResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
