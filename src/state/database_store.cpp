#include "state/database_store.h"

#include "platform/log.h"
#include "state/database_json.h"

namespace {

bool HasActiveRestaurant(const Database& d) {
    return d.targetRestaurant >= 0 && static_cast<std::size_t>(d.targetRestaurant) < d.restaurant.size();
}

} // namespace

DatabaseStore::DatabaseStore(platform::Prefs& prefs, std::string key) : prefs(prefs), key(std::move(key)) {}

std::string DatabaseStore::BackupKey(const std::string& nowText) const {
    // "2026-05-10 12:00:00" becomes "20260510-120000": digits only, the space as a dash.
    std::string stamp;
    for (char c : nowText) {
        if (c >= '0' && c <= '9')
            stamp += c;
        else if (c == ' ')
            stamp += '-';
    }
    std::string base = key + ".corrupt." + stamp;
    std::string candidate = base;
    for (int n = 2; prefs.HasKey(candidate); ++n)
        candidate = base + "." + std::to_string(n);
    return candidate;
}

Database DatabaseStore::Load(const std::function<Database()>& newGame, const std::string& nowText) {
    if (!prefs.HasKey(key))
        prefs.SetString(key, DatabaseToJson(newGame()));

    std::string problem;
    std::optional<std::string> text = prefs.GetString(key);
    if (text) {
        if (std::optional<Database> loaded = DatabaseFromJson(*text, &problem)) {
            if (HasActiveRestaurant(*loaded))
                return std::move(*loaded);
            problem = "targetRestaurant " + std::to_string(loaded->targetRestaurant) + " names none of its " +
                      std::to_string(loaded->restaurant.size()) + " restaurants";
        }
    } else {
        problem = "the stored value is not a text";
    }

    // Copy the unreadable value aside before the new game overwrites it.
    std::string backup = BackupKey(nowText);
    if (text)
        prefs.SetString(backup, *text);
    else if (std::optional<std::int64_t> number = prefs.GetInt(key))
        prefs.SetInt(backup, *number);
    platform::LogLine(platform::LogLevel::Error, "The saved game under \"" + key + "\" cannot be read (" +
                                                     problem + "); it is kept under \"" + backup +
                                                     "\" and a new game starts");

    Database fresh = newGame();
    std::string freshText = DatabaseToJson(fresh);
    prefs.SetString(key, freshText);
    if (std::optional<Database> loaded = DatabaseFromJson(freshText, &problem);
        loaded && HasActiveRestaurant(*loaded))
        return std::move(*loaded);
    // Only a new game without a restaurant gets here; hand it over as built rather than loop.
    platform::LogLine(platform::LogLevel::Error, "A new game does not read back (" + problem + ")");
    return fresh;
}

void DatabaseStore::Save(Database& database, const std::string& nowText) {
    if (HasActiveRestaurant(database))
        database.Current().dateTime = nowText;
    else
        platform::LogLine(platform::LogLevel::Warning,
                          "Saving a game without an active restaurant; no time stamp");
    prefs.SetString(key, DatabaseToJson(database));
}
