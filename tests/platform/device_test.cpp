// Device information from the machine: the language of a locale name, UTC offsets and the time
// zone's names as the C library reports them for a zone set through TZ.
#include "platform/device.h"
#include "platform/time_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// The expected names come from the language part of the locale, with the region deciding only
// between the two Chinese scripts: zh_TW and zh_HK give Traditional, zh_CN and bare zh Simplified.
// A codeset or @ modifier changes nothing, an empty name counts as English like C and POSIX, and
// an unlisted language gives "Unknown".
TEST(DeviceTest, LocaleNamesGiveTheLanguagesEnglishName) {
    const std::pair<const char*, const char*> cases[] = {{"en_US.UTF-8", "English"},
                                                         {"de_DE.UTF-8", "German"},
                                                         {"fr_CA", "French"},
                                                         {"zh_CN.UTF-8", "ChineseSimplified"},
                                                         {"zh_TW.UTF-8", "ChineseTraditional"},
                                                         {"zh_HK", "ChineseTraditional"},
                                                         {"zh", "ChineseSimplified"},
                                                         {"pt_BR.UTF-8@euro", "Portuguese"},
                                                         {"C", "English"},
                                                         {"POSIX", "English"},
                                                         {"C.UTF-8", "English"},
                                                         {"", "English"},
                                                         {"xx_YY", "Unknown"},
                                                         {"nb_NO.UTF-8", "Norwegian"},
                                                         {"sr_RS@latin", "SerboCroatian"}};
    for (const auto& [locale, name] : cases)
        EXPECT_EQ(platform::LanguageNameOfLocale(locale), name) << locale;
}

TEST(DeviceTest, OffsetTextHasHoursAndMinutes) {
    EXPECT_EQ(platform::UtcOffsetText(0), "(UTC+00:00)");
    EXPECT_EQ(platform::UtcOffsetText(19800), "(UTC+05:30)");
    // The sign applies to hours and minutes together: -12600 s is 3 h 30 min west, so rounding the
    // hours down to -4 would be wrong.
    EXPECT_EQ(platform::UtcOffsetText(-12600), "(UTC-03:30)");
    EXPECT_EQ(platform::UtcOffsetText(-8 * 3600), "(UTC-08:00)");
}

class MachineZone : public ::testing::Test {
protected:
    TimeZoneScope zone;
};

TEST_F(MachineZone, ReportsTheZoneOfTz) {
    struct Case {
        const char* tz;
        // Seconds since the Unix epoch, in UTC.
        double when;
        int offset;
        const char* standard;
        const char* display;
    };
    const Case cases[] = {
        {"Asia/Kolkata", 1778414400, 19800, "IST", "(UTC+05:30) Asia/Kolkata"},
        {"America/St_Johns", 1767225600 /* January */, -12600, "NST", "(UTC-03:30) America/St_Johns"},
        {"America/St_Johns", 1783000000 /* July */, -9000, "NST", "(UTC-03:30) America/St_Johns"},
        {"UTC", 1778414400, 0, "UTC", "(UTC+00:00) UTC"},
    };
    // Built once, before the first zone is set, so the loop passes only if each call reads the
    // current zone instead of one remembered at construction.
    const platform::MachineDevice machine;
    for (const Case& c : cases) {
        zone.Use(c.tz);
        EXPECT_EQ(machine.UtcOffsetSeconds(c.when), c.offset) << c.tz;
        EXPECT_EQ(machine.TimeZoneStandardName(), c.standard) << c.tz;
        EXPECT_EQ(machine.TimeZoneDisplayName(), c.display) << c.tz;
    }
}

TEST(DeviceTest, MachineDescribesItself) {
    const platform::MachineDevice machine;
    EXPECT_FALSE(machine.PlatformName().empty());
    // rfind from position 0 can match only at the start, making this a prefix test. An empty
    // platform name would pass it too, hence the check above.
    EXPECT_EQ(machine.OperatingSystem().rfind(machine.PlatformName(), 0), 0u);
    EXPECT_FALSE(machine.DeviceModel().empty());
    EXPECT_EQ(machine.EngineVersion(), platform::kEngineVersion);
    platform::FixedDevice fixed;
    platform::SetActiveDevice(&fixed);
    EXPECT_EQ(&platform::ActiveDevice(), &fixed);
    // The active device is held by address, so it must be reset before the local one goes out of
    // scope.
    platform::SetActiveDevice(nullptr);
    EXPECT_NE(&platform::ActiveDevice(), &fixed);
}

} // namespace
