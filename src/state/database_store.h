#pragma once
// Keeping the saved game in the preference store: one JSON text under one key (the balance
// record's general.dataName). DataManager owns one of these for the run.
#include <functional>
#include <string>

#include "platform/prefs.h"
#include "state/database.h"

class DatabaseStore {
public:
    DatabaseStore(platform::Prefs& prefs, std::string key);

    // Reads the saved game. With nothing stored yet, newGame() is written first and then read
    // back, so a first start takes the same road as every later one. A stored value that cannot
    // be read (not JSON, a field of the wrong kind, no active restaurant) is never thrown away:
    // it is copied to BackupKey(nowText), an error is logged, and a new game is stored and
    // returned in its place.
    Database Load(const std::function<Database()>& newGame, const std::string& nowText);

    // Stamps the active restaurant's dateTime with nowText, then writes the whole record over the
    // old text.
    void Save(Database& database, const std::string& nowText);

    const std::string& Key() const { return key; }
    // Where an unreadable text goes: key + ".corrupt." + the stamp of nowText ("20260510-120000"),
    // followed by ".2", ".3", ... when that key is already taken, so no earlier copy is lost.
    std::string BackupKey(const std::string& nowText) const;

private:
    platform::Prefs& prefs;
    std::string key;
};
