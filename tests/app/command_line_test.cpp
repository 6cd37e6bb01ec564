// The command line and the script language: what they accept and how they refuse.
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/script_runner.h"

namespace {

// Checks two parsers: ParseCommandLine, which gives back the options or an empty result, and
// ParseScript, which fills a list of commands or returns false. Both report a refusal through an
// error string handed in by the caller. Command line refusals are rows of a table run through one
// parameterised test, which looks for a fragment of the message; script refusals are rows of a
// loop, which compares the start of the message, source name and line number included. The
// remaining tests feed in valid input and check the fields that come out.
struct BadArgs {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    std::vector<std::string> args;
    // A fragment looked for anywhere in the error, so the wording around it may change without
    // breaking the row.
    std::string mentions;
};

class CommandLineRefuses : public ::testing::TestWithParam<BadArgs> {};

TEST_P(CommandLineRefuses, WithAMessageNamingTheOption) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(GetParam().args, error));
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRefuses,
    ::testing::Values(
        BadArgs{"UnknownOption", {"--bogus"}, "--bogus"},
        BadArgs{"SecondsWithoutValue", {"--seconds"}, "--seconds"},
        BadArgs{"NegativeSeconds", {"--seconds", "-1"}, "-1"},
        BadArgs{"SecondsNotANumber", {"--seconds", "5x"}, "5x"},
        BadArgs{"StartTimeImpossible", {"--start-time", "2026-13-01 00:00:00"}, "--start-time"},
        BadArgs{"StartTimeOtherForm", {"--start-time", "10.05.2026 12:00"}, "--start-time"},
        BadArgs{"DataDirWithoutValue", {"--data-dir"}, "--data-dir"},
        BadArgs{"EmptyDataDir", {"--data-dir", ""}, "--data-dir needs a folder"},
        BadArgs{"HeadlessWithoutAnEnd", {"--headless"}, "--headless needs --seconds or --script"},
        BadArgs{"HeadlessWithADataDirOnly", {"--headless", "--data-dir", "D"}, "--seconds or --script"},
        BadArgs{"ExportWithoutAFile", {"--export-save"}, "--export-save needs a value"},
        BadArgs{"ImportOfAnEmptyName", {"--import-save", ""}, "--import-save needs a file"},
        BadArgs{"ExportAndImportAtOnce",
                {"--export-save", "a.json", "--import-save", "b.json"},
                "cannot be used together"}),
    [](const ::testing::TestParamInfo<BadArgs>& row) { return std::string(row.param.name); });

TEST(CommandLine, AHeadlessRunNeedsAnEnd) {
    std::string error;
    EXPECT_TRUE(ParseCommandLine({"--headless", "--seconds", "1"}, error)) << error;
    EXPECT_TRUE(ParseCommandLine({"--headless", "--script", "s.txt"}, error)) << error;
    // Asking for help lifts the demand for an end too, even with --headless given.
    EXPECT_TRUE(ParseCommandLine({"--headless", "--help"}, error)) << error;
    // Moving the save runs no game, so it needs no end.
    auto cl = ParseCommandLine({"--headless", "--export-save", "s.json"}, error);
    // Stops the test here on a refusal, because the next line reads through the result.
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->exportSave, "s.json");
    cl = ParseCommandLine({"--data-dir", "D", "--import-save", "s.json"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->importSave, "s.json");
}

TEST(Script, SkipsAByteOrderMarkAndTakesTabsBetweenCommandAndArgument) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    // A hex escape takes in every hex digit that follows it. The mark can stand directly before
    // "wait" because w is not one; before "away" the a would be read as part of the last byte.
    ASSERT_TRUE(ParseScript("\xEF\xBB\xBFwait 1\ntap\tUI/A\ntype \t UI/Field\thello world\naway\t\t60\n", "s",
                            cmds, error))
        << error;
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].verb, "wait");
    EXPECT_EQ(cmds[1].path, "UI/A");
    EXPECT_EQ(cmds[2].path, "UI/Field");
    // The run of blanks between path and text is dropped, while the space inside the text stays.
    EXPECT_EQ(cmds[2].text, "hello world");
    EXPECT_DOUBLE_EQ(cmds[3].seconds, 60);
}

TEST(Script, ATooLongAbsenceIsRefusedSayingTheLimit) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    // 1e9 is ten times the limit of 100000000. The message has to quote the number as it was
    // written, not as it was read.
    EXPECT_FALSE(ParseScript("away 1e9\n", "s", cmds, error));
    EXPECT_NE(error.find("from 0 to 100000000"), std::string::npos) << error;
    EXPECT_NE(error.find("\"1e9\""), std::string::npos) << error;
}

