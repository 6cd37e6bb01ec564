#include "state/data_manager.h"

#include <cstdio>

#include "foundation/random_center.h"
#include "platform/datetime.h"
#include "platform/log.h"
#include "platform/services.h"
#include "state/database_json.h"
#include "state/database_store.h"

namespace {
const Configuration* g_configuration = nullptr;

// "HH:MM" of a stamp in local time, for telling the player which save they are back at.
std::string ClockTimeOf(const std::string& stamp) {
    if (std::optional<double> t = platform::ParseDateTime(stamp)) {
        const platform::LocalDateTime l = platform::ToLocal(*t);
        char text[8];
        std::snprintf(text, sizeof text, "%02d:%02d", l.hour % 100, l.minute % 100);
        return text;
    }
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

DataManager::DataManager() = default;
DataManager::~DataManager() = default;

void DataManager::Awake() {
    configuration = &GameConfiguration();
    LoadDatabase();
}

void DataManager::LoadDatabase() {
    const Configuration& config = *configuration;
    auto newGame = [&config] {
        return NewDatabase(config, RandomCenter::Instance().GetIntRange(10000, 20000), platform::NowText());
    };
    platform::Prefs* prefs = platform::GetServices().prefs;
    if (!prefs) {
        platform::LogLine(platform::LogLevel::Error,
                          "DataManager: no preference store; starting a new game in memory");
        database = newGame();
        return;
    }
    store = std::make_unique<DatabaseStore>(*prefs, config.general.dataName);
    DatabaseStore::Loaded loaded = store->Load(newGame, platform::NowText());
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
}

void DataManager::NoteStampAhead(long long seconds) {
    if (database.restaurant.empty() || database.targetRestaurant < 0 ||
        static_cast<std::size_t>(database.targetRestaurant) >= database.restaurant.size())
        return;
    const std::string& stamp = database.Current().dateTime;
    if (stamp == loggedAheadStamp)
        return;
    loggedAheadStamp = stamp;
    platform::LogLine(platform::LogLevel::Warning,
                      "The save's time stamp " + stamp + " lies " + std::to_string(seconds) +
                          " s ahead of the clock (the clock went back): no time away is counted, and "
                          "the next save stamps the time now");
}

void DataManager::SaveDatabase() {
    SaveNow();
}

bool DataManager::SaveNow() {
    sinceSave = 0;
    const bool backup = backupDue || sinceBackup >= backupSeconds;
    if (!store)
        return false;
    if (!database.restaurant.empty() && database.targetRestaurant >= 0 &&
        static_cast<std::size_t>(database.targetRestaurant) < database.restaurant.size())
        database.Current().dateTime = platform::NowText();
    else
        platform::LogLine(platform::LogLevel::Warning,
                          "Saving a game without an active restaurant; no time stamp");
    return WriteSave(DatabaseToJson(database), backup);
}

bool DataManager::WriteSave(const std::string& text, bool backup) {
    const DatabaseStore::Written written = store->Write(text, backup);
    if (written.backedUp) {
        backupDue = false;
        sinceBackup = 0;
    } else if (backup) {
        backupDue = true; // taken at the next save moment that can write
    }
    NoteWrite(written.saved, written.error);
    return written.saved;
}

void DataManager::NoteWrite(bool saved, platform::PrefsError error) {
    const platform::PrefsError now =
        saved ? platform::PrefsError::None
              : (error == platform::PrefsError::None ? platform::PrefsError::Other : error);
    if (now == writeProblem)
        return;
    if (now == platform::PrefsError::None)
        platform::LogLine(platform::LogLevel::Plain, "DataManager: the game is saved again");
    else
        platform::LogLine(platform::LogLevel::Error, "DataManager: " + WriteProblemText(now));
    writeProblem = now;
}

std::string DataManager::WriteProblemText(platform::PrefsError problem) {
    switch (problem) {
    case platform::PrefsError::None:
        return {};
    case platform::PrefsError::ReadOnly:
        return "Your progress cannot be saved: the save file is read-only. The game keeps trying.";
    case platform::PrefsError::Full:
        return "Your progress cannot be saved: the disk is full. The game keeps trying.";
    case platform::PrefsError::Locked:
        return "Your progress cannot be saved: another program holds the save file. The game keeps "
               "trying.";
    case platform::PrefsError::Other:
        break;
    }
    return "Your progress cannot be saved: the save file cannot be written. The game keeps trying.";
}

void DataManager::Update(float) {
    // Counted on the frame's unscaled time, so a slowed or paused game still saves.
    const double dt = engine().clock().UnscaledDeltaTime();
    sinceBackup += dt;
    if (autoSaveSeconds <= 0)
        return;
    sinceSave += dt;
    if (sinceSave >= autoSaveSeconds)
        SaveDatabase();
}

void DataManager::OnApplicationPause(bool paused) {
    if (paused)
        SaveDatabase();
}

void DataManager::OnApplicationQuit() {
    backupDue = true;
    SaveDatabase();
}
