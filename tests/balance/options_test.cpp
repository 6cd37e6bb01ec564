// The command line of kt-balance: what it takes, what it refuses and with which message, and the
// program's own answers (exit codes, the files of a run).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "balance/balance_options.h"
#include "tiny_balance.h"

namespace {

// Tests the options of kt-balance on two levels. The first tests call ParseBalanceOptions directly
// and check the fields it fills or the exact message it refuses with. The later ones start the
// built program through RunBalanceBinary, which collects exit code and output, and look at the
// files it leaves, using a TinyBalance folder as content where a run needs one. The exit codes
// tested are 0 for a finished run, 1 for a folder or file that fails and 2 for a bad option.
TEST(BalanceOptions, DefaultsPlayAnHourActiveWithoutAdverts) {
    std::string error;
    const auto o = ParseBalanceOptions({}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->strategy, BalanceStrategy::Active);
    EXPECT_FALSE(o->ads);
    EXPECT_EQ(o->hours, 1.0);
    EXPECT_EQ(RunName(*o), "active");
}

TEST(BalanceOptions, ReadsEveryOption) {
    std::string error;
    // --ads and --no-progress stand alone, while each of the others takes the argument after it as
    // its value.
    const auto o = ParseBalanceOptions({"--strategy",
                                        "idle",
                                        "--ads",
                                        "--hours",
                                        "2.5",
                                        "--content",
                                        "c",
                                        "--out",
                                        "o",
                                        "--seed",
                                        "7",
                                        "--sample",
                                        "30",
                                        "--play-minutes",
                                        "4",
                                        "--away-minutes",
                                        "0",
                                        "--no-progress",
                                        "--script-out",
                                        "s.txt",
                                        "--script-minutes",
                                        "10"},
                                       error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->strategy, BalanceStrategy::Idle);
    EXPECT_TRUE(o->ads);
    EXPECT_EQ(o->hours, 2.5);
    EXPECT_EQ(o->contentDir, "c");
    EXPECT_EQ(o->outDir, "o");
    EXPECT_EQ(o->seed, 7);
    EXPECT_EQ(o->sampleSeconds, 30);
    EXPECT_EQ(o->playMinutes, 4);
    // Zero is the lowest value allowed here, whereas --play-minutes starts at 0.5.
    EXPECT_EQ(o->awayMinutes, 0);
    EXPECT_FALSE(o->progress);
    EXPECT_EQ(o->scriptOut, "s.txt");
    EXPECT_EQ(o->scriptMinutes, 10);
    // The name joins the strategy and, when adverts are on, the ending "-ads".
    EXPECT_EQ(RunName(*o), "idle-ads");
}

TEST(BalanceOptions, EachStrategyReadsBackUnderItsOwnName) {
    // Goes from name to enum value and back, so a strategy whose name was changed on one side only
    // fails here.
    for (const char* name : {"active", "greedy", "idle"}) {
        std::string error;
        const auto o = ParseBalanceOptions({"--strategy", name, "--ads"}, error);
        ASSERT_TRUE(o) << name << ": " << error;
        EXPECT_STREQ(StrategyName(o->strategy), name);
        EXPECT_EQ(RunName(*o), std::string(name) + "-ads");
    }
}

struct BadCase {
    const char* name;
    std::vector<std::string> args;
    // The whole message, compared for equality, so a new limit or wording has to be changed here
    // as well.
    const char* message;
};

class BadOptions : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadOptions, AreRefusedNamingTheOption) {
    std::string error;
    EXPECT_FALSE(ParseBalanceOptions(GetParam().args, error));
    EXPECT_EQ(error, GetParam().message);
}

// An argument that begins with two dashes does not count as a value, so "--out --ads" lacks one,
// while "-1" is taken and then fails the range. NaN needs its row because each ordering comparison
// with it is false: a check for "too small or too large" would let it pass. 169 is one above the
// highest number of hours.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadOptions,
    ::testing::ValuesIn(std::vector<BadCase>{
        {"Unknown", {"--fast"}, "unknown option \"--fast\""},
        {"ScriptMinutesOutOfRange",
         {"--script-minutes", "0"},
         "--script-minutes needs a number of minutes from 1 to 240, not \"0\""},
        {"StrategyNotKnown", {"--strategy", "lazy"}, "--strategy is active, greedy or idle, not \"lazy\""},
        {"StrategyMissing", {"--strategy"}, "--strategy needs a value"},
        {"ValueIsAnOption", {"--out", "--ads"}, "--out needs a value"},
        {"HoursZero", {"--hours", "0"}, "--hours needs a number of hours above 0 and at most 168, not \"0\""},
        {"HoursNegative",
         {"--hours", "-1"},
         "--hours needs a number of hours above 0 and at most 168, not \"-1\""},
        {"HoursTooMany",
         {"--hours", "169"},
         "--hours needs a number of hours above 0 and at most 168, not \"169\""},
        {"HoursNotANumber",
         {"--hours", "1h"},
         "--hours needs a number of hours above 0 and at most 168, not \"1h\""},
        {"HoursNaN",
         {"--hours", "nan"},
         "--hours needs a number of hours above 0 and at most 168, not \"nan\""},
        {"SeedFraction", {"--seed", "1.5"}, "--seed needs a whole number from 0 to 2147483647, not \"1.5\""},
        {"SampleZero", {"--sample", "0"}, "--sample needs a number of seconds from 1 to 3600, not \"0\""},
        {"PlayTooShort",
         {"--play-minutes", "0"},
         "--play-minutes needs a number of minutes from 0.5 to 1440, not \"0\""},
        {"AwayNegative",
         {"--away-minutes", "-5"},
         "--away-minutes needs a number of minutes from 0 to 1440, not \"-5\""},
    }),
    [](const ::testing::TestParamInfo<BadCase>& row) { return row.param.name; });