TEST(CommandLine, ReadsEveryOption) {
    std::string error;
    auto cl =
        ParseCommandLine({"--headless", "--data-dir", "D", "--content", "C", "--seconds", "2.5", "--script",
                          "s.txt", "--screenshot", "p.png", "--start-time", "2026-05-10 12:00:00"},
                         error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(cl->dataDir, "D");
    EXPECT_EQ(cl->contentDir, "C");
    EXPECT_DOUBLE_EQ(*cl->seconds, 2.5);
    EXPECT_EQ(cl->scriptFile, "s.txt");
    EXPECT_EQ(cl->screenshotFile, "p.png");
    EXPECT_EQ(*cl->startTime, "2026-05-10 12:00:00");
}

TEST(Script, ParsesCommandsAndSkipsCommentsAndBlanks) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    ASSERT_TRUE(ParseScript("# a comment\n\ntap UI/A/B\ntype UI/Field hello world\nwait 1.5\naway 3600\n"
                            "print UI/Label\nshot out.png\nquit\n",
                            "s", cmds, error))
        << error;
    // Nine lines go in; the comment and the blank line give no command, which leaves seven.
    ASSERT_EQ(cmds.size(), 7u);
    EXPECT_EQ(cmds[0].path, "UI/A/B");
    // Lines count from 1 and skipped lines count too: the comment is 1, the blank is 2, so the
    // first tap is on 3.
    EXPECT_EQ(cmds[0].line, 3);
    EXPECT_EQ(cmds[1].path, "UI/Field");
    EXPECT_EQ(cmds[1].text, "hello world");
    EXPECT_DOUBLE_EQ(cmds[2].seconds, 1.5);
    EXPECT_DOUBLE_EQ(cmds[3].seconds, 3600);
    // The path field also carries a file name, here the one given to shot.
    EXPECT_EQ(cmds[5].path, "out.png");
}

TEST(Script, PairsEachRepeatWithItsEnd) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    // Indexes by order of lines: 0 repeat 40, 1 tap, 2 repeat 2, 3 wait, 4 and 5 the two ends, 6
    // wait-for, 7 expect-hidden. The first end closes the inner repeat, so 2 pairs with 4 and 0
    // with 5, each side holding the index of the other.
    ASSERT_TRUE(ParseScript("repeat 40 until UI/Hand\ntap UI/A\nrepeat 2\nwait 1\nend\nend\n"
                            "wait-for UI/Hand 90\nexpect-hidden UI/Hand\n",
                            "s", cmds, error))
        << error;
    ASSERT_EQ(cmds.size(), 8u);
    EXPECT_EQ(cmds[0].count, 40);
    EXPECT_EQ(cmds[0].path, "UI/Hand");
    EXPECT_EQ(cmds[0].match, 5u);
    EXPECT_EQ(cmds[5].match, 0u);
    EXPECT_EQ(cmds[2].count, 2);
    // A repeat without "until" leaves the path empty, which tells it from one with a condition.
    EXPECT_EQ(cmds[2].path, "");
    EXPECT_EQ(cmds[2].match, 4u);
    EXPECT_EQ(cmds[4].match, 2u);
    EXPECT_EQ(cmds[6].path, "UI/Hand");
    EXPECT_DOUBLE_EQ(cmds[6].seconds, 90);
    EXPECT_EQ(cmds[7].path, "UI/Hand");
}

TEST(Script, RefusesABadLineNamingIt) {
    const std::pair<std::string, const char*> cases[] = {
        {"wait 1\nfly away\n", "s:2: unknown command \"fly\""},
        {"wait soon\n", "s:1: wait needs a number of seconds"},
        {"tap\n", "s:1: tap needs a scene path"},
        {"type UI/Field\n", "s:1: type needs a scene path and a text"},
        {"quit now\n", "s:1: quit takes nothing"},
        {"expect-visible\n", "s:1: expect-visible needs a scene path"},
        {"wait-for UI/Hand\n", "s:1: wait-for needs a scene path and a number of seconds"},
        {"wait-for UI/Hand 0\n", "s:1: wait-for needs a scene path and a number of seconds"},
        {"repeat\nend\n", "s:1: repeat needs a number of passes"},
        {"repeat 0\nend\n", "s:1: repeat needs a number of passes"},
        {"repeat 3 while UI/Hand\nend\n", "s:1: repeat needs a number of passes"},
        {"repeat 3 until\nend\n", "s:1: repeat needs a number of passes"},
        {"wait 1\nrepeat 3\nwait 1\n", "s:2: repeat without an end"},
        {"wait 1\nend\n", "s:2: end without a repeat"},
        {"wait 1\nrecorded seed 5\n", "s:2: recorded lines make the head of a recording"},
        {"recorded seed -5\n", "s:1: recorded seed needs a number"},
        {"recorded seed 4294967296\n", "s:1: recorded seed needs a number"},
        {"recorded start-time 2027-01-03 20:10:00\n", "s:1: recorded start-time needs"},
        {"recorded content md5:abc\n", "s:1: recorded content needs a digest"},
        {"recorded colour blue\n", "s:1: recorded knows version"},
        {"expect-save 1234\n", "s:1: expect-save needs a digest"},
        {"expect-save sha256:" + std::string(64, 'a') + " {}\n",
         "s:1: expect-save: the save after the digest"},
        {"fill-card UI/Card\n", "s:1: fill-card needs a scene path and the number"},
        {"fill-card UI/Card many\n", "s:1: fill-card needs a scene path and the number"},
        {"answer 0 {}\n", "s:1: answer needs the number of the request it answers"},
        {"answer x {}\n", "s:1: answer needs the number of the request it answers"},
        {"answer 1 {\"state\":3}\n", "s:1: answer needs a recorded answer"},
        {"answer 1 "
         "{\"state\":3,\"status\":200,\"reason\":\"\",\"error\":\"\",\"headers\":[],\"body\":\"%%\"}\n",
         "s:1: answer needs a recorded answer"},
    };
    for (const auto& [source, expected] : cases) {
        std::vector<ScriptCommand> cmds;
        std::string error;
        EXPECT_FALSE(ParseScript(source, "s", cmds, error)) << source;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test and the message may go on after the expected part.
        EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
    }
}

} // namespace
