#pragma once
// Holds the one live save record for the whole run. It loads (or creates) the record when its
// object is created at scene start, and writes it when the app goes to the background, when it
// quits, and every few seconds of play so a killed process loses little. Every tenth minute of
// play and every quit also leave a backup, which a damaged save is restored from.
//
// A write that fails is never only a log line: WriteProblem() says why until a later save goes
// through, and the screens show it to the player (see shell/save_notice.h).
#include <memory>
#include <string>

#include "foundation/singleton.h"
#include "platform/prefs.h"
#include "state/configuration.h"
#include "state/database.h"

class DatabaseStore;

class DataManager : public Singleton<DataManager> {
public:
    DataManager();
    ~DataManager() override;

    Database database;
    const Configuration* configuration = nullptr;

    void LoadDatabase();
    // A save moment: the same as SaveNow, for the callers that do not look at the outcome.
    void SaveDatabase();
    // Stamps the record with the time now and writes it; true when it is in the store. Every save
    // moment (pause, quit, the periodic save, a credited purchase) comes through here, and the
    // writing itself through WriteSave, so the two halves can be moved apart.
    bool SaveNow();

    // Seconds of play between saves; 0 turns the periodic save off.
    static inline double autoSaveSeconds = 30.0;
    // Seconds of play between two backups; a quit always takes one.
    static inline double backupSeconds = 600.0;

    // What loading had to tell the player (the save was damaged and restored, or lost); empty
    // when nothing. LoadNoticeSerial changes with each notice, so a screen shows it once.
    const std::string& LoadNotice() const { return loadNotice; }
    int LoadNoticeSerial() const { return loadNoticeSerial; }

    // Why saves fail now; None while they go through (or before the first save moment).
    platform::PrefsError WriteProblem() const { return writeProblem; }
    // The sentence for the player while WriteProblem() is not None.
    static std::string WriteProblemText(platform::PrefsError problem);

    // The save's stamp lies `seconds` ahead of the clock (the clock was set back, or the save came
    // from a faster clock): no time away is counted, and the next save moment stamps the time now,
    // so offline pay starts again from there. Logged once for a stamp, however many timers ask.
    void NoteStampAhead(long long seconds);

    void Awake() override;
    void Update(float dt) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    // Writes a serialised save (and, when asked, a backup of it) and notes how it went. The only
    // place that touches the store after loading.
    bool WriteSave(const std::string& text, bool backup);
    void NoteWrite(bool saved, platform::PrefsError error);

    std::unique_ptr<DatabaseStore> store;
    double sinceSave = 0;
    double sinceBackup = 0;
    bool backupDue = false;
    std::string loadNotice;
    int loadNoticeSerial = 0;
    std::string loggedAheadStamp;
    platform::PrefsError writeProblem = platform::PrefsError::None;
};

// The balance record of this run, loaded by the app before the game scene is built.
const Configuration& GameConfiguration();
void SetGameConfiguration(const Configuration* configuration);