// Output holds both streams of the program in the order they arrived.
struct ProgramRun {
    int exitCode = 0;
    std::string output;
};

// The arguments go through the shell as one text, so a path with a space in it would need its own
// quotes.
ProgramRun RunBalanceBinary(const std::string& args) {
    ProgramRun r;
    FILE* p = popen((std::string(KT_BALANCE_BINARY) + " " + args + " 2>&1").c_str(), "r");
    // popen gives null when it cannot start a process; 127 is also what a shell returns for a
    // command it cannot find.
    if (!p)
        return {127, "could not start"};
    char buf[4096];
    // Reads until the program closes its output. Closing the pipe earlier could end a program that
    // is still writing.
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
        r.output.append(buf, n);
    const int status = pclose(p);
    // A program killed by a signal has no exit code, so the shell's custom of 128 plus the signal
    // is used: signal 11 gives 139.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// Looks only at the first 24 bytes: the signature, then the header chunk, with the width at byte
// 16 and the height at byte 20. The picture data is not decoded.
bool IsPng(const std::string& file, int width, int height) {
    std::ifstream in(file, std::ios::binary);
    // Unsigned, because a signed byte from 128 up would turn negative and spoil the sums in be32.
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // PNG stores numbers with the highest byte first: 00 00 03 C0 is 3 * 256 + 192 = 960.
    auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    // A file shorter than 24 bytes puts the stream into a failed state, so it is refused here
    // before its bytes count.
    return in && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G' && be32(16) == width &&
           be32(20) == height;
}

TEST(BalanceProgram, BadOptionExitsWithTheMessageAndTheUsage) {
    const ProgramRun r = RunBalanceBinary("--hours zero");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(
        r.output.find("kt-balance: --hours needs a number of hours above 0 and at most 168, not \"zero\""),
        std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("usage: kt-balance"), std::string::npos);
}

TEST(BalanceProgram, MissingContentFolderIsNamed) {
    const ProgramRun r = RunBalanceBinary("--content /nonexistent/kt --out /tmp/never");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("kt-balance: there is no content folder /nonexistent/kt"), std::string::npos)
        << r.output;
}

TEST(BalanceProgram, BrokenBalanceFileIsNamed) {
    TinyBalance tiny;
    // The stream is a temporary that closes at the end of the statement, so the broken text is on
    // the disk before the program starts.
    std::ofstream(tiny.Path("configuration.json")) << "{ not json";
    const ProgramRun r = RunBalanceBinary("--content " + tiny.Dir() + " --out " + tiny.Path("out"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("configuration.json"), std::string::npos) << r.output;
}

TEST(BalanceProgram, RunWritesTheTableTheCsvAndThePlots) {
    TinyBalance tiny;
    const std::string out = tiny.Path("out");
    // 0.05 hours are three minutes of game time.
    const ProgramRun r = RunBalanceBinary("--content " + tiny.Dir() + " --hours 0.05 --out " + out);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The table on the terminal is the one in the file.
    std::ifstream md(out + "/milestones.md");
    // The extra brackets round the first argument keep the line from being read as the declaration
    // of a function.
    const std::string table((std::istreambuf_iterator<char>(md)), std::istreambuf_iterator<char>());
    EXPECT_NE(table.find("| Milestone | Time |"), std::string::npos);
    // An empty text would be found in any output, so this says something only together with the
    // heading check above.
    EXPECT_NE(r.output.find(table), std::string::npos) << r.output;
    // Not a terminal: no progress bar.
    EXPECT_EQ(r.output.find('\r'), std::string::npos);
    std::ifstream csv(out + "/timeline.csv");
    std::string header;
    std::getline(csv, header);
    // Compares the start of the line only; the comma at the end shows that more columns follow.
    EXPECT_EQ(header.rfind("time_s,event,station,level,price,cash,diamonds,away_rate,floors,", 0), 0u);
    for (const char* plot : {"cash.png", "floors.png", "waits.png"})
        EXPECT_TRUE(IsPng(out + "/" + plot, 960, 540)) << plot;
}

TEST(BalanceProgram, OutputFolderThatCannotBeMadeIsNamed) {
    TinyBalance tiny;
    // A plain file stands where the parent folder would have to be, so creating a folder below it
    // must fail.
    std::ofstream(tiny.Path("file")) << "in the way";
    const ProgramRun r = RunBalanceBinary("--content " + tiny.Dir() + " --out " + tiny.Path("file") + "/out");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("kt-balance: cannot make the folder " + tiny.Path("file") + "/out"),
              std::string::npos)
        << r.output;
}

} // namespace
