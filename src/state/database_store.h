#pragma once
// Keeping the saved game in the preference store: one JSON text under one key (the balance
// record's general.dataName), and the last few good saves in a backup store beside it
// (SaveBackups), so a save damaged on disk costs the player minutes, not the game. DataManager
// owns one of these for the run.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/prefs.h"
#include "state/database.h"
#include "state/save_backups.h"

// Reads a save text and runs the checks every save must pass before the game uses it: it parses
// and names an active restaurant. Empty, with *problem (when given) naming what is wrong, e.g.
// "cash must be a number, not a text". Stored saves, backups, imports and pasted saves all pass
// through here.
std::optional<Database> ReadSaveText(const std::string& text, std::string* problem = nullptr);

class DatabaseStore {
public:
    // How many good saves are kept besides the save itself.
    static constexpr int kBackupCount = SaveBackups::kSlots;

    enum class Outcome {
        Stored,   // the stored save
        NewGame,  // nothing was stored yet
        Restored, // the stored save was damaged; the newest good backup took its place
        Damaged,  // the stored save was damaged (or lost with its file) and no backup could be
                  // read: a new game
    };
    struct Loaded {
        Database database;
        Outcome outcome = Outcome::Stored;
        std::string restoredStamp; // Restored: the dateTime of the backup the game came from
    };

    // The save under key in prefs, its backups in backups (the same store when none is given).
    // Both outlive this.
    DatabaseStore(platform::Prefs& prefs, std::string key, platform::Prefs* backups = nullptr);

    // Reads the saved game. With nothing stored yet, newGame() is written first and then read
    // back, so a first start takes the same road as every later one. A stored value that cannot
    // be read (not JSON, a field of the wrong kind, no active restaurant) is never thrown away:
    // it is copied to CorruptKey(nowText) and an error is logged; then the newest backup that
    // reads takes its place, and only without one does a new game start. A store with no save
    // but with backups lost its save (storeSetAside: its file was damaged and moved aside, and
    // this store is new): the newest backup comes back, and with none a new game says so.
    // Backups kept beside the save by older versions first move into the backup store.
    Loaded Load(const std::function<Database()>& newGame, const std::string& nowText,
                bool storeSetAside = false);

    struct Written {
        bool saved = false;                                            // the text is under Key()
        bool backedUp = false;                                         // and in a backup slot
        platform::PrefsError error = platform::PrefsError::None;       // why the save failed
        platform::PrefsError backupError = platform::PrefsError::None; // why its backup failed
    };
    // Texts written in the same transaction as the save (the purchase ledger): key and text.
    using Companions = std::vector<std::pair<std::string, std::string>>;
    // The one road by which a save reaches the store. Writes text under Key(), together with the
    // companions in one transaction (all or none); with backup, the same text then goes into the
    // oldest backup slot, but only once Key() holds it, so a store that fails never trades a good
    // backup for nothing.
    Written Write(const std::string& text, bool backup, const Companions& companions = {});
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
    // Backup slot i (0 to kBackupCount - 1): key + ".backup.1" and so on, in BackupStore().
    std::string BackupSlotKey(int slot) const { return backups.SlotKey(slot); }
    platform::Prefs& BackupStore() const { return backups.Store(); }
    // Where an unreadable text goes: key + ".corrupt." + the stamp of nowText ("20260510-120000"),
    // followed by ".2", ".3", ... when that key is already taken, so no earlier copy is lost.
    std::string CorruptKey(const std::string& nowText) const;

private:
    // The newest backup under Key(), or else a new game, with the outcome to tell.
    Loaded FromBackups(const std::function<Database()>& newGame, bool replaceStored);

    platform::Prefs& prefs;
    std::string key;
    SaveBackups backups;
};
