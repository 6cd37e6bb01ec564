// Countdown texts, the time away from a saved stamp, and the clock-style texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/game_utilities.h"
#include "foundation/helper_funcs_format.h"
#include "platform/datetime.h"
#include "platform/log.h"
#include "virtual_clock_fixture.h"

namespace {

// Checks the texts made from counts of seconds, the seconds elapsed since a saved stamp, and the
// choice between singular and plural nouns. The text tests run tables through the formatters and
// compare exact strings, with rows on both sides of the points where the format changes. The stamp
// tests set a virtual clock, so the elapsed time is known exactly, and collect log lines to tell a
// silent result from one that warned.
struct SecondsCase {
    int seconds;
    const char* text;
};

TEST(DurationConvert, TwoLargestUnitsAndTheSmallerOnlyWhenNotZero) {
    // Smaller units are cut off, not rounded: 3725 is 1h 2m 5s and gives "1h2m". A negative count
    // shows just its seconds remainder, so -3725, which is -62 minutes and -5 seconds, gives
    // "-5s".
    const SecondsCase cases[] = {
        {0, "0s"},
        {45, "45s"},
        {59, "59s"},
        {60, "1m"},
        {125, "2m5s"},
        {3599, "59m59s"},
        {3600, "1h"},
        {3601, "1h"}, // no seconds beside hours
        {3660, "1h1m"},
        {3725, "1h2m"},
        {86399, "23h59m"},
        {86400, "1d"},
        {86459, "1d"},
        {90000, "1d1h"},
        {2 * 86400 + 59, "2d"},
        {-5, "-5s"},
        {-3725, "-5s"},
        {2147483647, "24855d3h"},
    };
    for (const SecondsCase& c : cases)
        EXPECT_EQ(GameUtilities::DateTime::Convert(c.seconds), c.text) << c.seconds;
}

// Collects log lines of every level during a test, so that a test can also assert that nothing was
// logged.
class OfflineTest : public VirtualClockTest {
protected:
    void SetUp() override {
        VirtualClockTest::SetUp();
        // The lambda captures nothing; the fixture reaches it through the user pointer.
        platform::SetLogSink(
            [](platform::LogLevel level, std::string_view text, void* user) {
                static_cast<OfflineTest*>(user)->lines.emplace_back(level, std::string(text));
            },
            this);
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture and must be gone before the fixture is
        // destroyed.
        platform::SetLogSink(nullptr, nullptr);
        VirtualClockTest::TearDown();
    }
    std::vector<std::pair<platform::LogLevel, std::string>> lines;
};

TEST_F(OfflineTest, SecondsFromTheStampToNowRoundedHalfToEven) {
    const double base = clock.UnixTime();
    const std::string hourAgo = platform::FormatDateTime(base - 3600);
    EXPECT_EQ(GameUtilities::DateTime::Offline(hourAgo), 3600);

    // The stamp stays fixed while the clock moves on, so the jump adds to the first hour: 3600 +
    // 259200 + 7 = 262807.
    clock.Jump(86400.0 * 3 + 7);
    EXPECT_EQ(GameUtilities::DateTime::Offline(hourAgo), 3600 + 86400 * 3 + 7);

    // A stamp in the future (the clock went back) gives a negative count.
    EXPECT_EQ(GameUtilities::DateTime::Offline(platform::FormatDateTime(clock.UnixTime() + 120)), -120);
    EXPECT_TRUE(lines.empty());
}

TEST_F(OfflineTest, FractionsOfTheCurrentSecondRoundHalfToEven) {
    // Starting from a whole second makes the fractions set below exact halves.
    const double whole = std::floor(clock.UnixTime());
    const std::string stamp = platform::FormatDateTime(whole - 10);
    // Both halves are needed: rounding up would turn 10.5 into 11, and cutting off would turn 11.5
    // into 11.
    clock.SetUnixTime(whole + 0.5); // 10.5 seconds after the stamp
    EXPECT_EQ(GameUtilities::DateTime::Offline(stamp), 10);
    clock.SetUnixTime(whole + 1.5); // 11.5
    EXPECT_EQ(GameUtilities::DateTime::Offline(stamp), 12);
}

TEST_F(OfflineTest, EmptyStampIsNoTimeAndAnUnreadableOneCountsAsNowWithAWarning) {
    EXPECT_EQ(GameUtilities::DateTime::Offline(""), 0);
    EXPECT_TRUE(lines.empty());
    // The result is 0 as for an empty stamp, so the warning that quotes the text is the sole
    // difference.
    EXPECT_EQ(GameUtilities::DateTime::Offline("10/05/2026 12:00"), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, platform::LogLevel::Warning);
    EXPECT_NE(lines[0].second.find("10/05/2026 12:00"), std::string::npos);
}

TEST_F(OfflineTest, AStampCenturiesAwayStopsAtTheLargestCount) {
    EXPECT_EQ(GameUtilities::DateTime::Offline("0001-01-01 00:00:00"), 2147483647);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(GameUtilities::DateTime::Offline("9999-12-31 23:59:59"), -2147483647 - 1);
}

// Seconds are a float here so that a row can hold a fraction, such as 59.9.
struct ClockCase {
    float seconds;
    const char* text;
};

TEST(ClockStyle, MinutesAndSecondsOfAWholeCount) {
    // Minutes never roll over into hours, and two digits are a minimum width: 6000 gives "100:00".
    const SecondsCase cases[] = {
        {0, "00:00"}, {59, "00:59"}, {125, "02:05"}, {3600, "60:00"}, {6000, "100:00"}};
    for (const SecondsCase& c : cases)
        EXPECT_EQ(HelperFuncs::SecondsToTimeString(c.seconds), c.text) << c.seconds;
}

TEST(ClockStyle, HoursMinutesSecondsWithoutCappingTheHours) {
    // A fraction is dropped, so 59.9 stays at 59 seconds.
    const ClockCase cases[] = {{0, "00:00:00"},     {59.9f, "00:00:59"}, {3661, "01:01:01"},
                               {86400, "24:00:00"}, {90000, "25:00:00"}, {360000, "100:00:00"}};
    for (const ClockCase& c : cases)
        EXPECT_EQ(HelperFuncs::TimeSpanToIn24Hour(c.seconds), c.text) << c.seconds;
}

TEST(ClockStyle, DaysOnceTheyMatter) {
    // Exactly one day still reads as a clock; days start one second later. Hours appear beside a
    // single day once a full one has passed, and are left out from two days on: 900000 is 10 days
    // and 10 hours but gives "10 Days".
    const ClockCase cases[] = {
        {3661, "01:01:01"}, {86400, "24:00:00"}, {86401, "1 Day"},   {89999, "1 Day"},
        {90000, "1Day1h"},  {172799, "1Day23h"}, {172800, "2 Days"}, {900000, "10 Days"},
    };
    for (const ClockCase& c : cases)
        EXPECT_EQ(HelperFuncs::TimeSpanToDate(c.seconds), c.text) << c.seconds;
}

TEST(ClockStyle, FullDateShowsDaysThenTheClock) {
    // Here days start at exactly 86400. For 1000000, 11 days take 950400 and the other 49600
    // seconds are 13:46:40.
    const ClockCase cases[] = {
        {3661, "01:01:01"},     {86399, "23:59:59"},       {86400, "1d:00:00:00"},
        {90061, "1d:01:01:01"}, {1000000, "11d:13:46:40"},
    };
    for (const ClockCase& c : cases)
        EXPECT_EQ(HelperFuncs::TimeSpanToFullDate(c.seconds), c.text) << c.seconds;
}

} // namespace

namespace {

// Counts in the game's texts: one is singular, every other count (none, many, a debt) plural.
TEST(CountNoun, OneIsSingularEveryOtherCountPlural) {
    // The sign does not matter, so -1 is singular, and neither does the last digit, so 21 is
    // plural.
    const struct {
        long long count;
        const char* noun;
    } cases[] = {{1, "diamond"},   {-1, "diamond"},  {0, "diamonds"},  {2, "diamonds"},
                 {10, "diamonds"}, {-5, "diamonds"}, {11, "diamonds"}, {21, "diamonds"}};
    for (const auto& c : cases)
        EXPECT_STREQ(GameUtilities::String::Plural(c.count, "diamond", "diamonds"), c.noun) << c.count;
}

} // namespace
