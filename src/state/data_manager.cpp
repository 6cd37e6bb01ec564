/*
 * Loads the save record, turns it into text at each save moment and keeps track of how the writes
 * went. Awake takes the balance record and reads the database through a DatabaseStore; later saves
 * pass through HandOver, which stamps the record, adds the companion texts and gives everything to
 * the SaveWriter for a ticket. Results come back through TakeWriterReport, run each frame and
 * after a waiting save, which updates lastSaved and the two problem states behind the player's
 * sentences. ReplaceSave goes another way: it drains the writer, writes through the store itself
 * and then closes HandOver for good.
 */
#include "state/data_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "foundation/random_center.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/log.h"
#include "platform/services.h"
#include "state/database_json.h"
#include "state/database_store.h"
#include "state/outside_save.h"
#include "state/save_writer.h"

namespace {
// Borrowed, not owned: the record behind it must outlive every reader of GameConfiguration,
// DataManager included.
const Configuration* g_configuration = nullptr;

// "HH:MM" of a stamp in local time, for telling the player which save they are back at.
std::string ClockTimeOf(const std::string& stamp) {
    if (std::optional<double> t = platform::ParseDateTime(stamp)) {
        const platform::LocalDateTime l = platform::ToLocal(*t);
        // The remainders keep each number to two digits and a sign, so even "-99:-99" fits with
        // its terminator.
        char text[8];
        std::snprintf(text, sizeof text, "%02d:%02d", l.hour % 100, l.minute % 100);
        return text;
    }
    // A stamp that does not parse is cut by position: "2024-05-01 18:42:10" gives "18:42". One
    // under 16 characters cannot hold that range and is returned whole.
    return stamp.size() >= 16 ? stamp.substr(11, 5) : stamp;
}

} // namespace

const Configuration& GameConfiguration() {
    if (!g_configuration)
        throw std::logic_error("the balance record is not loaded yet");
    return *g_configuration;
}

void SetGameConfiguration(const Configuration* configuration) {
    g_configuration = configuration;
}

// Constructor and destructor are defined here because the unique_ptr members need the full
// DatabaseStore and SaveWriter types, which the header only declares.
DataManager::DataManager() = default;
DataManager::~DataManager() = default;

void DataManager::Awake() {
    // Must come before LoadDatabase, which dereferences the pointer. Throws when no balance record
    // has been set.
    configuration = &GameConfiguration();
    LoadDatabase();
}

void DataManager::LoadDatabase() {
    const Configuration& config = *configuration;
    // A function rather than a ready record, so no player number is drawn until a new game is
    // asked for.
    auto newGame = [&config] {
        return NewDatabase(config, RandomCenter::Instance().GetIntRange(10000, 20000), platform::NowText());
    };
    const platform::Services& services = platform::GetServices();
    platform::Prefs* prefs = services.prefs;
    if (!prefs) {
        platform::LogLine(platform::LogLevel::Error,
                          "DataManager: no preference store; starting a new game in memory");
        // On a first load the writer stays null after this return, so HandOver gives ticket 0 and
        // SaveNow returns false.
        database = newGame();
        return;
    }
    writer.reset(); // a second load first finishes what the first one handed over
    store = std::make_unique<DatabaseStore>(*prefs, config.general.dataName, services.backups);
    DatabaseStore::Loaded loaded = store->Load(newGame, platform::NowText(), services.prefsSetAside);
    database = std::move(loaded.database);
    switch (loaded.outcome) {
    case DatabaseStore::Outcome::Restored:
        loadNotice = "Your last save was damaged; the game was restored from " +
                     ClockTimeOf(loaded.restoredStamp) + ".";
        ++loadNoticeSerial;
        break;
    case DatabaseStore::Outcome::Damaged:
        loadNotice = "Your last save was damaged and no backup could be read; a new game has started.";
        ++loadNoticeSerial;
        break;
    case DatabaseStore::Outcome::Stored:
    case DatabaseStore::Outcome::NewGame:
        break;
    }
    // A store that cannot be written is said at once, not at the first save moment.
    NoteWrite(prefs->LastWriteError() == platform::PrefsError::None, prefs->LastWriteError());
    // Loading is done with the game thread's handle; from here on only the writer writes the save.
    writer = std::make_unique<SaveWriter>(*prefs, config.general.dataName, services.backups);
}

