#include "state/save_writer.h"

#include <algorithm>
#include <exception>

#include "platform/log.h"

namespace {

std::unique_ptr<platform::Prefs> OwnHandle(platform::Prefs& prefs) {
    std::unique_ptr<platform::Prefs> own = prefs.OpenAnother();
    if (!own)
        platform::LogLine(platform::LogLevel::Warning,
                          "SaveWriter: the store has no second connection; saves are written on the "
                          "game thread");
    return own;
}

} // namespace

// The writer's own handles on both stores, or none: its thread must never share the game
// thread's.
struct SaveWriter::Handles {
    std::unique_ptr<platform::Prefs> save;
    std::unique_ptr<platform::Prefs> backups;

    Handles(platform::Prefs& prefs, platform::Prefs* backupStore) : save(OwnHandle(prefs)) {
        if (save && backupStore && backupStore != &prefs) {
            backups = OwnHandle(*backupStore);
            if (!backups)
                save.reset();
        }
    }
};

SaveWriter::SaveWriter(platform::Prefs& prefs, std::string key, platform::Prefs* backups)
    : SaveWriter(Handles(prefs, backups), prefs, std::move(key), backups) {}

SaveWriter::SaveWriter(Handles handles, platform::Prefs& prefs, std::string key, platform::Prefs* backups)
    : own(std::move(handles.save)), ownBackups(std::move(handles.backups)),
      store(own ? *own : prefs, std::move(key), own ? (ownBackups ? ownBackups.get() : nullptr) : backups) {
    if (own)
        thread = std::thread([this] { Run(); });
}

SaveWriter::~SaveWriter() {
    if (!thread.joinable())
        return;
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

SaveWriter::Ticket SaveWriter::Submit(std::string text, bool backup, DatabaseStore::Companions companions) {
    if (!Threaded()) {
        Job job{std::move(text), backup, ++handedOver, std::move(companions)};
        const DatabaseStore::Written written = Write(job);
        std::lock_guard lock(mutex);
        Finished(job, written);
        return job.ticket;
    }
    Ticket ticket = 0;
    bool replaced = false;
    {
        std::lock_guard lock(mutex);
        ticket = ++handedOver;
        replaced = queued.has_value();
        if (replaced) {
            // Not begun yet: the newer save says all the older one did, and a backup the older one
            // asked for is still owed.
            queued->text.swap(text); // the older text is freed after the lock, below
            queued->backup = queued->backup || backup;
            queued->ticket = ticket;
            for (auto& companion : companions) {
                auto same = std::find_if(queued->companions.begin(), queued->companions.end(),
                                         [&](const auto& c) { return c.first == companion.first; });
                if (same != queued->companions.end())
                    same->second = std::move(companion.second);
                else
                    queued->companions.push_back(std::move(companion));
            }
        } else {
            queued = Job{std::move(text), backup, ticket, std::move(companions)};
        }
    }
    // A save waiting its turn means the writer is busy with the one before, and finds it when done.
    if (!replaced)
        wake.notify_one();
    return ticket;
}

void SaveWriter::WaitFor(Ticket ticket) {
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return finished >= ticket; });
}

void SaveWriter::WaitForAll() {
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return finished >= handedOver; });
}

std::optional<SaveWriter::Report> SaveWriter::TakeReport() {
    if (!reportReady.load(std::memory_order_acquire))
        return std::nullopt;
    std::lock_guard lock(mutex);
    reportReady.store(false, std::memory_order_relaxed);
    Report taken = report;
    report = Report{};
    return taken;
}

void SaveWriter::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return queued.has_value() || stopping; });
        if (!queued)
            return; // stopping, and every save handed over is written
        Job job = std::move(*queued);
        queued.reset();
        lock.unlock();
        const DatabaseStore::Written written = Write(job);
        lock.lock();
        Finished(job, written);
        done.notify_all();
    }
}

DatabaseStore::Written SaveWriter::Write(const Job& job) {
    ++writesMade;
    try {
        return store.Write(job.text, job.backup, job.companions);
    } catch (const std::exception& e) {
        // Nothing may escape the writer's thread; the save counts as failed and is tried again at
        // the next save moment.
        platform::LogLine(platform::LogLevel::Error,
                          std::string("SaveWriter: the save could not be written: ") + e.what());
        DatabaseStore::Written failed;
        failed.error = platform::PrefsError::Other;
        return failed;
    }
}

void SaveWriter::Finished(const Job& job, const DatabaseStore::Written& written) {
    finished = job.ticket;
    if (written.saved)
        durable.store(job.ticket, std::memory_order_release);
    report.ticket = job.ticket;
    report.saved = written.saved;
    report.error = written.error;
    if (job.backup) {
        report.backupAsked = true;
        report.backedUp = written.backedUp;
        report.backupError = written.backupError;
    }
    reportReady.store(true, std::memory_order_release);
}
