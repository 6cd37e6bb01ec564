#pragma once
// Holds the one live save record for the whole run. It loads (or creates) the record when its
// object is created at scene start, and writes it when the app goes to the background, when it
// quits, and every few seconds of play so a killed process loses little. Every tenth minute of
// play and every quit also leave a backup, which a damaged save is restored from.
//
// The record is turned into text on the game thread and written by a SaveWriter on a thread of
// its own. The periodic save does not wait for the disk; the pause, the quit and the save after a
// purchase do, so what they saved is on disk when they return.
//
// A write that fails is never only a log line: WriteProblem() says why until a later save goes
// through, BackupProblem() likewise for a backup that failed while its save went through, and
// the screens show them to the player (see shell/save_notice.h).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "foundation/singleton.h"
#include "platform/prefs.h"
#include "state/configuration.h"
#include "state/database.h"

class DatabaseStore;
class SaveWriter;

class DataManager : public Singleton<DataManager> {
public:
    DataManager();
    ~DataManager() override;

    Database database;
    const Configuration* configuration = nullptr;

    void LoadDatabase();
    // A save moment: the same as SaveNow, for the callers that do not look at the outcome.
    void SaveDatabase();
    // Stamps the record with the time now, hands it to the writer and waits for the write; true
    // when it is in the store. The pause, the quit and a credited purchase save this way.
    bool SaveNow();
    // The periodic save: stamps the record and hands it to the writer, without waiting. How the
    // write went is taken in at a later frame (WriteProblem, BackupProblem).
    void SaveInBackground();
    // Waits until every save handed to the writer so far is written (or has failed). For a caller
    // that reads the save's keys back, or writes them by another road, right after a save moment.
    // How the writes went shows from the next frame on, as after any periodic save.
    void WaitForSavesWritten();

    // Texts written in the same store transaction as every save from now on (the purchase
    // ledger): text() is asked on the game thread each time a save is handed over. One per key;
    // an empty function removes it.
    void SetCompanion(const std::string& key, std::function<std::string()> text);
    // A save moment for a change that must reach the disk soon (a credited purchase): handed over
    // at once, without waiting for the disk (on a virtual clock it waits, as every save there
    // does). The ticket to ask IsDurable about; 0 when there is no store to write to.
    std::uint64_t SaveSoon();
    // True once the save with this ticket, or a later one, is in the store with its companions.
    bool IsDurable(std::uint64_t ticket) const;

    // A save moment that also hands back the save's text, for copying it out: the game as it is
    // now, even when the store cannot take it.
    std::string SaveForCopy();
    // Makes a save from outside (a pasted text) the game's save: it must pass ReadOutsideSave
    // (read as a stored save does, at most 4 MiB, only balances and levels the game can reach); the game as
    // it is now is kept as a backup and the new save, stamped now (the time until now was played in the game
    // it replaces, not spent away), is written once every save handed to the writer is. True when it is in
    // the store; the record in play stays as it was and this manager writes nothing more, so the caller
    // builds the game anew over the store. False, with *problem naming what is wrong, when the text is
    // refused or cannot be stored; then nothing is replaced.
    bool ReplaceSave(const std::string& text, std::string* problem);
    // True once ReplaceSave has put another save in the store.
    bool Replaced() const { return replaced; }

    // Seconds of play between saves; 0 turns the periodic save off.
    static inline double autoSaveSeconds = 30.0;
    // Seconds of play between two backups; a quit always takes one.
    static inline double backupSeconds = 600.0;
    // Makes the periodic save wait for its write too. For a run on a virtual clock (the headless
    // game): no play time passes there while the disk works, so only a save that waits lands at
    // the same moment of play in every run, and what a script sees after it is always the same.
    static inline bool waitForPeriodicSaves = false;

    // What loading had to tell the player (the save was damaged and restored, or lost); empty
    // when nothing. LoadNoticeSerial changes with each notice, so a screen shows it once.
    const std::string& LoadNotice() const { return loadNotice; }
    int LoadNoticeSerial() const { return loadNoticeSerial; }

    // Why saves fail now; None while they go through (or before the first save moment).
    platform::PrefsError WriteProblem() const { return writeProblem; }
    // The sentence for the player while WriteProblem() is not None.
    static std::string WriteProblemText(platform::PrefsError problem);
    // Why the last backup failed while its save went through; None once one goes through again.
    // The save itself is safe, but a damaged save would have nothing to come back from.
    platform::PrefsError BackupProblem() const { return backupProblem; }
    static std::string BackupProblemText(platform::PrefsError problem);
    // What the save notice shows for as long as something is wrong; empty while all is well.
    std::string SaveProblemText() const;

    // The save's stamp lies ahead of the clock (the clock was set back, or the save came from a
    // faster clock): no time away is counted, and the next save moment stamps the time now, so
    // offline pay starts again from there. Logged once for a stamp, however many timers ask, with
    // how far ahead it lies measured from the stamp itself (the timers' own figure stops at what
    // an int holds, some 68 years).
    void NoteStampAhead();

    void Awake() override;
    void Update(float dt) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    // Stamps and serialises the record and hands it to the writer (with a backup when one is due).
    // The only road to the store after loading.
    std::uint64_t HandOver();
    // Takes in what the writer reports.
    void TakeWriterReport();
    void NoteWrite(bool saved, platform::PrefsError error);
    void NoteBackup(bool backedUp, platform::PrefsError error);
    // Sets the active restaurant's dateTime to now (a record without one is logged).
    void StampNow();

    std::map<std::string, std::function<std::string()>> companions;
    std::unique_ptr<DatabaseStore> store; // loading, on the game thread's handle
    std::unique_ptr<SaveWriter> writer;
    bool lastSaved = false; // how the last write the writer reported went
    double sinceSave = 0;
    double sinceBackup = 0;
    bool backupDue = false;
    std::string loadNotice;
    int loadNoticeSerial = 0;
    std::string loggedAheadStamp;
    platform::PrefsError writeProblem = platform::PrefsError::None;
    platform::PrefsError backupProblem = platform::PrefsError::None;
    bool replaced = false; // another save took this one's place: nothing more is written
};

// The balance record of this run, loaded by the app before the game scene is built.
const Configuration& GameConfiguration();
void SetGameConfiguration(const Configuration* configuration);
