/*
 * Stores each backup as the save's text with a number spliced in front, and ranks slots by that
 * number. Write scans the slots for the highest number and a slot to reuse; Newest parses what is
 * stored and returns the winner by the same comparison. Both split number from text through Unpack
 * and read the store afresh on each call. TakeOver has to run before the first Write, since a key
 * already present makes it return at once.
 */
#include "state/save_backups.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/datetime.h"
#include "platform/log.h"
#include "state/database_store.h"

namespace {

constexpr std::string_view kNumberKey = "{\"backupSequence\":";

// When a save was written by its own stamp, for the unnumbered backups; an unreadable stamp counts
// as oldest.
double StampOf(const Database& d) {
    // Minus infinity sorts below a stamp that parses, and two unreadable stamps compare equal, so
    // neither is newer.
    return platform::ParseDateTime(d.Current().dateTime).value_or(-std::numeric_limits<double>::infinity());
}

// Whether a is newer than b.
bool Newer(std::uint64_t aSequence, const Database& a, std::uint64_t bSequence, const Database& b) {
    // An unnumbered backup carries 0 and numbering starts at 1, so 0 against 1 is settled here
    // whatever the stamps say.
    if (aSequence != bSequence)
        return aSequence > bSequence;
    return StampOf(a) > StampOf(b);
}

} // namespace

SaveBackups::SaveBackups(platform::Prefs& store, std::string key) : store(store), key(std::move(key)) {}

std::string SaveBackups::SlotKey(int slot) const {
    return key + ".backup." + std::to_string(slot + 1);
}

std::string SaveBackups::Numbered(std::uint64_t sequence, const std::string& save) {
    // A save is always an object; anything else is kept as it is, unnumbered, rather than mangled.
    if (save.empty() || save.front() != '{')
        return save;
    std::string out(kNumberKey);
    out += std::to_string(sequence);
    // An empty object has no member to separate from.
    const bool empty = save.find_first_not_of(" \t\r\n", 1) == save.find('}');
    // With number 7, {"a":1} becomes {"backupSequence":7,"a":1} and {} becomes
    // {"backupSequence":7}, where a comma would make the JSON invalid.
    out += empty ? "" : ",";
    out.append(save, 1);
    return out;
}

SaveBackups::Unpacked SaveBackups::Unpack(const std::string& stored) {
    Unpacked out;
    if (stored.compare(0, kNumberKey.size(), kNumberKey) != 0) {
        out.save = stored;
        return out;
    }
    const char* begin = stored.data() + kNumberKey.size();
    const char* end = stored.data() + stored.size();
    std::uint64_t sequence = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, sequence);
    // from_chars takes no sign or leading space and reports a number too large for 64 bits through
    // ec; such text comes back whole with sequence 0.
    if (ec != std::errc() || ptr == begin || ptr == end || (*ptr != ',' && *ptr != '}')) {
        out.save = stored; // not ours after all: the reader decides what it is
        return out;
    }
    out.sequence = sequence;
    out.save = "{";
    // The comma after the number goes but a closing brace stays, so a lone number gives back {}.
    out.save.append(ptr + (*ptr == ',' ? 1 : 0), end);
    return out;
}

std::optional<SaveBackups::Backup> SaveBackups::Newest() const {
    std::optional<Backup> best;
    for (int slot = 0; slot < kSlots; ++slot) {
        std::optional<std::string> stored = store.GetString(SlotKey(slot));
        if (!stored)
            continue;
        Unpacked unpacked = Unpack(*stored);
        std::string why;
        std::optional<Database> database = ReadSaveText(unpacked.save, &why);
        if (!database) {
            platform::LogLine(platform::LogLevel::Error,
                              "The backup \"" + SlotKey(slot) + "\" cannot be read (" + why + ")");
            continue;
        }
        // Newer is strict, so on a full tie the lower slot stays.
        if (!best || Newer(unpacked.sequence, *database, best->sequence, best->database))
            best = Backup{slot, unpacked.sequence, std::move(unpacked.save), std::move(*database)};
    }
    return best;
}

bool SaveBackups::Any() const {
    for (int slot = 0; slot < kSlots; ++slot)
        if (store.HasKey(SlotKey(slot)))
            return true;
    return false;
}

bool SaveBackups::Write(const std::string& save) {
    // The slot to use: an empty or unreadable one, else the oldest backup. The next number is one
    // past every number stored, readable or not, so numbers never go back.
    int free = -1;
    int oldestSlot = 0;
    std::uint64_t highest = 0;
    std::uint64_t oldestSequence = 0;
    std::optional<Database> oldest;
    for (int slot = 0; slot < kSlots; ++slot) {
        std::optional<std::string> stored = store.GetString(SlotKey(slot));
        if (!stored) {
            if (free < 0)
                free = slot;
            continue;
        }
        Unpacked unpacked = Unpack(*stored);
        // Counted before the checks below can skip the slot. With 4, 6 and 5 stored, highest ends
        // at 6 and slot 0 is the oldest, so the save goes there as 7.
        highest = std::max(highest, unpacked.sequence);
        if (free >= 0)
            continue;
        std::optional<Database> database = ReadSaveText(unpacked.save);
        if (!database) {
            free = slot;
            continue;
        }
        if (!oldest || Newer(oldestSequence, *oldest, unpacked.sequence, *database)) {
            oldestSlot = slot;
            oldestSequence = unpacked.sequence;
            oldest = std::move(database);
        }
    }
    const int target = free >= 0 ? free : oldestSlot;
    if (!store.SetString(SlotKey(target), Numbered(highest + 1, save)))
        return false;
    // Set only after the store accepted the text, so a refused write leaves the previous slot
    // here.
    lastSlot = target;
    return true;
}

void SaveBackups::TakeOver(platform::Prefs& old) {
    // Both stores use the same slot keys, so with one store as both, the DeleteKey below would
    // remove the backup just written.
    if (&old == &store || Any())
        return;
    struct Found {
        std::string key;
        std::string save;
        Database database;
    };
    std::vector<Found> found;
    for (int slot = 0; slot < kSlots; ++slot) {
        std::optional<std::string> text = old.GetString(SlotKey(slot));
        std::optional<Database> database = text ? ReadSaveText(Unpack(*text).save) : std::nullopt;
        if (database)
            found.push_back({SlotKey(slot), Unpack(*text).save, std::move(*database)});
    }
    if (found.empty())
        return;
    // Oldest first, so the newest stamp gets the highest number; equal stamps keep their slot
    // order.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return StampOf(a.database) < StampOf(b.database);
    });
    std::uint64_t sequence = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const std::string stored = Numbered(++sequence, found[i].save);
        const std::string slotKey = SlotKey(static_cast<int>(i));
        // The old copy is deleted only after this comparison passes. On a failure the loop stops,
        // leaving this backup and the later ones in the old store.
        if (!store.SetString(slotKey, stored) || store.GetString(slotKey) != stored) {
            platform::LogLine(platform::LogLevel::Error, "The backup \"" + found[i].key +
                                                             "\" cannot move into the backup store; it "
                                                             "stays beside the save");
            return;
        }
        old.DeleteKey(found[i].key);
    }
    platform::LogLine(platform::LogLevel::Plain, "The " + std::to_string(found.size()) +
                                                     " backups kept beside the save moved into the "
                                                     "backup store");
}
