#pragma once
// The stored save as a file: --export-save writes it out, --import-save puts a file in its place.
// Both work on the store of --data-dir without starting the game.
#include <string>

namespace platform {
class Prefs;
}

// Writes the save stored under key, as the very text the store holds, to file. Empty on success,
// else a message saying what went wrong (no save yet, a stored save that does not read, a file
// that cannot be written).
std::string ExportSaveFile(platform::Prefs& prefs, const std::string& key, const std::string& file);

// Reads file and, once it passes every check a stored save passes when the game loads it, puts
// it under key; the save it replaces is kept in a backup slot of backups (an unreadable one
// aside). Empty on
// success with *kept (when given) naming the key the replaced save went to (empty when there was
// none), else a message naming what is wrong with the file, or why the store would not take it;
// then nothing is replaced.
std::string ImportSaveFile(platform::Prefs& prefs, platform::Prefs& backups, const std::string& key,
                           const std::string& file, const std::string& nowText, std::string* kept = nullptr);
