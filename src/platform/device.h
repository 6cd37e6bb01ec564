#pragma once
// Device and runtime information: what the clients put in their headers and parameters and the
// support mail names. The machine's own values come from uname, the locale variables and the C
// library's time zone; tests install a FixedDevice so every value is known.
#include <string>

namespace platform {

// The version of this engine stand-in, sent where an engine version is asked for.
inline constexpr const char* kEngineVersion = "1.0.0";
// The version of the game.
inline constexpr const char* kAppVersion = "1.0.0";

class Device {
public:
    virtual ~Device() = default;

    virtual std::string EngineVersion() const = 0;
    virtual std::string AppVersion() const = 0;
    // The run-time platform's name ("Linux" on a Linux desktop, "Android" on an Android phone).
    virtual std::string PlatformName() const = 0;
    // The operating system as one line, e.g. "Linux 6.1.0-18-amd64 #1 SMP Debian 6.1.76-1".
    virtual std::string OperatingSystem() const = 0;
    virtual std::string DeviceModel() const = 0;
    // The system language's English name as a single word: "English", "German",
    // "ChineseSimplified", "ChineseTraditional", ...; "Unknown" when it cannot be told.
    virtual std::string SystemLanguage() const = 0;
    // Seconds east of UTC of the local time zone at the Unix time given (daylight saving included).
    virtual int UtcOffsetSeconds(double unixTime) const = 0;
    // The zone's standard abbreviation, e.g. "CET" or "PST" ("UTC" when the zone has none).
    virtual std::string TimeZoneStandardName() const = 0;
    // The zone's display name: its standard offset in parentheses and its name, e.g.
    // "(UTC+01:00) Europe/Berlin".
    virtual std::string TimeZoneDisplayName() const = 0;
};

// The machine this runs on.
class MachineDevice final : public Device {
public:
    std::string EngineVersion() const override;
    std::string AppVersion() const override;
    std::string PlatformName() const override;
    std::string OperatingSystem() const override;
    std::string DeviceModel() const override;
    std::string SystemLanguage() const override;
    int UtcOffsetSeconds(double unixTime) const override;
    std::string TimeZoneStandardName() const override;
    std::string TimeZoneDisplayName() const override;
};

// Fixed values, for tests.
class FixedDevice final : public Device {
public:
    std::string engineVersion = kEngineVersion;
    std::string appVersion = kAppVersion;
    std::string platformName = "Linux";
    std::string operatingSystem = "Linux 6.1.0 #1 SMP";
    std::string deviceModel = "Test Bench";
    std::string systemLanguage = "English";
    int utcOffsetSeconds = 0;
    std::string standardName = "UTC";
    std::string displayName = "(UTC+00:00) UTC";

    std::string EngineVersion() const override { return engineVersion; }
    std::string AppVersion() const override { return appVersion; }
    std::string PlatformName() const override { return platformName; }
    std::string OperatingSystem() const override { return operatingSystem; }
    std::string DeviceModel() const override { return deviceModel; }
    std::string SystemLanguage() const override { return systemLanguage; }
    int UtcOffsetSeconds(double) const override { return utcOffsetSeconds; }
    std::string TimeZoneStandardName() const override { return standardName; }
    std::string TimeZoneDisplayName() const override { return displayName; }
};

// The device of this run: the machine unless a test installed another.
Device& ActiveDevice();
void SetActiveDevice(Device* device); // null restores the machine

// The English language name for a POSIX locale name such as "de_DE.UTF-8" or "zh_TW"
// ("English" for the C and POSIX locales, "Unknown" for a language it does not know).
std::string LanguageNameOfLocale(const std::string& locale);
// "(UTC+05:30)" style text of an offset in seconds east of UTC.
std::string UtcOffsetText(int offsetSeconds);

} // namespace platform
