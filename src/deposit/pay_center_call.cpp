/*
 * Turns what the device reports about its zone into one string, trying the kept result, then the
 * abbreviation table, then the bracketed part of the display name. Just a table hit is stored in
 * the static timezone, so later calls return it without asking the device again.
 */
#include "deposit/pay_center_call.h"

#include "foundation/debug_log.h"
#include "platform/device.h"

// Summer and standard abbreviations of a region share one zone, such as CEST and CET. Keys are
// unique, so an abbreviation used in several regions stands for one of them here: CST gives
// America/Chicago.
const std::map<std::string, std::string>& PayCenterCall::timezoneNames() {
    static const std::map<std::string, std::string> names = {
        {"ADT", "America/Halifax"},
        {"AST", "America/Halifax"},
        {"AKDT", "America/Juneau"},
        {"AKST", "America/Juneau"},
        {"ART", "America/Argentina/Buenos_Aires"},
        {"BDT", "Asia/Dhaka"},
        {"BRST", "America/Sao_Paulo"},
        {"BRT", "America/Sao_Paulo"},
        {"BST", "Europe/London"},
        {"CAT", "Africa/Harare"},
        {"CDT", "America/Chicago"},
        {"CST", "America/Chicago"},
        {"CEST", "Europe/Paris"},
        {"CET", "Europe/Paris"},
        {"CLST", "America/Santiago"},
        {"CLT", "America/Santiago"},
        {"COT", "America/Bogota"},
        {"EAT", "Africa/Addis_Ababa"},
        {"EDT", "America/New_York"},
        {"EST", "America/New_York"},
        {"EEST", "Europe/Istanbul"},
        {"EET", "Europe/Istanbul"},
        {"GMT", "GMT"},
        {"GST", "Asia/Dubai"},
        {"HKT", "Asia/Hong_Kong"},
        {"HST", "Pacific/Honolulu"},
        {"ICT", "Asia/Bangkok"},
        {"IRST", "Asia/Tehran"},
        {"IST", "Asia/Calcutta"},
        {"JST", "Asia/Tokyo"},
        {"KST", "Asia/Seoul"},
        {"MDT", "America/Denver"},
        {"MST", "America/Denver"},
        {"MSD", "Europe/Moscow"},
        {"MSK", "Europe/Moscow"},
        {"NZDT", "Pacific/Auckland"},
        {"NZST", "Pacific/Auckland"},
        {"PDT", "America/Los_Angeles"},
        {"PST", "America/Los_Angeles"},
        {"PET", "America/Lima"},
        {"PHT", "Asia/Manila"},
        {"PKT", "Asia/Karachi"},
        {"SGT", "Asia/Singapore"},
        {"UTC", "UTC"},
        {"WAT", "Africa/Lagos"},
        {"WEST", "Europe/Lisbon"},
        {"WET", "Europe/Lisbon"},
        {"WIT", "Asia/Jakarta"},
    };
    return names;
}

std::string PayCenterCall::Timezone() {
    // A kept zone outlives a change of the active device; clear timezone to have the new device
    // asked.
    if (!timezone.empty())
        return timezone;
    const platform::Device& device = platform::ActiveDevice();
    const std::string standard = device.TimeZoneStandardName();
    const std::string display = device.TimeZoneDisplayName();
    DebugLog::Log("def timezone = " + standard + "/" + display);
    const auto& names = timezoneNames();
    // The match is exact, case included, so a standard name written out in full goes on to the
    // display name.
    if (const auto it = names.find(standard); it != names.end()) {
        timezone = it->second;
        DebugLog::Log("use timezone = " + timezone);
        return timezone;
    }
    const std::size_t open = display.find('(');
    if (open != std::string::npos) {
        const std::size_t close = display.find(')', open + 1);
        if (close != std::string::npos) {
            // For "(UTC+08:00) Beijing", open is 0 and close is 10, so 9 characters from index 1
            // give "UTC+08:00".
            std::string offset = display.substr(open + 1, close - open - 1);
            DebugLog::Log("use timezone = " + offset);
            return offset;
        }
    }
    // Still empty here: there was no table hit and no closed pair of brackets, so the caller gets
    // an empty string.
    return timezone;
}
