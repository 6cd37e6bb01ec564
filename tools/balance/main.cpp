// kt-balance: plays the game headless with a named strategy and writes what happened. See --help
// and README.md.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "balance/balance_options.h"
#include "balance/balance_plots.h"
#include "balance/balance_record.h"
#include "balance/balance_run.h"
#include "balance/progress_bar.h"
#include "platform/log.h"

namespace {

// Returns 1, so that main can report and exit in one statement; a bad command line exits with 2
// instead.
int Fail(const std::string& message) {
    std::fprintf(stderr, "kt-balance: %s\n", message.c_str());
    return 1;
}

// The game's log goes to a file beside the results, not over the terminal.
void ToLogFile(platform::LogLevel, std::string_view text, void* file) {
    // The pointer is the log stream that main hands to SetLogSink along with this function.
    auto* out = static_cast<std::ofstream*>(file);
    *out << text << '\n';
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = ParseBalanceOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "kt-balance: %s\n%s", error.c_str(), BalanceUsage());
        return 2;
    }
    if (options->help) {
        std::printf("%s", BalanceUsage());
        return 0;
    }
    if (options->contentDir.empty())
        options->contentDir = KT_CONTENT_DIR;
    if (options->outDir.empty())
        options->outDir = "balance-" + RunName(*options);
    if (!std::filesystem::is_directory(options->contentDir))
        return Fail("there is no content folder " + options->contentDir);
    std::error_code ec;
    std::filesystem::create_directories(options->outDir, ec);
    // A folder that already exists is no error, so the log and tables of an earlier run in it are
    // overwritten.
    if (ec || !std::filesystem::is_directory(options->outDir))
        return Fail("cannot make the folder " + options->outDir + (ec ? ": " + ec.message() : ""));

    std::ofstream log(options->outDir + "/kt-balance.log");
    if (!log)
        return Fail("cannot write " + options->outDir + "/kt-balance.log");
    // The sink is given a pointer to a local stream, so both ways out of the run below reset it
    // before log is destroyed.
    platform::SetLogSink(ToLogFile, &log);

    ProgressBar bar(options->progress, RunName(*options));
    const auto started = std::chrono::steady_clock::now();
    BalanceRecord record;
    try {
        record = RunBalance(*options, [&bar](double done) { bar.Show(done); });
    } catch (const std::exception& e) {
        // Ends the bar's line first, so that the message starts on a line of its own.
        bar.Done();
        platform::SetLogSink(nullptr, nullptr);
        return Fail(e.what());
    }
    bar.Done();
    platform::SetLogSink(nullptr, nullptr);
    // Covers the run alone, not the writing of the results.
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const std::string csv = options->outDir + "/timeline.csv";
    std::ofstream csvOut(csv);
    WriteTimelineCsv(record, csvOut);
    // A failed open or write leaves the stream in a failed state, and flushing pushes out what is
    // still buffered, so this one test covers opening, writing and flushing.
    if (!csvOut.flush())
        return Fail("cannot write " + csv);
    const std::string table = MilestoneMarkdown(record);
    const std::string md = options->outDir + "/milestones.md";
    std::ofstream mdOut(md);
    mdOut << table;
    if (!mdOut.flush())
        return Fail("cannot write " + md);
    if (!WriteBalancePlots(record, options->outDir, error))
        return Fail(error);

    // Reached only when the CSV, the table and the plots were all written, so a failure prints no
    // results.
    std::printf("%s\n", table.c_str());
    std::printf("Played %s of game in %.1f s; results in %s\n", FormatClock(record.seconds).c_str(), took,
                options->outDir.c_str());
    return 0;
}
