#pragma once
// Writes the saved game on a thread of its own, over a store connection of its own, so the game
// thread never waits for the disk (an fsync takes from under a millisecond to tens of them, and a
// file held by another program up to the store's busy timeout). The game thread hands over the
// save as text and goes on; what each write came to is reported back and taken in by the game
// thread when it looks, once a frame.
//
// Only the newest save matters: one handed over while an older one still waits for its turn takes
// that one's place (and its backup, when the older one asked for one). A save that must be on disk
// before the caller goes on (the pause, the quit, a credited purchase) waits for its ticket.
//
// A store that cannot be opened a second time is written on the caller's thread as each save is
// handed over: slower, but nothing is lost and the reports read the same.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/prefs.h"
#include "state/database_store.h"

class SaveWriter {
public:
    using Ticket = std::uint64_t;

    // What the writes finished since the last report came to.
    struct Report {
        Ticket ticket = 0; // the newest save written (or failed)
        bool saved = false;
        platform::PrefsError error = platform::PrefsError::None;
        // Some save since the last report asked for a backup; the last of them got one, or
        // backupError says why not (None when its save failed, so no backup was tried).
        bool backupAsked = false;
        bool backedUp = false;
        platform::PrefsError backupError = platform::PrefsError::None;
    };

    // Writes under key in the store prefs is a handle on, and the backups into backups (prefs
    // itself when none is given), each through a handle of its own when the stores give one. Both
    // outlive the writer.
    SaveWriter(platform::Prefs& prefs, std::string key, platform::Prefs* backups = nullptr);
    // Writes what is still waiting, then ends the thread.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Hands over a save; with backup, it also goes into a backup slot once it is stored. The
    // companions are written in the same transaction as the save; a save that takes the place of
    // one still waiting carries that one's companions too (the newer text of a key wins). Returns
    // at once (unless there is no thread of its own).
    Ticket Submit(std::string text, bool backup, DatabaseStore::Companions companions = {});
    // The newest ticket whose save (with its companions) is in the store; 0 before the first.
    // A save that failed never counts, however many tickets came after it. Lock-free.
    Ticket Durable() const { return durable.load(std::memory_order_acquire); }
    // Blocks until the save with this ticket, or a later one that took its place, is written or
    // has failed. The pause and the quit rely on this: the write is on disk when it returns.
    void WaitFor(Ticket ticket);
    // WaitFor the last save handed over.
    void WaitForAll();
    // What has finished since the last call; empty when nothing has. Cheap enough for every
    // frame: a look at a flag, no lock, while nothing is new.
    std::optional<Report> TakeReport();

    // Whether writes run on the writer's own thread.
    bool Threaded() const { return thread.joinable(); }
    // Writes begun so far; a save that was replaced before its turn is not among them.
    std::uint64_t WritesMade() const { return writesMade.load(); }

private:
    struct Handles;
    SaveWriter(Handles handles, platform::Prefs& prefs, std::string key, platform::Prefs* backups);

    struct Job {
        std::string text;
        bool backup = false;
        Ticket ticket = 0;
        DatabaseStore::Companions companions;
    };
    void Run();
    // The write itself, with no lock held; also the road of a writer without a thread.
    DatabaseStore::Written Write(const Job& job);
    // Folds a finished write into the waiting report; called with the lock held.
    void Finished(const Job& job, const DatabaseStore::Written& written);

    std::unique_ptr<platform::Prefs> own;        // the writer's connection, when the store gave one
    std::unique_ptr<platform::Prefs> ownBackups; // and to the backup store, when that is another
    DatabaseStore store;                         // over own, or the caller's handles without one

    std::mutex mutex;
    std::condition_variable wake; // a job or the stop for the writer
    std::condition_variable done; // a finished write for the waiters
    std::optional<Job> queued;
    Ticket handedOver = 0; // the last ticket given out
    Ticket finished = 0;   // the last ticket written or failed
    bool stopping = false;
    Report report;
    std::atomic<bool> reportReady{false};
    std::atomic<std::uint64_t> writesMade{0};
    std::atomic<Ticket> durable{0};
    std::thread thread;
};
