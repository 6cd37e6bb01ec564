#pragma once
// The last few good saves, kept in a store of their own beside the save's, so a save file damaged
// on disk does not take its backups along. Each backup carries the number of the backup write
// that made it, and the newest is the one with the highest number: a stamp only says what the
// clock said, and a player who set the clock back must still get the backup written last.
//
// A backup is the save's own JSON text with one more key in front, {"backupSequence":N,...}; the
// save reader passes over keys it does not know, so a backup reads as the save it holds.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/prefs.h"
#include "state/database.h"

class SaveBackups {
public:
    static constexpr int kSlots = 3;

    // Backups of the save under key, in store (which outlives this).
    SaveBackups(platform::Prefs& store, std::string key);

    struct Backup {
        int slot = 0;
        std::uint64_t sequence = 0; // 0: written before backups were numbered
        std::string save;           // the save's text, without the number
        Database database;
    };
    // The newest backup that reads: the highest number; unnumbered ones are older than any
    // numbered one and go by their stamps among themselves. Each one that does not read is logged.
    std::optional<Backup> Newest() const;

    // Whether any slot holds something, readable or not.
    bool Any() const;

    // Puts save into the slot that holds the oldest backup (an empty or unreadable one first),
    // numbered one past every number stored. False when the store refuses it (its LastWriteError
    // says why).
    bool Write(const std::string& save);
    // The slot written last by Write; -1 before the first.
    int LastSlot() const { return lastSlot; }

    // Backups that older versions kept in the save's own store under the same keys move into this
    // store, numbered in the order of their stamps, once; each leaves the old store only after it
    // reads back here. Nothing happens when this store already holds backups.
    void TakeOver(platform::Prefs& old);

    // Slot i (0 to kSlots - 1): key + ".backup.1" and so on.
    std::string SlotKey(int slot) const;
    platform::Prefs& Store() const { return store; }

    // The stored form of a backup and back. Read gives the number (0 when there is none) and the
    // save's text.
    static std::string Numbered(std::uint64_t sequence, const std::string& save);
    struct Unpacked {
        std::uint64_t sequence = 0;
        std::string save;
    };
    static Unpacked Unpack(const std::string& stored);

private:
    platform::Prefs& store;
    std::string key;
    int lastSlot = -1;
};
