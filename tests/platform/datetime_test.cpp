// The saved date-time text: local time with its UTC offset, so the hour that repeats when daylight
// saving time ends reads back as the moment it was written; stamps without an offset (older saves)
// still read as local time.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/datetime.h"
#include "platform/time_zone.h"

namespace {

// 2026-10-25 00:30:00 UTC: 02:30 summer time in Berlin, half an hour before the clocks go back.
constexpr double kFirstHalfPastTwo = 1792888200.0;

class BerlinTime : public testing::Test {
protected:
    TimeZoneScope zone{"Europe/Berlin"};
};

TEST_F(BerlinTime, TheRepeatedHourIsWrittenWithItsOffsetAndReadsBackExactly) {
    EXPECT_EQ(platform::FormatDateTime(kFirstHalfPastTwo), "2026-10-25 02:30:00 +0200");
    EXPECT_EQ(platform::FormatDateTime(kFirstHalfPastTwo + 3600), "2026-10-25 02:30:00 +0100");
    // Every quarter of an hour across the night reads back as the moment it was written.
    for (double t = kFirstHalfPastTwo - 3 * 3600; t <= kFirstHalfPastTwo + 4 * 3600; t += 900) {
        SCOPED_TRACE(platform::FormatDateTime(t));
        EXPECT_EQ(platform::ParseDateTime(platform::FormatDateTime(t)), t);
    }
}

TEST_F(BerlinTime, AStampWithoutAnOffsetStillReadsAsLocalTime) {
    EXPECT_EQ(platform::ParseDateTime("2026-07-01 12:00:00"),
              platform::ParseDateTime("2026-07-01 12:00:00 +0200"));
    EXPECT_EQ(platform::ParseDateTime("2026-12-01 12:00:00"),
              platform::ParseDateTime("2026-12-01 12:00:00 +0100"));
    // In the repeated hour an old stamp is one of the two moments; which one is the C library's call.
    const std::optional<double> old = platform::ParseDateTime("2026-10-25 02:30:00");
    ASSERT_TRUE(old);
    EXPECT_TRUE(*old == kFirstHalfPastTwo || *old == kFirstHalfPastTwo + 3600) << *old;
}

TEST_F(BerlinTime, TheSpringGapIsWrittenAroundNotInto) {
    // 2026-03-29 01:00 UTC: 02:00 winter time does not happen, 03:00 summer time does.
    EXPECT_EQ(platform::FormatDateTime(1774746000.0 - 1), "2026-03-29 01:59:59 +0100");
    EXPECT_EQ(platform::FormatDateTime(1774746000.0), "2026-03-29 03:00:00 +0200");
}

struct Refused {
    const char* name;
    const char* text;
};

class RefusedStamp : public testing::TestWithParam<Refused> {};

TEST_P(RefusedStamp, DoesNotRead) {
    EXPECT_EQ(platform::ParseDateTime(GetParam().text), std::nullopt) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedStamp,
                         testing::Values(Refused{"NoSign", "2026-10-25 02:30:00 0200"},
                                         Refused{"NoBlank", "2026-10-25 02:30:00++0200"},
                                         Refused{"OffsetTooBig", "2026-10-25 02:30:00 +1500"},
                                         Refused{"OffsetMinutes", "2026-10-25 02:30:00 +0260"},
                                         Refused{"ShortOffset", "2026-10-25 02:30:00 +02"},
                                         Refused{"LettersInOffset", "2026-10-25 02:30:00 +02a0"},
                                         Refused{"BadDate", "2026-02-30 02:30:00 +0200"},
                                         Refused{"Empty", ""}),
                         [](const testing::TestParamInfo<Refused>& row) {
                             return std::string(row.param.name);
                         });

TEST(StampOffset, AnOffsetNamesTheSameMomentWhateverTheZoneReadingIt) {
    // Far west and far east of UTC, the same instant.
    EXPECT_EQ(platform::ParseDateTime("2026-05-10 02:00:00 -1000"),
              platform::ParseDateTime("2026-05-10 12:00:00 +0000"));
    EXPECT_EQ(platform::ParseDateTime("2026-05-11 01:45:00 +1345"), 1778414400.0);
    EXPECT_EQ(platform::ParseDateTime("2026-05-10 12:00:00 +0000"), 1778414400.0);
}

// The last day of the four-digit years shows as it is in every zone; the moments of the year
// 10000 that zones east of UTC already see show as its last second, never as year 0000.
struct EndOfTime {
    const char* zone;
    double unixTime;
    const char* text;
};

class LastDay : public testing::TestWithParam<EndOfTime> {
protected:
    TimeZoneScope zone{GetParam().zone};
};

TEST_P(LastDay, IsShownAsItIs) {
    EXPECT_EQ(platform::FormatDateTime(GetParam().unixTime), GetParam().text);
}

constexpr double kLastUtcSecond = 253402300799.0; // 9999-12-31 23:59:59 UTC

INSTANTIATE_TEST_SUITE_P(
    Zones, LastDay,
    testing::Values(EndOfTime{"UTC", kLastUtcSecond, "9999-12-31 23:59:59 +0000"},
                    EndOfTime{"UTC", kLastUtcSecond - 86400 * 0.5, "9999-12-31 11:59:59 +0000"},
                    EndOfTime{"UTC", 1e300, "9999-12-31 23:59:59 +0000"},
                    EndOfTime{"UTC", -1e300, "0001-01-01 00:00:00 +0000"},
                    EndOfTime{"Etc/GMT+11", kLastUtcSecond, "9999-12-31 12:59:59 -1100"},
                    EndOfTime{"Europe/Berlin", kLastUtcSecond - 3600, "9999-12-31 23:59:59 +0100"},
                    EndOfTime{"Europe/Berlin", kLastUtcSecond, "9999-12-31 23:59:59 +0100"},
                    EndOfTime{"Pacific/Kiritimati", kLastUtcSecond - 14 * 3600, "9999-12-31 23:59:59 +1400"},
                    EndOfTime{"Pacific/Kiritimati", kLastUtcSecond - 24 * 3600, "9999-12-31 13:59:59 +1400"}),
    [](const testing::TestParamInfo<EndOfTime>& info) {
        std::string name = std::string(info.param.zone) + "_" + std::to_string(info.index);
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// The stamp of that last second reads back as the moment it names.
TEST(StampOffset, TheLastSecondReadsBack) {
    EXPECT_EQ(platform::ParseDateTime("9999-12-31 23:59:59 +0000"), kLastUtcSecond);
    EXPECT_EQ(platform::ParseDateTime("9999-12-31 12:59:59 -1100"), kLastUtcSecond);
}

} // namespace
