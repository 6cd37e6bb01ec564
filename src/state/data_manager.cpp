#include "state/data_manager.h"

#include "foundation/random_center.h"
#include "platform/datetime.h"
#include "platform/log.h"
#include "platform/services.h"
#include "state/database_store.h"

namespace {
const Configuration* g_configuration = nullptr;
} // namespace

const Configuration& GameConfiguration() {
    if (!g_configuration)
        throw std::logic_error("the balance record is not loaded yet");
    return *g_configuration;
}

void SetGameConfiguration(const Configuration* configuration) {
    g_configuration = configuration;
}

void DataManager::Awake() {
    configuration = &GameConfiguration();
    LoadDatabase();
}

void DataManager::LoadDatabase() {
    platform::Prefs* prefs = platform::GetServices().prefs;
    if (!prefs) {
        platform::LogLine(platform::LogLevel::Error,
                          "DataManager: no preference store; starting a new game in memory");
        database = NewDatabase(*configuration, RandomCenter::Instance().GetIntRange(10000, 20000),
                               platform::NowText());
        return;
    }
    DatabaseStore store(*prefs, configuration->general.dataName);
    const Configuration& config = *configuration;
    database = store.Load(
        [&config] {
            return NewDatabase(config, RandomCenter::Instance().GetIntRange(10000, 20000),
                               platform::NowText());
        },
        platform::NowText());
}

void DataManager::SaveDatabase() {
    sinceSave = 0;
    platform::Prefs* prefs = platform::GetServices().prefs;
    if (!prefs)
        return;
    DatabaseStore store(*prefs, configuration->general.dataName);
    store.Save(database, platform::NowText());
}

void DataManager::Update(float) {
    // Counted on the frame's unscaled time, so a slowed or paused game still saves.
    if (autoSaveSeconds <= 0)
        return;
    sinceSave += engine().clock().UnscaledDeltaTime();
    if (sinceSave >= autoSaveSeconds)
        SaveDatabase();
}

void DataManager::OnApplicationPause(bool paused) {
    if (paused)
        SaveDatabase();
}

void DataManager::OnApplicationQuit() {
    SaveDatabase();
}
