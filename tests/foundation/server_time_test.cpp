// Server time on the real-time clock, and day counting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <string>

#include "foundation/helper_funcs_date.h"
#include "foundation/server_time_tool.h"
#include "platform/datetime.h"
#include "virtual_clock_fixture.h"

namespace {

// Local dates depend on the zone; pin one that needs no zone database.
class ZonedClockTest : public VirtualClockTest {
protected:
    // The virtual clock goes in first, then the zone. TZ belongs to the whole process, so its old
    // value is copied before UseZone changes it, as setenv may invalidate the pointer getenv
    // returned.
    void SetUp() override {
        VirtualClockTest::SetUp();
        const char* old = std::getenv("TZ");
        hadZone = old != nullptr;
        if (hadZone)
            oldZone = old;
        // POSIX counts offsets westward, so -9 means nine hours east of UTC, with no daylight
        // saving.
        UseZone("JST-9");
    }
    // Undoes SetUp in reverse order, so later tests in the process see the zone they would have
    // had.
    void TearDown() override {
        if (hadZone)
            setenv("TZ", oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library may keep the old zone until tzset reads TZ again.
        tzset();
        VirtualClockTest::TearDown();
    }
    static void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    // Moves the wall clock to a local date and time.
    void SetLocal(int year, int month, int day, int hour = 12) {
        platform::LocalDateTime t;
        t.year = year;
        t.month = month;
        t.day = day;
        t.hour = hour;
        // The fields are read in the pinned zone, so hour 0 on 1 January becomes 15 o'clock on 31
        // December in UTC.
        clock.SetUnixTime(platform::FromLocal(t));
    }
    // Kept apart from the text because an unset TZ and an empty one are different states to
    // restore.
    bool hadZone = false;
    std::string oldZone;
};

using ServerTimeTest = ZonedClockTest;

TEST_F(ServerTimeTest, BaseAdvancesWithRealTimeNotWithTheWallClock) {
    // Moves the clock off its starting point, so a base that forgot its own clock reading would
    // come out five seconds too high.
    RunFrames(5, 1.0);
    ServerTimeTool::Set(1'700'000'000.0);
    EXPECT_DOUBLE_EQ(ServerTimeTool::ServerTimeSpanSeconds(), 1'700'000'000.0);
    clock.Advance(2.5);
    EXPECT_DOUBLE_EQ(ServerTimeTool::realDeltaTimeSinceStartup(), 2.5);
    EXPECT_DOUBLE_EQ(ServerTimeTool::ServerTimeSpanSeconds(), 1'700'000'002.5);
    // The player sets the device clock back a day: server time does not notice.
    clock.SetUnixTime(clock.UnixTime() - 86400);
    EXPECT_DOUBLE_EQ(ServerTimeTool::ServerTimeSpanSeconds(), 1'700'000'002.5);
    // Time in the background is real time too.
    clock.Jump(100);
    EXPECT_DOUBLE_EQ(ServerTimeTool::ServerTimeSpanSeconds(), 1'700'000'102.5);
}

TEST_F(ServerTimeTest, ZeroNegativeAndUnchangedBasesAreIgnored) {
    ServerTimeTool::Set(1'600'000'000.0);
    clock.Advance(10);
    const double before = ServerTimeTool::ServerTimeSpanSeconds();
    ServerTimeTool::Set(0);
    ServerTimeTool::Set(-5);
    ServerTimeTool::Set(1'600'000'000.0); // the current base: its clock reading stays too
    EXPECT_DOUBLE_EQ(ServerTimeTool::ServerTimeSpanSeconds(), before);
    EXPECT_DOUBLE_EQ(ServerTimeTool::realDeltaTimeSinceStartup(), 10.0);
    // Even one second's difference makes a new base and restarts the elapsed time, giving ...001
    // rather than ...011.
    ServerTimeTool::Set(1'600'000'001.0);
    EXPECT_DOUBLE_EQ(ServerTimeTool::ServerTimeSpanSeconds(), 1'600'000'001.0);
}

TEST_F(ServerTimeTest, WholeSecondsRoundHalfToEvenAndOverflowIsAnError) {
    ServerTimeTool::Set(1'800'000'000.0);
    // Halves and quarters are exact in a double of this size, so the ties below are true ties. The
    // last step, 1.75 seconds in all, rounds to 2 as well.
    clock.Advance(0.5);
    EXPECT_EQ(ServerTimeTool::ServerTimeSpanSecondsInt32(), 1'800'000'000); // ...0.5 down
    clock.Advance(1.0);
    EXPECT_EQ(ServerTimeTool::ServerTimeSpanSecondsInt32(), 1'800'000'002); // ...1.5 up
    clock.Advance(0.25);
    EXPECT_EQ(ServerTimeTool::ServerTimeSpanSecondsInt32(), 1'800'000'002);

    ServerTimeTool::Set(2'147'483'647.0);
    EXPECT_EQ(ServerTimeTool::ServerTimeSpanSecondsInt32(), 2'147'483'647);
    clock.Advance(1.0);
    // A plain try block lets the message be checked along with the type; reaching ADD_FAILURE
    // means nothing was thrown.
    try {
        ServerTimeTool::ServerTimeSpanSecondsInt32();
        ADD_FAILURE() << "no error past the int range";
    } catch (const std::overflow_error& e) {
        EXPECT_STREQ(e.what(), "Value was either too large or too small for an Int32.");
    }
}

TEST_F(ServerTimeTest, LoginTimeTakesAnyValue) {
    // Zero is a valid login time, unlike a server base, so three seconds later the result is 3.
    ServerTimeTool::SetLogin(0);
    clock.Advance(3);
    EXPECT_DOUBLE_EQ(ServerTimeTool::ServerLoginTimeSpanSeconds(), 3.0);
    // A negative value also replaces the base and restarts its elapsed time, hence -10 and not -7.
    ServerTimeTool::SetLogin(-10);
    EXPECT_DOUBLE_EQ(ServerTimeTool::ServerLoginTimeSpanSeconds(), -10.0);
    clock.Advance(1);
    EXPECT_DOUBLE_EQ(ServerTimeTool::realDeltaLoginTimeSinceStartup(), 1.0);
}

TEST_F(ServerTimeTest, DateTimesLocalForACountUtcForServerTime) {
    const platform::LocalDateTime local = ServerTimeTool::TimeSpanToDateTime(0);
    EXPECT_EQ(local.year, 1970);
    EXPECT_EQ(local.day, 1);
    EXPECT_EQ(local.hour, 9); // nine hours east of UTC

    // 3723 seconds are one hour, two minutes and three seconds.
    ServerTimeTool::Set(1'709'769'600.0 + 3723.0); // 2024-03-07 01:02:03 UTC
    const platform::LocalDateTime utc = ServerTimeTool::ServerTimeToLocalDateTime();
    EXPECT_EQ(utc.year, 2024);
    EXPECT_EQ(utc.month, 3);
    EXPECT_EQ(utc.day, 7);
    // The pinned zone would show 10 here, so this proves the result is UTC despite the method's
    // name.
    EXPECT_EQ(utc.hour, 1);
    EXPECT_EQ(utc.minute, 2);
    EXPECT_EQ(utc.second, 3);
    EXPECT_EQ(utc.dayOfWeek, 4); // a Thursday
    // Days count from zero: 31 + 29 + 7 is the 67th day of a leap year, numbered 66.
    EXPECT_EQ(utc.dayOfYear, 66);
}

// Numbers of seconds no calendar holds (NaN, the infinities, beyond 2^63) are taken to the nearest
// day the calendar texts can show instead of being cast, which is undefined for them.
TEST_F(ServerTimeTest, SecondsBeyondTheCalendarStayOnIt) {
    // 9.3e18 lies just past 2^63, about 9.22e18, so it tests the edge of the integer range and not
    // only absurd sizes.
    struct Case {
        double seconds;
        int year;
    } const cases[] = {{std::nan(""), 1970},
                       {1e300, 9999},
                       {-1e300, 1},
                       {9.3e18, 9999},
                       {std::numeric_limits<double>::infinity(), 9999},
                       {-std::numeric_limits<double>::infinity(), 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ToLocal(c.seconds).year, c.year) << c.seconds;
        const std::string text = platform::FormatDateTime(c.seconds);
        EXPECT_TRUE(platform::ParseDateTime(text).has_value()) << text;
        // Set ignores the negative cases and the earlier base stays, so the year below is only
        // held to the calendar's bounds.
        ServerTimeTool::Set(c.seconds);
        const platform::LocalDateTime utc = ServerTimeTool::ServerTimeToLocalDateTime();
        EXPECT_GE(utc.year, 1) << c.seconds;
        EXPECT_LE(utc.year, 9999) << c.seconds;
    }
    EXPECT_EQ(ServerTimeTool::TimeSpanToDateTime(std::numeric_limits<long long>::max()).year, 9999);
    EXPECT_EQ(ServerTimeTool::TimeSpanToDateTime(std::numeric_limits<long long>::min()).year, 1);
}

using DayTest = ZonedClockTest;

// The argument is added to the day's number, counted from one: 1 February gives 32 + 10 = 42. On
// 31 December the argument comes back alone.
TEST_F(DayTest, DaysInYearCountsTodayExceptOnTheLastDay) {
    const struct {
        int year, month, day;
        int expected;
    } cases[] = {
        {2026, 1, 1, 11},   {2026, 2, 1, 42},    {2026, 12, 30, 374},
        {2026, 12, 31, 10}, {2024, 12, 30, 375}, {2024, 12, 31, 10}, // a leap year has 366 days
    };
    for (const auto& c : cases) {
        SetLocal(c.year, c.month, c.day);
        EXPECT_EQ(HelperFuncs::GetDaysInYear(10), c.expected) << c.year << "-" << c.month << "-" << c.day;
    }
    // Local, not UTC: 1 January 00:30 in Tokyo is still 31 December in UTC.
    SetLocal(2027, 1, 1, 0);
    // Using the UTC date would hit the last-day case and give 10.
    EXPECT_EQ(HelperFuncs::GetDaysInYear(10), 11);
}

// Works on plain second counts, so it needs neither the virtual clock nor a pinned zone.
TEST(DayCount, DaysChangeAtMidnightUtcAndTruncateTowardZero) {
    const long long midnight = 1'709'769'600; // 2024-03-07 00:00:00 UTC
    EXPECT_FALSE(HelperFuncs::IsSameDay(midnight - 1, midnight));
    EXPECT_TRUE(HelperFuncs::IsSameDay(midnight, midnight + 86399));
    // The five spare seconds are cut off, and swapping the arguments gives the same positive
    // count.
    EXPECT_EQ(HelperFuncs::GetDayInterval(midnight, midnight + 3 * 86400 + 5), 3);
    EXPECT_EQ(HelperFuncs::GetDayInterval(midnight + 3 * 86400 + 5, midnight), 3);
    EXPECT_EQ(HelperFuncs::GetDayBySeconds(midnight), 19789);
    // Division truncates, so the second before 1970 shares day 0 with the day after it; -86401
    // gives -1 where rounding down would give -2.
    EXPECT_EQ(HelperFuncs::GetDayBySeconds(-1), 0);
    EXPECT_EQ(HelperFuncs::GetDayBySeconds(-86401), -1);
}

} // namespace