void DataManager::NoteStampAhead() {
    // Current() indexes without a check, so an empty list or an index out of range must leave
    // here. The negative test comes first because the cast would turn -1 into a huge number.
    if (database.restaurant.empty() || database.targetRestaurant < 0 ||
        static_cast<std::size_t>(database.targetRestaurant) >= database.restaurant.size())
        return;
    const std::string& stamp = database.Current().dateTime;
    // Compared by text, so repeated calls stay silent until the record carries a different stamp.
    if (stamp == loggedAheadStamp)
        return;
    loggedAheadStamp = stamp;
    const double now = platform::ActiveClock().UnixTime();
    // The timers count a stamp half a second or more ahead as ahead: at least a second, then.
    const double ahead = platform::ParseDateTime(stamp).value_or(now) - now;
    // A stamp 90.4 s ahead is logged as 90. One that does not parse was counted as now, and its 0
    // is raised to 1.
    platform::LogLine(platform::LogLevel::Warning,
                      "The save's time stamp " + stamp + " lies " +
                          std::to_string(std::max(1LL, std::llround(ahead))) +
                          " s ahead of the clock (the clock went back): no time away is counted, and "
                          "the next save stamps the time now");
}

void DataManager::SaveDatabase() {
    SaveNow();
}

bool DataManager::SaveNow() {
    const std::uint64_t ticket = HandOver();
    if (!ticket)
        return false;
    // Wait first, then take the report: lastSaved changes only in TakeWriterReport, so without
    // both steps the answer would describe an earlier write.
    writer->WaitFor(ticket);
    TakeWriterReport();
    return lastSaved;
}

void DataManager::SaveInBackground() {
    // The ticket is dropped; Update picks up the outcome in a later frame.
    HandOver();
}

void DataManager::WaitForSavesWritten() {
    if (!writer)
        return;
    writer->WaitForAll();
}

std::uint64_t DataManager::HandOver() {
    // Reset even when nothing can be handed over, so Update tries again after a full interval and
    // not on every frame. A save for another reason also restarts the interval.
    sinceSave = 0;
    // Once another save has taken this one's place, writing this record would undo it.
    if (!writer || replaced)
        return 0;
    StampNow();
    // With the default 30 and 600 seconds, about every twentieth periodic save carries a backup.
    // Any other save moment takes it if it comes first once the time is up.
    const bool backup = backupDue || sinceBackup >= backupSeconds;
    if (backup) {
        // Owed again if the writer reports that this one did not get its backup.
        backupDue = false;
        sinceBackup = 0;
    }
    // The companion texts are asked for in the same call that serialises the record, so both
    // describe the same moment of play.
    DatabaseStore::Companions texts;
    for (const auto& [key, text] : companions)
        texts.emplace_back(key, text());
    // The writer gets finished text, so play can go on changing the record while the disk works.
    return writer->Submit(DatabaseToJson(database), backup, std::move(texts));
}

void DataManager::SetCompanion(const std::string& key, std::function<std::string()> text) {
    if (text)
        companions[key] = std::move(text);
    else
        companions.erase(key);
}

std::uint64_t DataManager::SaveSoon() {
    const std::uint64_t ticket = HandOver();
    if (ticket && waitForPeriodicSaves) {
        writer->WaitFor(ticket);
        TakeWriterReport();
    }
    return ticket;
}

bool DataManager::IsDurable(std::uint64_t ticket) const {
    // Tickets are compared by order: ticket 7 is durable once the writer reports 7 or more. Ticket
    // 0 stands for a save that was not handed over and is never durable.
    return writer && ticket != 0 && writer->Durable() >= ticket;
}

void DataManager::StampNow() {
    if (!database.restaurant.empty() && database.targetRestaurant >= 0 &&
        static_cast<std::size_t>(database.targetRestaurant) < database.restaurant.size())
        database.Current().dateTime = platform::NowText();
    else
        platform::LogLine(platform::LogLevel::Warning,
                          "Saving a game without an active restaurant; no time stamp");
}

std::string DataManager::SaveForCopy() {
    // The outcome is ignored on purpose of the copy, but a save that is handed over also stamps
    // the record, so the text below carries that new stamp.
    SaveNow();
    return DatabaseToJson(database);
}

bool DataManager::ReplaceSave(const std::string& text, std::string* problem) {
    // Gives every refusal the same shape; problem may be null when the caller does not want the
    // reason.
    auto refuse = [problem](const std::string& why) {
        if (problem)
            *problem = why;
        return false;
    };
    std::string why;
    // The text is checked before anything else is touched, so a refused one leaves the store, the
    // writer and the record in play as they were.
    std::optional<Database> incoming = ReadOutsideSave(text, *configuration, &why);
    if (!incoming)
        return refuse(why);
    if (replaced)
        return refuse("another save has just replaced this game");
    if (!store || !writer)
        return refuse("there is no save store to put it in");
    // No save handed over before may land after the replacement; none is handed over after it.
    writer->WaitForAll();
    TakeWriterReport();
    const std::string now = platform::NowText();
    // The same now goes into the new save's stamp and to the store. The outgoing game is stamped
    // next, before it becomes the text kept as a backup.
    incoming->Current().dateTime = now;
    StampNow();
    const std::string current = DatabaseToJson(database);
    const DatabaseStore::Replaced done = store->Replace(DatabaseToJson(*incoming), now, &current);
    // Only a store error counts as a write problem. A refusal with error None leaves writeProblem
    // alone and is told through the problem text.
    if (!done.replaced) {
        if (done.error != platform::PrefsError::None)
            NoteWrite(false, done.error);
        platform::LogLine(platform::LogLevel::Error,
                          "DataManager: a save from outside is not taken: " + done.problem);
        return refuse(done.problem);
    }
    // From here HandOver returns 0, so the periodic, pause and quit saves of the old game cannot
    // overwrite the new one.
    replaced = true;
    NoteWrite(true, platform::PrefsError::None);
    return true;
}

