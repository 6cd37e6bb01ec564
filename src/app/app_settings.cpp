/*
 * Turns the JSON text of the settings file into an AppSettings and holds the one copy the process
 * uses. LoadAppSettings only reads the file and leaves the checks to ParseAppSettings, which
 * returns a value and does not touch the shared copy. That copy changes only when SetAppSettings
 * is called.
 */
#include "app/app_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "foundation/json_helper.h"

AppSettings LoadAppSettings(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error(path + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseAppSettings(ss.str(), path);
}

AppSettings ParseAppSettings(const std::string& text, const std::string& path) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Rethrown as runtime_error so that callers meet one exception type, with the path in
        // front.
        throw std::runtime_error(path + ": is not JSON: " + JsonParseProblem(e));
    }
    if (!j.is_object())
        throw std::runtime_error(path + ": must be a JSON object, not " + j.type_name());
    // Starts from the struct's defaults, so an absent key keeps its default, such as 30 for
    // autoSaveSeconds.
    AppSettings s;
    if (j.contains("autoSaveSeconds")) {
        // The type is tested first, so get runs only on a number. Zero passes here, while
        // loadingSeconds below must be above zero.
        if (!j["autoSaveSeconds"].is_number() || j["autoSaveSeconds"].get<double>() < 0)
            throw std::runtime_error(path + ": autoSaveSeconds must be a number ≥ 0");
        s.autoSaveSeconds = j["autoSaveSeconds"].get<double>();
    }
    if (j.contains("loadingSeconds")) {
        if (!j["loadingSeconds"].is_number() || j["loadingSeconds"].get<double>() <= 0)
            throw std::runtime_error(path + ": loadingSeconds must be a number > 0");
        s.loadingSeconds = j["loadingSeconds"].get<double>();
    }
    if (j.contains("timeServerUrl") && j["timeServerUrl"].is_string())
        s.timeServerUrl = j["timeServerUrl"].get<std::string>();
    if (j.contains("marketURL") && j["marketURL"].is_string())
        s.marketURL = j["marketURL"].get<std::string>();
    if (j.contains("checkoutDeveloperPanel")) {
        if (!j["checkoutDeveloperPanel"].is_boolean())
            throw std::runtime_error(path + ": checkoutDeveloperPanel must be true or false");
        s.checkoutDeveloperPanel = j["checkoutDeveloperPanel"].get<bool>();
    }
    return s;
}

namespace {
AppSettings g_settings;
}

// Returns a reference to the shared copy, so a caller that keeps it sees later SetAppSettings
// calls; copy the struct to hold on to old values.
const AppSettings& GetAppSettings() {
    return g_settings;
}
void SetAppSettings(const AppSettings& settings) {
    g_settings = settings;
}
