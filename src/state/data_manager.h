#pragma once
// Holds the one live save record for the whole run. It loads (or creates) the record when its
// object is created at scene start, and writes it when the app goes to the background, when it
// quits, and every few seconds of play so a killed process loses little.
#include "foundation/singleton.h"
#include "state/configuration.h"
#include "state/database.h"

class DataManager : public Singleton<DataManager> {
public:
    Database database;
    const Configuration* configuration = nullptr;

    void LoadDatabase();
    void SaveDatabase();

    // Seconds of play between saves; 0 turns the periodic save off.
    static inline double autoSaveSeconds = 30.0;

    void Awake() override;
    void Update(float dt) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    double sinceSave = 0;
};

// The balance record of this run, loaded by the app before the game scene is built.
const Configuration& GameConfiguration();
void SetGameConfiguration(const Configuration* configuration);
