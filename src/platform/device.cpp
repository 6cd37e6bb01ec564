/*
 * Answers questions about the machine from uname, small system files, environment variables and
 * the C library's time zone. The machine's queries read their source again on each call and fall
 * back to a plain text when it yields nothing. Callers reach them through ActiveDevice, which
 * hands out the installed device or, failing that, one shared MachineDevice.
 */
#include "platform/device.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string_view>

namespace platform {

namespace {

// Not owned: an installed device must stay alive until another, or null, takes its place.
Device* g_device = nullptr;

// The tail is cut first, so an all-blank text is already empty when the front is scanned.
std::string Trim(std::string text) {
    const auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(static_cast<unsigned char>(text.back())))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(static_cast<unsigned char>(text[start])))
        ++start;
    return text.substr(start);
}

// A file that cannot be opened gives an empty text, just like a blank first line, so callers need
// only test for empty.
std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (in)
        std::getline(in, line);
    return Trim(line);
}

std::tm LocalTm(double unixTime) {
    tzset(); // picks up a changed TZ; cheap when nothing changed
    const std::time_t t = static_cast<std::time_t>(std::floor(unixTime));
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

// The offset the zone keeps outside daylight saving: the smaller of mid-winter and mid-summer,
// which holds on either side of the equator.
int StandardOffsetSeconds() {
    // localtime_r is not required to look at TZ again, so tzset does it before the conversions.
    tzset();
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::tm jan{};
    jan.tm_year = tm.tm_year;
    jan.tm_mon = 0;
    jan.tm_mday = 1;
    jan.tm_hour = 12;
    jan.tm_isdst = -1;
    // Copied before timegm runs, since that call may rewrite the fields of the structure it is
    // given.
    std::tm jul = jan;
    jul.tm_mon = 6;
    const std::time_t tJan = timegm(&jan);
    const std::time_t tJul = timegm(&jul);
    std::tm a{}, b{};
    localtime_r(&tJan, &a);
    localtime_r(&tJul, &b);
    // Berlin has 3600 in January and 7200 in July, Sydney 39600 and 36000; the smaller is the
    // standard offset in both cases, 3600 and 36000.
    return static_cast<int>(std::min(a.tm_gmtoff, b.tm_gmtoff));
}

// The zone's name as the system knows it: TZ, then /etc/timezone, then where /etc/localtime
// points into the zone database.
std::string ZoneName() {
    // An empty TZ is treated like an unset one and the search goes on to the files.
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string name = tz;
        if (name.front() == ':')
            name.erase(0, 1);
        // A path is cut down to the zone's name: ":/usr/share/zoneinfo/Europe/Berlin" loses its
        // colon, then everything through the nine characters of "zoneinfo/", leaving
        // "Europe/Berlin".
        const std::size_t at = name.find("zoneinfo/");
        return at == std::string::npos ? name : name.substr(at + 9);
    }
    if (std::string name = FirstLine("/etc/timezone"); !name.empty())
        return name;
    char target[512];
    // readlink writes no terminating NUL, so the text is built from the returned length. A
    // negative result means there is no link to read.
    const ssize_t n = readlink("/etc/localtime", target, sizeof target - 1);
    if (n > 0) {
        const std::string path(target, static_cast<std::size_t>(n));
        const std::size_t at = path.find("zoneinfo/");
        if (at != std::string::npos)
            return path.substr(at + 9);
    }
    // Empty tells TimeZoneDisplayName to use the zone's abbreviation instead.
    return {};
}

struct LanguageName {
    std::string_view code;
    std::string_view name;
};

