#pragma once
// The device's time-zone name as the payment centre wants it: a zone name such as
// "Europe/Paris" when the zone's abbreviation is a known one (then kept for the run), otherwise
// the offset part of the zone's display name, e.g. "UTC+08:00" (worked out on every call). The
// zone comes from the active device (platform::ActiveDevice), which tests replace.
#include <map>
#include <string>

struct PayCenterCall {
    // Abbreviation to zone name, 48 entries.
    static const std::map<std::string, std::string>& timezoneNames();
    static inline std::string timezone; // the kept result; empty until a known zone was seen

    static std::string Timezone();
};
