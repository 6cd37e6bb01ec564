// The script commands that look at the scene or go on over frames, on a new game of the shipped
// content: expect-visible and expect-hidden, wait-for, and repeat blocks with and without until.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "script_fixture.h"

namespace {

// Each row pairs a short script with the error it must end in and the virtual time it must take.
// The test body starts a new game, plays the script through PlayScript to its end or first error,
// then checks the error text and the clock. Two tutorial hands serve as markers: at the start of a
// game HAND1 is shown and HAND3 is hidden.
struct PlayerCase {
    const char* name;
    const char* script;
    const char* error;             // the start of the script's error, "" for none
    double fromSeconds, toSeconds; // the virtual time the script took
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on a failure instead
// of the raw bytes of the struct.
void PrintTo(const PlayerCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptPlayerCommands : public ScriptFixture, public ::testing::WithParamInterface<PlayerCase> {};

TEST_P(ScriptPlayerCommands, RunOverFramesAsWritten) {
    const PlayerCase& c = GetParam();
    StartGame();
    // Read after StartGame, so start-up time does not count towards the row.
    const double start = clock.UnixTime();
    const std::string error = PlayScript(c.script);
    // Expected errors are matched as prefixes. Every string starts with the empty one, so a row
    // without an error needs the exact comparison.
    if (*c.error == '\0')
        EXPECT_EQ(error, "");
    else
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    const double took = clock.UnixTime() - start;
    EXPECT_GE(took, c.fromSeconds - 0.02);
    EXPECT_LE(took, c.toSeconds + 0.02);
}

#define HAND3 "UI/Building/Viewport/Content/Elevator/Tutorial3"
#define HAND1 "UI/Building/Viewport/Content/Barrier/Enable/Tutorial"
#define FIRST_LOAD                                                                                           \
    "tap UI/Building/Viewport/Content/Barrier/Enable/UnlockCash\n"                                           \
    "tap UI/Building/Viewport/Content/Kitchen_0/Tap\n"

INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptPlayerCommands,
    ::testing::Values(
        PlayerCase{"WaitForEndsWhenItShows", FIRST_LOAD "wait-for " HAND3 " 60\nexpect-visible " HAND3 "\n",
                   "", 1, 30},
        PlayerCase{"WaitForFailsAfterItsTime", "wait-for " HAND3 " 2\n",
                   "script:1: " HAND3 " did not show within 2 s", 2, 2},
        PlayerCase{"RepeatRunsItsPasses", "repeat 3\nwait 1.5\nend\n", "", 4.5, 4.5},
        PlayerCase{"RepeatUntilStopsWhenItShows", FIRST_LOAD "repeat 100 until " HAND3 "\nwait 1\nend\n", "",
                   1, 30},
        PlayerCase{"RepeatUntilSkipsWhatIsThereAlready", "repeat 5 until " HAND1 "\nwait 1\nend\n", "", 0, 0},
        PlayerCase{"RepeatUntilFailsWhenItNeverShows", "wait 1\nrepeat 3 until " HAND3 "\nwait 1\nend\n",
                   "script:2: " HAND3 " did not show in 3 passes", 4, 4},
        PlayerCase{"RepeatsNest", "repeat 2\nrepeat 3\nwait 1\nend\nwait 0.5\nend\n", "", 7, 7},
        PlayerCase{"ExpectVisibleOfAHiddenHand", "expect-visible " HAND3 "\n",
                   "script:1: " HAND3 " is hidden", 0, 0},
        PlayerCase{"ExpectHiddenOfAShownHand", "expect-hidden " HAND1 "\n", "script:1: " HAND1 " is shown", 0,
                   0},
        PlayerCase{"ExpectOfNothing", "expect-hidden UI/Nothing\n", "script:1: no object at UI/Nothing", 0,
                   0}),
    [](const ::testing::TestParamInfo<PlayerCase>& row) { return std::string(row.param.name); });

} // namespace
