#pragma once
// Files the player carries in and out of the game: the save handed over as a file to keep, and a
// file the player picks to open. Both may take the player's time (a chooser stays open as long as
// the player likes) and the browser's or the disk's, so neither answers at once: each completes
// later, by its callback, on the game thread from Poll() (the frame loop calls it), exactly once
// for every request that was taken.
//
// Implementations: the desktop's (MakeDesktopFileTransfer, desktop_file_transfer.cpp): a file
// written into a folder of the player's (their downloads) and a file picked in the desktop's own
// chooser; the browser's (src/platform/web/browser_file_transfer.cpp): a download and the page's
// file chooser; and a scripted one for tests (src/platform/headless, ScriptedFileTransfer).
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct FileTransferResult {
    enum class Outcome {
        Done,      // the file is kept (offer) or was read (open)
        Cancelled, // the player closed the chooser without a file
        Failed,    // error says why, in words for the player
    };
    Outcome outcome = Outcome::Failed;
    std::string name;  // the file's own name (its folder left out)
    std::string where; // an offer: the folder the file went to, in words for the player ("your downloads")
    std::string bytes; // an open: the file's bytes as they are
    std::string error;

    bool ok() const { return outcome == Outcome::Done; }
};

class FileTransfer {
public:
    using Done = std::function<void(const FileTransferResult&)>;
    virtual ~FileTransfer() = default;

    // Hands bytes over as a file named name (no folder in it), of the given media type, for the
    // player to keep. True when the request is taken: done follows once. False, with the reason
    // in *error (when given), when this game cannot hand files over; done is then never called.
    [[nodiscard]] virtual bool Offer(const std::string& name, const std::string& type, std::string bytes,
                                     Done done, std::string* error = nullptr) = 0;
    // Asks the player for a file to open: accept names what the chooser offers (".json,text/plain";
    // a chooser may offer more), maxBytes is the most that is read: a larger file fails before a byte
    // of it is read, with the words the desktop's bounded read says it in. It must be asked from the
    // player's tap (a browser opens a chooser for nothing else). True when the request is taken: done
    // follows once; a second ask while one is open ends the first as Cancelled. False, with the
    // reason, when this game has no way to pick a file; done is then never called.
    [[nodiscard]] virtual bool Open(const std::string& accept, std::size_t maxBytes, Done done,
                                    std::string* error = nullptr) = 0;
    // Delivers what has completed since the last call.
    virtual void Poll() = 0;
};

// The desktop's (kt_platform; not in the browser build). An offered file goes into folder, under
// its name or, when one of that name is there, "name (2)", "name (3)"... before its extension,
// never over a file that is there. Open runs chooser (an argument vector, the first a program
// looked up on PATH; never a shell) and reads the path it prints on its standard output; an exit
// with nothing printed is a cancel. With an empty chooser, Open says the desktop has no file
// chooser. Both work on a thread of their own; with waitInPoll, Poll waits for that work first
// (a run on a virtual clock, where no play time passes while the disk works, so what a script
// sees after a transfer is the same in every run).
std::unique_ptr<FileTransfer> MakeDesktopFileTransfer(std::string folder, std::vector<std::string> chooser,
                                                      bool waitInPoll = false);
// The first file chooser this desktop has (zenity, then kdialog), as an argument vector for
// MakeDesktopFileTransfer; empty when it has none.
std::vector<std::string> FindDesktopFileChooser();
// Where a desktop player keeps downloaded files: the XDG download folder when it exists, else
// ~/Downloads when it exists, else fallback.
std::string DesktopDownloadFolder(const std::string& fallback);

// A file transfer of this process only (kt_platform_headless), for tests and headless runs: what
// is offered is kept, and each Open takes the next answer the test queued (none queued: it stays
// open until one is).
class ScriptedFileTransfer final : public FileTransfer {
public:
    struct Offered {
        std::string name;
        std::string type;
        std::string bytes;
    };

    [[nodiscard]] bool Offer(const std::string& name, const std::string& type, std::string bytes, Done done,
                             std::string* error = nullptr) override;
    [[nodiscard]] bool Open(const std::string& accept, std::size_t maxBytes, Done done,
                            std::string* error = nullptr) override;
    void Poll() override;

    // The player picks a file of that name and these bytes (larger than the ask's bound: it fails
    // as the desktop's does), or closes the chooser.
    void QueuePick(std::string name, std::string bytes);
    void QueueCancel();

    const std::vector<Offered>& OfferedFiles() const { return offered; }
    // Whether a chooser is open now, and what its last ask accepted.
    bool ChooserOpen() const { return static_cast<bool>(openDone); }
    const std::string& LastAccept() const { return lastAccept; }

private:
    std::vector<Offered> offered;
    std::deque<std::optional<Offered>> picks; // empty optional: a cancel
    std::vector<std::pair<Done, FileTransferResult>> ready;
    Done openDone;
    std::size_t openMax = 0;
    std::string lastAccept;
};

} // namespace platform
