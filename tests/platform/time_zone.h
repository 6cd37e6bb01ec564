#pragma once
// Puts the process in another time zone (TZ) for a test and restores the one it had afterwards.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class TimeZoneScope {
public:
    // Only remembers the zone in force; Use switches.
    TimeZoneScope() {
        if (const char* tz = std::getenv("TZ"))
            saved = tz;
    }
    explicit TimeZoneScope(const char* zone) : TimeZoneScope() { Use(zone); }
    ~TimeZoneScope() {
        if (saved)
            setenv("TZ", saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

    void Use(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> saved;
};
