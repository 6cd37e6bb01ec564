// The cash formatter runs for labels several times a second. Compares it with the plain way of
// writing it (snprintf into a new std::string at each step) over a spread of magnitudes, and
// counts heap allocations per call, in the short scale and in scientific notation. Targets: at
// least 2x faster, no allocation per call.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <set>
#include <string>

#include "foundation/game_utilities.h"
#include "foundation/round_half_even.h"

namespace {
long g_allocations = 0;
} // namespace

// The counting operators below pair malloc with free; GCC cannot see that pairing once it inlines
// them into std::string and warns wrongly.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// The spread a game sees: small change, every suffix range, negatives and the far end.
const double kValues[] = {0.4,    12,      999.5,  1234,   56789,  999999, 1.5e6,  2.5e9,
                          7.7e12, 3e15,    4.4e20, 5.1e30, 1e45,   9.9e60, 2e89,   1e95,
                          -5000,  123.456, 99960,  8.8e27, 3.3e36, 6.6e51, 4.2e72, 1.7e84};
constexpr int kPerIteration = sizeof kValues / sizeof kValues[0];

// Written the plain way: a std::string made with snprintf at each step.
std::string NaiveConvert(double input) {
    static const char* const suffixes[30] = {"K",  "M",  "B",  "T",  "aa", "ab", "ac", "ad", "ae", "af",
                                             "ag", "ah", "ai", "aj", "ak", "al", "am", "an", "ao", "ap",
                                             "aq", "ar", "as", "at", "au", "av", "aw", "ax", "ay", "az"};
    if (input < 1000) {
        std::string text(64, '\0');
        text.resize(static_cast<std::size_t>(std::snprintf(text.data(), 64, "%.15G", RoundHalfEven(input))));
        return text;
    }
    for (int i = 0; i < 30; ++i) {
        const double s = input / std::pow(1000.0, i + 1);
        std::string text(64, '\0');
        if (s < 1000) {
            const double r = s < 100 ? RoundHalfEven(s * 10) / 10 : RoundHalfEven(s);
            text.resize(static_cast<std::size_t>(std::snprintf(text.data(), 64, "%.15G", r)));
            return text + suffixes[i];
        }
    }
    std::string text(64, '\0');
    text.resize(
        static_cast<std::size_t>(std::snprintf(text.data(), 64, "%.15G", input / std::pow(1000.0, 30))));
    return text;
}

void Report(benchmark::State& state, long allocations) {
    const double calls = static_cast<double>(state.iterations()) * kPerIteration;
    state.counters["allocs_per_call"] = static_cast<double>(allocations) / calls;
    state.counters["ns_per_call"] =
        benchmark::Counter(calls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ConvertIntoText(benchmark::State& state) {
    GameUtilities::Currencies::Text text;
    const long before = g_allocations;
    for (auto _ : state) {
        for (double v : kValues) {
            benchmark::DoNotOptimize(GameUtilities::Currencies::Convert(v, text).size());
            benchmark::ClobberMemory();
        }
    }
    Report(state, g_allocations - before);
}
BENCHMARK(BM_ConvertIntoText);

// The same figures in the player's other number display, scientific notation ("1.20e6").
void BM_ConvertScientificIntoText(benchmark::State& state) {
    GameUtilities::Currencies::Text text;
    GameUtilities::Currencies::notation = GameUtilities::Currencies::Notation::Scientific;
    const long before = g_allocations;
    for (auto _ : state) {
        for (double v : kValues) {
            benchmark::DoNotOptimize(GameUtilities::Currencies::Convert(v, text).size());
            benchmark::ClobberMemory();
        }
    }
    Report(state, g_allocations - before);
    GameUtilities::Currencies::notation = GameUtilities::Currencies::Notation::ShortScale;
}
BENCHMARK(BM_ConvertScientificIntoText);

void BM_ConvertToString(benchmark::State& state) {
    const long before = g_allocations;
    for (auto _ : state) {
        for (double v : kValues) {
            std::string s = GameUtilities::Currencies::Convert(v);
            benchmark::DoNotOptimize(s.data());
        }
    }
    Report(state, g_allocations - before);
}
BENCHMARK(BM_ConvertToString);

void BM_NaiveSnprintf(benchmark::State& state) {
    const long before = g_allocations;
    for (auto _ : state) {
        for (double v : kValues) {
            std::string s = NaiveConvert(v);
            benchmark::DoNotOptimize(s.data());
        }
    }
    Report(state, g_allocations - before);
}
BENCHMARK(BM_NaiveSnprintf);

// Remembers each benchmark's time per call and allocations per call for the summary. Under
// --benchmark_repetitions the rows come once per repetition and then as aggregates (mean,
// median, stddev, cv): the median row stands for the benchmark, and a spread row never does.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string& name = run.run_name.function_name;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            if (!median && fromMedian.count(name))
                continue;
            if (median)
                fromMedian.insert(name);
            Result& r = results[name];
            r.nsPerCall = run.GetAdjustedRealTime() / kPerIteration; // time unit is ns
            auto it = run.counters.find("allocs_per_call");
            r.allocsPerCall = it == run.counters.end() ? -1 : it->second.value;
        }
    }
    struct Result {
        double nsPerCall = 0;
        double allocsPerCall = 0;
    };
    std::map<std::string, Result> results;
    std::set<std::string> fromMedian;
};

} // namespace

int main(int argc, char** argv) {
    // Same texts from both ways, or the comparison means nothing.
    for (double v : kValues) {
        if (GameUtilities::Currencies::Convert(v) != NaiveConvert(v)) {
            std::fprintf(stderr, "texts differ for %.17g: \"%s\" vs \"%s\"\n", v,
                         GameUtilities::Currencies::Convert(v).c_str(), NaiveConvert(v).c_str());
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& r = reporter.results;
    if (!r.count("BM_ConvertIntoText") || !r.count("BM_NaiveSnprintf") || !r.count("BM_ConvertToString"))
        return 0; // filtered runs: no summary
    const auto fast = r.at("BM_ConvertIntoText"), str = r.at("BM_ConvertToString"),
               naive = r.at("BM_NaiveSnprintf");
    std::printf("\nCurrencies::Convert over %d magnitudes\n", kPerIteration);
    std::printf("  into Text:   %7.1f ns/call, %.2f allocations/call   (target: >= 2x faster than naive, 0 "
                "allocations)\n",
                fast.nsPerCall, fast.allocsPerCall);
    std::printf("  std::string: %7.1f ns/call, %.2f allocations/call\n", str.nsPerCall, str.allocsPerCall);
    if (r.count("BM_ConvertScientificIntoText")) {
        const auto sci = r.at("BM_ConvertScientificIntoText");
        std::printf(
            "  scientific into Text: %7.1f ns/call, %.2f allocations/call (target: 0 allocations) %s\n",
            sci.nsPerCall, sci.allocsPerCall, sci.allocsPerCall == 0.0 ? "met" : "NOT MET");
    }
    std::printf("  naive:       %7.1f ns/call, %.2f allocations/call\n", naive.nsPerCall,
                naive.allocsPerCall);
    std::printf("  speed-up into Text: %.1fx (target >= 2x) %s; allocations %s\n",
                naive.nsPerCall / fast.nsPerCall, naive.nsPerCall / fast.nsPerCall >= 2.0 ? "met" : "NOT MET",
                fast.allocsPerCall == 0.0 ? "met" : "NOT MET");
    std::printf("  speed-up std::string: %.1fx\n", naive.nsPerCall / str.nsPerCall);
    return 0;
}
