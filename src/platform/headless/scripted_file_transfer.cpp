/*
 * Plays the player's part in file transfers from memory. Offer keeps the bytes and queues a
 * success, while Open parks its callback until Poll can pair it with the oldest queued pick or
 * cancel. Finished results gather in ready, and callbacks run only from Poll, after the asking
 * call has returned.
 */
#include "platform/bounded_file.h"
#include "platform/file_transfer.h"

namespace platform {

bool ScriptedFileTransfer::Offer(const std::string& name, const std::string& type, std::string bytes,
                                 Done done, std::string* /*error*/) {
    offered.push_back({name, type, std::move(bytes)});
    FileTransferResult r;
    r.outcome = FileTransferResult::Outcome::Done;
    r.name = name;
    r.where = "the test's files";
    ready.emplace_back(std::move(done), std::move(r));
    return true;
}

bool ScriptedFileTransfer::Open(const std::string& accept, std::size_t maxBytes, Done done,
                                std::string* /*error*/) {
    // Moved out before openDone is overwritten below, or the first asker would never hear back.
    if (openDone) {
        FileTransferResult cancelled;
        cancelled.outcome = FileTransferResult::Outcome::Cancelled;
        ready.emplace_back(std::move(openDone), std::move(cancelled));
    }
    openDone = std::move(done);
    openMax = maxBytes;
    lastAccept = accept;
    return true;
}

void ScriptedFileTransfer::QueuePick(std::string name, std::string bytes) {
    picks.push_back(Offered{std::move(name), "", std::move(bytes)});
}

void ScriptedFileTransfer::QueueCancel() {
    picks.emplace_back(std::nullopt);
}

void ScriptedFileTransfer::Poll() {
    // At most one answer is used per Poll, and answers queued while no chooser is open wait for
    // the next Open.
    if (openDone && !picks.empty()) {
        std::optional<Offered> pick = std::move(picks.front());
        picks.pop_front();
        FileTransferResult r;
        if (!pick) {
            r.outcome = FileTransferResult::Outcome::Cancelled;
        } else if (pick->bytes.size() > openMax) {
            // The outcome stays at its default, Failed. The bound is inclusive: with openMax 10,
            // 10 bytes are read and 11 fail.
            r.name = pick->name;
            r.error = "cannot read " + pick->name + ": " + TooLargeText(pick->bytes.size(), openMax);
        } else {
            r.outcome = FileTransferResult::Outcome::Done;
            r.name = std::move(pick->name);
            r.bytes = std::move(pick->bytes);
        }
        ready.emplace_back(std::move(openDone), std::move(r));
        // A moved-from std::function may still hold a target, so it is cleared for ChooserOpen to
        // read false.
        openDone = nullptr;
    }
    // A callback may ask again; what it asks is delivered at a later Poll.
    auto now = std::move(ready);
    ready.clear();
    for (auto& [done, result] : now)
        if (done)
            done(result);
}

} // namespace platform
