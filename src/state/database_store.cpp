/*
 * Keeps the game's record as JSON text under one key and settles what the game runs on when that
 * text fails. Load tries the stored text first and otherwise hands over to FromBackups, which ends
 * in a new game if no backup reads. Save goes through Write, which fills a backup slot only after
 * the main key is written, while Replace puts the old save away before it writes the new one.
 * Stored and incoming texts both pass ReadSaveText, so a record without an active restaurant
 * counts as unreadable.
 */
#include "state/database_store.h"

#include "platform/log.h"
#include "state/database_json.h"

namespace {

// With 2 restaurants, 0 and 1 pass while -1 and 2 fail; with an empty list no index passes. Save
// asks this before it calls Current().
bool HasActiveRestaurant(const Database& d) {
    return d.targetRestaurant >= 0 && static_cast<std::size_t>(d.targetRestaurant) < d.restaurant.size();
}

void LogError(const std::string& text) {
    platform::LogLine(platform::LogLevel::Error, text);
}

} // namespace

std::optional<Database> ReadSaveText(const std::string& text, std::string* problem) {
    std::string why;
    std::optional<Database> loaded = DatabaseFromJson(text, &why);
    if (loaded && !HasActiveRestaurant(*loaded)) {
        why = "targetRestaurant " + std::to_string(loaded->targetRestaurant) + " names none of its " +
              std::to_string(loaded->restaurant.size()) + " restaurants";
        // Dropping the record gives a text that parses but names no restaurant the same way out as
        // one that does not parse, so callers have a single result to test.
        loaded.reset();
    }
    // On success *problem is left as the caller set it, so the returned optional is what tells
    // success from failure.
    if (!loaded && problem)
        *problem = why;
    return loaded;
}

// Inside this list the name key means the parameter. It is copied, not moved, into the member
// because the backups initializer reads it again afterwards.
DatabaseStore::DatabaseStore(platform::Prefs& prefs, std::string key, platform::Prefs* backupStore)
    : prefs(prefs), key(key), backups(backupStore ? *backupStore : prefs, key) {}

std::string DatabaseStore::CorruptKey(const std::string& nowText) const {
    // "2026-05-10 12:00:00 +0200" becomes "20260510-120000": the date and time digits only, the
    // space as a dash.
    std::string stamp;
    // The first 19 characters end with the seconds. Without the cut, the zone in " +0200" would
    // add "-0200" to the stamp.
    for (char c : nowText.substr(0, 19)) {
        if (c >= '0' && c <= '9')
            stamp += c;
        else if (c == ' ')
            stamp += '-';
    }
    std::string base = key + ".corrupt." + stamp;
    std::string candidate = base;
    // Two damaged saves with the same stamp get the plain key and then ".2"; the loop stops at the
    // first key that is free.
    for (int n = 2; prefs.HasKey(candidate); ++n)
        candidate = base + "." + std::to_string(n);
    return candidate;
}

DatabaseStore::Loaded DatabaseStore::Load(const std::function<Database()>& newGame,
                                          const std::string& nowText, bool storeSetAside) {
    // Comes before backups.Any() and Newest() are asked, so that backups still lying beside the
    // save are counted too.
    backups.TakeOver(prefs);
    if (!prefs.HasKey(key)) {
        // A store without its save, but with backups of it, lost the save (its file was damaged
        // and set aside, or went missing): that is no first start.
        if (storeSetAside || backups.Any()) {
            LogError("There is no saved game under \"" + key + "\"" +
                     (storeSetAside ? " (its store was damaged and set aside)" : "") +
                     "; it comes back from its backups");
            // No value sits under the key here, so there is nothing to protect and the restored
            // text may be written at once.
            return FromBackups(newGame, true);
        }
        Database fresh = newGame();
        // When the write succeeds, control falls through to the read below, so the new game is
        // taken from its stored text and not from fresh.
        if (!prefs.SetString(key, DatabaseToJson(fresh))) {
            // Nothing to read back from a store that cannot be written; the game starts all the
            // same and the player is told that it cannot save.
            LogError("A new game cannot be stored under \"" + key + "\"; it starts unsaved");
            return {std::move(fresh), Outcome::NewGame, {}};
        }
    }

    std::string problem;
    // The key is known to exist by now, so an empty result means a value of another kind, not a
    // missing save.
    std::optional<std::string> text = prefs.GetString(key);
    if (text) {
        if (std::optional<Database> loaded = ReadSaveText(*text, &problem))
            return {std::move(*loaded), Outcome::Stored, {}};
    } else {
        problem = "the stored value is not a text";
    }

    // Copy the unreadable value aside before anything overwrites it, whatever kind of value it
    // is (a tool or damage may leave a BLOB or a REAL): the player's progress may be in there.
    std::string aside = CorruptKey(nowText);
    // When the copy fails, the game still goes on from a backup or a new game, but FromBackups is
    // told to leave the value under the key alone.
    const bool kept = prefs.CopyKey(key, aside);
    LogError(
        "The saved game under \"" + key + "\" cannot be read (" + problem + "); " +
        (kept ? "it is kept under \"" + aside + "\"" : "it could not be copied aside and stays where it is"));
    // Only overwrite the damaged text once it is safe elsewhere.
    return FromBackups(newGame, kept);
}