void DataManager::TakeWriterReport() {
    // No report means no news: lastSaved and both problem states keep their values.
    std::optional<SaveWriter::Report> report = writer->TakeReport();
    if (!report)
        return;
    lastSaved = report->saved;
    if (report->backupAsked) {
        if (!report->backedUp)
            backupDue = true; // taken at the next save moment that can write
        // A backup that was not tried because its save failed says nothing new about backups.
        if (report->backedUp || report->saved)
            NoteBackup(report->backedUp, report->backupError);
    }
    NoteWrite(report->saved, report->error);
}

void DataManager::NoteBackup(bool backedUp, platform::PrefsError error) {
    // A failure that arrives without a cause becomes Other, since None would read as success.
    const platform::PrefsError now =
        backedUp ? platform::PrefsError::None
                 : (error == platform::PrefsError::None ? platform::PrefsError::Other : error);
    if (now == backupProblem)
        return;
    if (now == platform::PrefsError::None)
        platform::LogLine(platform::LogLevel::Plain, "DataManager: the backup is written again");
    else
        platform::LogLine(platform::LogLevel::Error, "DataManager: " + BackupProblemText(now));
    backupProblem = now;
}

void DataManager::NoteWrite(bool saved, platform::PrefsError error) {
    const platform::PrefsError now =
        saved ? platform::PrefsError::None
              : (error == platform::PrefsError::None ? platform::PrefsError::Other : error);
    // Only a change is logged: a disk that stays full gives one line, not one per save, while a
    // new cause gives another.
    if (now == writeProblem)
        return;
    if (now == platform::PrefsError::None)
        platform::LogLine(platform::LogLevel::Plain, "DataManager: the game is saved again");
    else
        platform::LogLine(platform::LogLevel::Error, "DataManager: " + WriteProblemText(now));
    writeProblem = now;
}

namespace {

// What the player can act on in a failed write, as the end of a sentence; empty when nothing.
const char* WriteCause(platform::PrefsError problem) {
    switch (problem) {
    case platform::PrefsError::ReadOnly:
        return ": the save file is read-only";
    case platform::PrefsError::Full:
        return ": the disk is full";
    case platform::PrefsError::Locked:
        return ": another program holds the save file";
    case platform::PrefsError::None:
    case platform::PrefsError::Other:
        break;
    }
    return "";
}

} // namespace

std::string DataManager::WriteProblemText(platform::PrefsError problem) {
    if (problem == platform::PrefsError::None)
        return {};
    const std::string why = WriteCause(problem);
    // A full disk gives "Your progress cannot be saved: the disk is full. The game keeps trying."
    // Other has no cause of its own and takes the general wording.
    return "Your progress cannot be saved" + (why.empty() ? ": the save file cannot be written" : why) +
           ". The game keeps trying.";
}

std::string DataManager::BackupProblemText(platform::PrefsError problem) {
    if (problem == platform::PrefsError::None)
        return {};
    return std::string("Your progress is saved, but its backup copy cannot be written") +
           WriteCause(problem) + ". The game keeps trying.";
}

std::string DataManager::SaveProblemText() const {
    // A failed save comes first, because the backup sentence states that progress is saved.
    if (writeProblem != platform::PrefsError::None)
        return WriteProblemText(writeProblem);
    return BackupProblemText(backupProblem);
}

void DataManager::Update(float) {
    if (writer)
        TakeWriterReport();
    // Counted on the frame's unscaled time, so a slowed or paused game still saves.
    const double dt = engine().clock().UnscaledDeltaTime();
    // Counted before the check below, so backups still come due for other save moments when the
    // periodic save is off.
    sinceBackup += dt;
    if (autoSaveSeconds <= 0)
        return;
    sinceSave += dt;
    if (sinceSave >= autoSaveSeconds) {
        // Neither branch resets sinceSave, because HandOver does so for both.
        if (waitForPeriodicSaves)
            SaveNow();
        else
            SaveInBackground();
    }
}

void DataManager::OnApplicationPause(bool paused) {
    if (paused)
        SaveDatabase();
}

void DataManager::OnApplicationQuit() {
    // Set before saving, so HandOver asks for a backup however recent the last one is.
    backupDue = true;
    SaveDatabase();
}
