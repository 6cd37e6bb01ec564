/*
 * Reads and writes one on/off choice as the integer 1 or 0 under the switch's key, fetching the
 * store anew for each call, so a switch itself holds nothing but its two strings.
 */
#include "shell/preference_switch.h"

#include <string>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"

bool PreferenceSwitch::Saved() const {
    platform::Prefs* prefs = platform::GetServices().prefs;
    if (!prefs)
        return false;
    const std::optional<std::int64_t> v = prefs->GetInt(key);
    if (!v)
        return false;
    // A stored 2 is logged and still reads as off, because the result compares with 1 instead of
    // testing for non-zero.
    if (*v != 0 && *v != 1)
        platform::LogLine(platform::LogLevel::Warning, std::string("PreferenceSwitch: saved ") + what + " " +
                                                           std::to_string(*v) +
                                                           " is neither 0 nor 1; using off");
    return *v == 1;
}

void PreferenceSwitch::Save(bool on) const {
    platform::Prefs* prefs = platform::GetServices().prefs;
    if (prefs && !prefs->SetInt(key, on ? 1 : 0))
        platform::LogLine(platform::LogLevel::Warning, std::string("PreferenceSwitch: the store refused ") +
                                                           what + "; the choice holds until the game closes");
}
