#pragma once
// The stored save as a file: --export-save writes it out, --import-save puts a file in its place.
// Both work on the store of --data-dir without starting the game.
#include <string>

namespace platform {
class Prefs;
}
struct Configuration;

// How long an import may take to read its file; a real save is read in well under a millisecond.
inline constexpr int kImportDeadlineMs = 5000;

// Writes the save stored under key, as the very text the store holds, to file. Empty on success,
// else a message saying what went wrong (no save yet, a stored save that does not read, a file
// that cannot be written).
std::string ExportSaveFile(platform::Prefs& prefs, const std::string& key, const std::string& file);

// Reads file (a regular file of at most 4 MiB, within kImportDeadlineMs) and, once it passes
// every check a stored save passes when the game loads it and holds only what the game can reach
// (ReadOutsideSave), puts it under the balance record's save key; the save it replaces is kept in
// a backup slot of backups (an unreadable one aside). Empty on
// success with *kept (when given) naming the key the replaced save went to (empty when there was
// none), else a message naming what is wrong with the file, or why the store would not take it;
// then nothing is replaced.
std::string ImportSaveFile(platform::Prefs& prefs, platform::Prefs& backups,
                           const Configuration& configuration, const std::string& file,
                           const std::string& nowText, std::string* kept = nullptr);