// With replaceStored false the game is still handed back, but nothing is written under the key.
DatabaseStore::Loaded DatabaseStore::FromBackups(const std::function<Database()>& newGame,
                                                 bool replaceStored) {
    if (std::optional<SaveBackups::Backup> best = backups.Newest()) {
        if (replaceStored)
            prefs.SetString(key, best->save);
        platform::LogLine(platform::LogLevel::Warning, "The game goes on from the backup \"" +
                                                           BackupSlotKey(best->slot) + "\" (number " +
                                                           std::to_string(best->sequence) + ", saved at " +
                                                           best->database.Current().dateTime + ")");
        // Copied out before the return, because the braces are evaluated left to right and the
        // database would already be moved from when its dateTime was read.
        std::string stamp = best->database.Current().dateTime;
        return {std::move(best->database), Outcome::Restored, std::move(stamp)};
    }

    LogError("No backup of \"" + key + "\" can be read; a new game starts");
    Database fresh = newGame();
    std::string freshText = DatabaseToJson(fresh);
    if (replaceStored)
        prefs.SetString(key, freshText);
    std::string problem;
    // Parses the text in hand and not the store, so the check works even if nothing was written
    // above.
    if (std::optional<Database> loaded = ReadSaveText(freshText, &problem))
        return {std::move(*loaded), Outcome::Damaged, {}};
    // Only a new game without a restaurant gets here; hand it over as built rather than loop.
    LogError("A new game does not read back (" + problem + ")");
    return {std::move(fresh), Outcome::Damaged, {}};
}

// The text is not checked here: Replace has read it beforehand, and Write passes on what it has
// just stored.
bool DatabaseStore::WriteBackup(const std::string& text) {
    return backups.Write(text);
}

DatabaseStore::Written DatabaseStore::Write(const std::string& text, bool backup,
                                            const Companions& companions) {
    Written result;
    if (companions.empty()) {
        result.saved = prefs.SetString(key, text);
    } else {
        Companions all = companions;
        // The save joins a copy of the companions, so one SetStrings call covers them all and the
        // caller's list stays unchanged.
        all.emplace_back(key, text);
        result.saved = prefs.SetStrings(all);
    }
    // Taken before the backup is written, since the backup store may be this same store and its
    // write could change the last error.
    result.error = prefs.LastWriteError();
    if (result.saved && backup) {
        result.backedUp = WriteBackup(text);
        // A failed backup always carries a reason: None from the store becomes Other. If the save
        // itself failed, no backup is tried and backupError stays None.
        const platform::PrefsError why = BackupStore().LastWriteError();
        if (!result.backedUp)
            result.backupError = why == platform::PrefsError::None ? platform::PrefsError::Other : why;
    }
    return result;
}

DatabaseStore::Written DatabaseStore::Save(Database& database, const std::string& nowText, bool backup) {
    if (HasActiveRestaurant(database))
        database.Current().dateTime = nowText;
    else
        platform::LogLine(platform::LogLevel::Warning,
                          "Saving a game without an active restaurant; no time stamp");
    return Write(DatabaseToJson(database), backup);
}

DatabaseStore::Replaced DatabaseStore::Replace(const std::string& text, const std::string& nowText,
                                               const std::string* current) {
    Replaced result;
    std::string why;
    // The new text is checked before anything is touched, so a bad import uses up no backup slot.
    if (!ReadSaveText(text, &why)) {
        result.problem = "the new save cannot be read: " + why;
        return result;
    }
    // Reads the last error of prefs, so it has to be called right after the write there that
    // failed.
    auto failed = [&](const std::string& what) {
        result.error = prefs.LastWriteError() == platform::PrefsError::None ? platform::PrefsError::Other
                                                                            : prefs.LastWriteError();
        result.problem = what;
        return result;
    };

    std::optional<std::string> stored = current ? std::optional<std::string>(*current) : prefs.GetString(key);
    if (stored && ReadSaveText(*stored)) {
        if (!WriteBackup(*stored)) {
            // The backup may live in another store, so the error is asked of BackupStore() and not
            // through failed, which looks at prefs.
            result.error = BackupStore().LastWriteError() == platform::PrefsError::None
                               ? platform::PrefsError::Other
                               : BackupStore().LastWriteError();
            result.problem = "the save it replaces cannot be kept as a backup";
            return result;
        }
        result.keptUnder = BackupSlotKey(backups.LastSlot());
    } else if (prefs.HasKey(key)) {
        // Not a save that reads, yet maybe the player's progress: aside, whatever it is.
        const std::string aside = CorruptKey(nowText);
        if (!prefs.CopyKey(key, aside))
            return failed("the unreadable save it replaces cannot be kept aside");
        result.keptUnder = aside;
    }

    // If this write fails, keptUnder still names the copy made above although replaced stays
    // false.
    if (!prefs.SetString(key, text))
        return failed("the new save cannot be written");
    result.replaced = true;
    result.error = platform::PrefsError::None;
    platform::LogLine(platform::LogLevel::Plain,
                      "A save from outside replaces \"" + key + "\"" +
                          (result.keptUnder.empty()
                               ? std::string()
                               : "; the one it replaces is kept under \"" + result.keptUnder + "\""));
    return result;
}
