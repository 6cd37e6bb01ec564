#pragma once
// The few deployment settings the app itself needs from content/settings.json.
#include <string>

struct AppSettings {
    double autoSaveSeconds = 30;
    double loadingSeconds = 3;
    std::string timeServerUrl;
    std::string marketURL;
    // The developer's checkout: the address goes to the system browser and a panel with a Commit
    // button stands in for the web view.
    bool checkoutDeveloperPanel = false;
};

// Reads the file; a missing or broken file throws std::runtime_error naming file and field.
AppSettings LoadAppSettings(const std::string& path);
// The same from the file's text; path stands for the file in messages.
AppSettings ParseAppSettings(const std::string& text, const std::string& path);

// The settings of this run (set by the app at start; defaults until then).
const AppSettings& GetAppSettings();
void SetAppSettings(const AppSettings& settings);
