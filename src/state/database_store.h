#pragma once
// Keeping the saved game in the preference store: one JSON text under one key (the balance
// record's general.dataName), and the last few good saves under keys of their own, so a save
// damaged on disk costs the player minutes, not the game. DataManager owns one of these for the
// run.
#include <functional>
#include <optional>
#include <string>

#include "platform/prefs.h"
#include "state/database.h"

// Reads a save text and runs the checks every save must pass before the game uses it: it parses
// and names an active restaurant. Empty, with *problem (when given) naming what is wrong, e.g.
// "cash must be a number, not a text". Stored saves, backups, imports and pasted saves all pass
// through here.
std::optional<Database> ReadSaveText(const std::string& text, std::string* problem = nullptr);

class DatabaseStore {
public:
    // How many good saves are kept besides the save itself.
    static constexpr int kBackupCount = 3;

    enum class Outcome {
        Stored,   // the stored save
        NewGame,  // nothing was stored yet
        Restored, // the stored save was damaged; the newest good backup took its place
        Damaged,  // the stored save was damaged and no backup could be read: a new game
    };
    struct Loaded {
        Database database;
        Outcome outcome = Outcome::Stored;
        std::string restoredStamp; // Restored: the dateTime of the backup the game came from
    };

    DatabaseStore(platform::Prefs& prefs, std::string key);

    // Reads the saved game. With nothing stored yet, newGame() is written first and then read
    // back, so a first start takes the same road as every later one. A stored value that cannot
    // be read (not JSON, a field of the wrong kind, no active restaurant) is never thrown away:
    // it is copied to CorruptKey(nowText) and an error is logged; then the newest backup that
    // reads takes its place, and only without one does a new game start.
    Loaded Load(const std::function<Database()>& newGame, const std::string& nowText);

    struct Written {
        bool saved = false;                                            // the text is under Key()
        bool backedUp = false;                                         // and in a backup slot
        platform::PrefsError error = platform::PrefsError::None;       // why the save failed
        platform::PrefsError backupError = platform::PrefsError::None; // why its backup failed
    };
    // The one road by which a save reaches the store. Writes text under Key(); with backup, the
    // same text then goes into the oldest backup slot, but only once Key() holds it, so a store
    // that fails never trades a good backup for nothing.
    Written Write(const std::string& text, bool backup);
    // Stamps the active restaurant's dateTime with nowText, then writes the whole record.
    Written Save(Database& database, const std::string& nowText, bool backup = false);
    // Puts text into the oldest backup slot (an empty or unreadable one first). Used for the save
    // that an import replaces.
    bool WriteBackup(const std::string& text);

    struct Replaced {
        bool replaced = false; // text is under Key() now
        std::string keptUnder; // where the replaced save went; empty when there was none
        std::string problem;   // why nothing was replaced
        platform::PrefsError error = platform::PrefsError::None;
    };
    // Puts a save from outside (an imported file, a pasted text) in place of the stored one. The
    // text must pass ReadSaveText. The save it replaces is kept first: current (the running
    // game's text) when given, else what Key() holds, goes into a backup slot; a stored value that
    // does not read goes aside under CorruptKey(nowText) instead, as loading would put it. When
    // that cannot be kept, nothing is replaced.
    Replaced Replace(const std::string& text, const std::string& nowText,
                     const std::string* current = nullptr);

    const std::string& Key() const { return key; }
    // Backup slot i (0 to kBackupCount - 1): key + ".backup.1" and so on.
    std::string BackupSlotKey(int slot) const;
    // Where an unreadable text goes: key + ".corrupt." + the stamp of nowText ("20260510-120000"),
    // followed by ".2", ".3", ... when that key is already taken, so no earlier copy is lost.
    std::string CorruptKey(const std::string& nowText) const;

private:
    int OldestBackupSlot() const;

    platform::Prefs& prefs;
    std::string key;
    int lastBackupSlot = -1; // the slot written last in this run
};