// Codes are in lower case because the lookup lowers its input first. Several codes may share one
// name, as the older "iw" and "in" do with "he" and "id". Chinese is settled before the table is
// searched.
constexpr LanguageName kLanguages[] = {
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
    {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},         {"da", "Danish"},
    {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
    {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},        {"el", "Greek"},
    {"he", "Hebrew"},        {"iw", "Hebrew"},        {"hi", "Hindi"},         {"hu", "Hungarian"},
    {"is", "Icelandic"},     {"id", "Indonesian"},    {"in", "Indonesian"},    {"it", "Italian"},
    {"ja", "Japanese"},      {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},
    {"nb", "Norwegian"},     {"nn", "Norwegian"},     {"no", "Norwegian"},     {"pl", "Polish"},
    {"pt", "Portuguese"},    {"ro", "Romanian"},      {"ru", "Russian"},       {"sh", "SerboCroatian"},
    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"},
    {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},
    {"tr", "Turkish"},       {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
};

} // namespace

// Narrows the locale step by step: "pt_BR.UTF-8" becomes "pt_BR", then "pt", which the table turns
// into "Portuguese".
std::string LanguageNameOfLocale(const std::string& locale) {
    // "ll_CC.charset@modifier": the language, then the country or script that tells the two
    // written forms of Chinese apart.
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return "English";
    std::string language = name.substr(0, name.find_first_of("_-"));
    // Only the language part is lowered; the region is compared as written. The unsigned cast
    // matters because tolower is undefined for negative values other than EOF.
    for (char& c : language)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (language == "zh") {
        // A bare "zh" has nothing after a separator and counts as simplified; "zh_Hant_HK" leaves
        // "Hant_HK", which matches by its beginning.
        const std::string rest = name.size() > 2 ? name.substr(3) : std::string();
        if (rest == "TW" || rest == "HK" || rest == "MO" || rest.rfind("Hant", 0) == 0)
            return "ChineseTraditional";
        return "ChineseSimplified";
    }
    for (const LanguageName& entry : kLanguages)
        if (entry.code == language)
            return std::string(entry.name);
    return "Unknown";
}

std::string UtcOffsetText(int offsetSeconds) {
    // Whole minutes are split after the sign is removed: -12600 seconds is 210 minutes, printed as
    // "(UTC-03:30)".
    const int minutes = std::abs(offsetSeconds) / 60;
    char text[16];
    std::snprintf(text, sizeof text, "(UTC%c%02d:%02d)", offsetSeconds < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return text;
}

std::string MachineDevice::EngineVersion() const {
    return kEngineVersion;
}

std::string MachineDevice::AppVersion() const {
    return kAppVersion;
}

std::string MachineDevice::PlatformName() const {
    utsname u{};
    if (uname(&u) == 0 && u.sysname[0])
        return u.sysname;
    return "Linux";
}

std::string MachineDevice::OperatingSystem() const {
    utsname u{};
    if (uname(&u) != 0)
        return "Unknown";
    return std::string(u.sysname) + " " + u.release + " " + u.version;
}

std::string MachineDevice::DeviceModel() const {
    // The maker's product name where the firmware tells it, else the processor family.
    if (std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name"); !product.empty())
        return product;
    utsname u{};
    if (uname(&u) == 0 && u.machine[0])
        return u.machine;
    return "Unknown";
}

// The first variable that is set and not empty decides alone. If its language is not in the table
// the answer is "Unknown", even when a later variable names a known one.
std::string MachineDevice::SystemLanguage() const {
    // The variables in the order the C library itself consults them for messages.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return LanguageNameOfLocale(value);
    return "English";
}

int MachineDevice::UtcOffsetSeconds(double unixTime) const {
    return static_cast<int>(LocalTm(unixTime).tm_gmtoff);
}

std::string MachineDevice::TimeZoneStandardName() const {
    // tzset fills tzname, whose first entry is the abbreviation used outside daylight saving.
    tzset();
    const char* name = tzname[0];
    return name && *name ? std::string(name) : std::string("UTC");
}

// Uses the standard offset, so the text does not change with the season, unlike UtcOffsetSeconds,
// which follows the moment it is asked about.
std::string MachineDevice::TimeZoneDisplayName() const {
    std::string zone = ZoneName();
    if (zone.empty())
        zone = TimeZoneStandardName();
    return UtcOffsetText(StandardOffsetSeconds()) + " " + zone;
}

Device& ActiveDevice() {
    // Built on the first call and kept for the rest of the run, so going back to the machine needs
    // no new object.
    static MachineDevice machine;
    return g_device ? *g_device : machine;
}

void SetActiveDevice(Device* device) {
    g_device = device;
}

} // namespace platform
