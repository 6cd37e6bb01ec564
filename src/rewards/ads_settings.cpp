/*
 * Reads a JSON file into an AdsSettings value that starts with its built-in defaults. Load finds
 * the file through the content folder, and LoadFile parses it and passes each key to the Take
 * overload that fits the target field. Take overwrites a field only with a valid value, so one bad
 * key costs just that setting. Nothing is cached: each LoadFile call reads the file again.
 */
#include "rewards/ads_settings.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "platform/services.h"

namespace {

// A key that is present but null is not a string, so it is logged rather than treated as absent.
void Take(const nlohmann::json& j, const std::string& path, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end())
        return;
    if (it->is_string())
        out = it->get<std::string>();
    else
        DebugLog::LogWarning(path + ": \"" + key + "\" must be a text; the default is kept");
}

void Take(const nlohmann::json& j, const std::string& path, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end())
        return;
    if (it->is_boolean())
        out = it->get<bool>();
    else
        DebugLog::LogWarning(path + ": \"" + key + "\" must be true or false; the default is kept");
}

void Take(const nlohmann::json& j, const std::string& path, const char* key, double low, double high,
          double& out) {
    auto it = j.find(key);
    if (it == j.end())
        return;
    // The type is tested first because get<double>() throws on a value that is not a number. Both
    // bounds are allowed: with 0 to 600, 600 is taken, while 601 is logged and the default stays.
    if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= low &&
        it->get<double>() <= high)
        out = it->get<double>();
    else
        DebugLog::LogWarning(path + ": \"" + key + "\" must be a number from " + std::to_string(low) +
                             " to " + std::to_string(high) + "; the default is kept");
}

} // namespace

AdsSettings AdsSettings::Load() {
    const std::string& dir = platform::GetServices().contentDir;
    // Having no content folder is accepted silently, unlike a file that cannot be read, which is
    // logged.
    if (dir.empty())
        return {};
    return LoadFile(dir + "/settings.json");
}

AdsSettings AdsSettings::LoadFile(const std::string& path) {
    AdsSettings s;
    std::ifstream in(path);
    if (!in) {
        DebugLog::LogWarning(path + ": cannot be read; advert and time-server settings keep their defaults");
        return s;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The false argument turns exceptions off, so malformed text comes back as a discarded value,
    // which the next check catches.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        DebugLog::LogWarning(path +
                             ": is not a JSON object; advert and time-server settings keep their defaults");
        return s;
    }
    Take(j, path, "AdsGameID_Android", s.AdsGameID_Android);
    Take(j, path, "AdsZoneID", s.AdsZoneID);
    Take(j, path, "socialURL", s.socialURL);
    Take(j, path, "marketURL", s.marketURL);
    Take(j, path, "houseAdsFill", s.houseAdsFill);
    Take(j, path, "houseAdsSeconds", 0, 600, s.houseAdsSeconds);
    Take(j, path, "houseAdsFailToShow", s.houseAdsFailToShow);
    Take(j, path, "timeServerUrl", s.timeServerUrl);
    Take(j, path, "timeServerTimeoutSeconds", 0.1, 120, s.timeServerTimeoutSeconds);
    return s;
}
