// The desktop's file transfer: a file offered to the player is written into their downloads
// folder, and a file to open is picked in the desktop's own chooser (a program of its own, so the
// game's window keeps drawing while the player looks). Both run on a thread of their own; what
// they find waits for Poll on the game thread.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "platform/bounded_file.h"
#include "platform/file_transfer.h"
#include "platform/log.h"
#include "platform/program_path.h"

extern char** environ;

namespace platform {

namespace {

// How long the chosen file may take to read; a real save is read in well under a millisecond.
constexpr int kReadDeadlineMs = 5000;

// stat follows symbolic links, so a link to a folder counts as one. An empty or missing path does
// not.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// name with " (n)" before its extension: "save.json" -> "save (2).json".
std::string Numbered(const std::string& name, int n) {
    if (n == 1)
        return name;
    const std::size_t dot = name.rfind('.');
    // A leading dot does not start an extension, so ".save" becomes ".save (2)". Only the last dot
    // counts: "a.tar.gz" becomes "a.tar (2).gz".
    const std::size_t cut = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, cut) + " (" + std::to_string(n) + ")" + name.substr(cut);
}

// Each accepted request gets an id from Park, which stores its callback in waiting. The worker
// thread does the job and calls Finish, which moves the callback with its result to finished, and
// Poll joins the thread and runs the callback. Workers and game thread meet only in the members
// guarded by the mutex, and callbacks run only inside Poll.
class DesktopFileTransfer final : public FileTransfer {
public:
    DesktopFileTransfer(std::string folder, std::vector<std::string> chooser, bool waitInPoll)
        : folder(std::move(folder)), chooser(std::move(chooser)), waitInPoll(waitInPoll) {
        // Write joins folder and name with a slash of its own, so "/home/a//" is kept as
        // "/home/a". A lone "/" stays. The members need this-> because the parameters of the same
        // name have been moved from.
        while (this->folder.size() > 1 && this->folder.back() == '/')
            this->folder.pop_back();
    }

    // Setting closing stops a chooser that has not started, and the signal ends one that has;
    // otherwise join would wait for the player to answer. The lock is released before joining
    // because the workers need it in Choose and Finish. Callbacks that Poll has not run by now are
    // dropped uncalled.
    ~DesktopFileTransfer() override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            closing = true;
            if (chooserPid > 0)
                ::kill(chooserPid, SIGTERM);
        }
        for (auto& [id, t] : threads)
            t.join();
    }

    // True means only that the write was started; a failure on disk arrives later in the
    // callback's result. When it returns false, done is never called and error, if given, says
    // why.
    bool Offer(const std::string& name, const std::string& type, std::string bytes, Done done,
               std::string* error) override {
        (void)type;
        // A slash would lead out of the downloads folder, and "." and ".." name folders.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
            if (error)
                *error = "a file cannot be named \"" + name + "\"";
            return false;
        }
        const std::string into = folder;
        // The callback must be parked before the thread starts, or a quick worker would reach
        // Finish, find no entry and lose its result.
        const std::uint64_t id = Park(std::move(done));
        threads.emplace(id, std::thread([this, id, into, name, bytes = std::move(bytes)] {
                            Finish(id, Write(into, name, bytes));
                        }));
        return true;
    }

    bool Open(const std::string& accept, std::size_t maxBytes, Done done, std::string* error) override {
        (void)accept; // the chooser's own filter offers saves first
        if (chooser.empty()) {
            if (error)
                *error =
                    "this desktop has no file chooser (zenity or kdialog); kitchen-tower --import-save FILE "
                    "takes a save from a file";
            return false;
        }
        std::uint64_t serial = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The chooser asked before this one ends: it reads as a cancel when it exits (or, not
            // started yet, it never starts).
            serial = ++openSerial;
            // Zero stands for no running chooser and must not reach kill, which would then signal
            // the game's whole process group.
            if (chooserPid > 0)
                ::kill(chooserPid, SIGTERM);
        }
        const std::uint64_t id = Park(std::move(done));
        threads.emplace(id,
                        std::thread([this, id, maxBytes, serial] { Finish(id, Choose(maxBytes, serial)); }));
        return true;
    }

    // With waitInPoll set, this blocks until all workers started so far are done, a chooser still
    // on screen included, and then delivers their results in the same call.
    void Poll() override {
        if (waitInPoll) {
            for (auto& [id, t] : threads)
                t.join();
            threads.clear();
        }
        std::vector<Finished> now;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Taking the list out under the lock lets the callbacks run without it. A callback may
            // therefore call Offer or Open, which lock the same mutex; what it starts is delivered
            // by a later Poll.
            now.swap(finished);
        }
        for (Finished& f : now) {
            // Its work is done; the thread only has to return.
            if (auto it = threads.find(f.id); it != threads.end()) {
                it->second.join();
                threads.erase(it);
            }
            if (f.done)
                f.done(f.result);
        }
    }

private:
    std::uint64_t Park(Done done) {
        std::lock_guard<std::mutex> lock(mutex);
        const std::uint64_t id = nextId++;
        waiting.emplace(id, std::move(done));
        return id;
    }

    // Runs on the worker as its last step. Results queue in the order the work ends, which need
    // not be the order of the requests.
    void Finish(std::uint64_t id, FileTransferResult result) {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = waiting.find(id);
        if (it == waiting.end())
            return;
        finished.push_back({id, std::move(it->second), std::move(result)});
        waiting.erase(it);
    }

    // Runs on a worker and touches no members, so it needs no lock. On failure, error holds the
    // reason and outcome keeps its initial value.
    static FileTransferResult Write(const std::string& into, const std::string& name,
                                    const std::string& bytes) {
        FileTransferResult r;
        r.name = name;
        // Never over a file the player has: the first free "name (n)" is taken, made by this open.
        int fd = -1;
        std::string path;
        for (int n = 1; n <= 1000 && fd < 0; ++n) {
            path = into + "/" + Numbered(name, n);
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            // Only a name already taken is worth another number; a missing folder or a lack of
            // permission would fail for each of them. If all 1000 names are taken, the error below
            // reports the last one tried.
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0) {
            r.error = "cannot write " + path + ": " + std::strerror(errno);
            LogLine(LogLevel::Error, "file transfer: " + r.error);
            return r;
        }
        std::size_t done = 0;
        int writeErrno = 0;
        // write may take fewer bytes than it is given, so the loop continues from where it
        // stopped.
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // A write of zero bytes sets no errno, so it is reported as an I/O error instead
                // of being tried forever.
                writeErrno = n < 0 ? errno : EIO;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        // Some file systems report a failed write only on close, so this counts as a failure too.
        // An earlier error is kept, being the first cause.
        if (::close(fd) != 0 && writeErrno == 0)
            writeErrno = errno;
        if (writeErrno != 0) {
            ::unlink(path.c_str()); // no half a save left behind to be opened later
            r.error = "cannot write " + path + ": " + std::strerror(writeErrno);
            LogLine(LogLevel::Error, "file transfer: " + r.error);
            return r;
        }
        r.outcome = FileTransferResult::Outcome::Done;
        // The name really used, which may differ from the one asked for: "/d/save (2).json" in
        // "/d" gives "save (2).json".
        r.name = path.substr(into.size() + 1);
        r.where = into;
        LogLine(LogLevel::Plain,
                "file transfer: " + std::to_string(bytes.size()) + " bytes written to " + path);
        return r;
    }

    // Runs on a worker: starts the chooser, reads the path it prints, waits for it to exit and
    // then reads that file. It blocks for as long as the player takes to choose.
    FileTransferResult Choose(std::size_t maxBytes, std::uint64_t serial) {
        FileTransferResult r;
        int out[2];
        // Close-on-exec keeps both pipe ends out of other programs the game starts; one holding
        // the write end would keep the read loop below from ending. The chooser gets its end
        // through the dup2 action, whose copy stays open.
        if (::pipe2(out, O_CLOEXEC) != 0) {
            r.error = std::string("the file chooser could not be started: ") + std::strerror(errno);
            return r;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<char*> argv;
        // argv needs writable character pointers, so they point into this copy, which must live
        // until the spawn call returns.
        std::vector<std::string> args = chooser;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        int rc = 0;
        {
            // Starting the chooser and recording its pid happen under one lock. Otherwise Open or
            // the destructor could look in between, see no pid and leave the chooser running.
            std::lock_guard<std::mutex> lock(mutex);
            // If a second Open raises openSerial to 2 before the first request gets here with
            // serial 1, the first starts nothing and reports a cancel.
            rc = closing || serial != openSerial
                     ? ECANCELED
                     : posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
            if (rc == 0)
                chooserPid = pid;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc == ECANCELED) {
            ::close(out[0]);
            r.outcome = FileTransferResult::Outcome::Cancelled;
            return r;
        }
        // posix_spawnp returns its error number instead of setting errno, so rc is what strerror
        // is given.
        if (rc != 0) {
            ::close(out[0]);
            r.error = "the file chooser " + chooser[0] + " could not be started: " + std::strerror(rc);
            LogLine(LogLevel::Warning, "file transfer: " + r.error);
            return r;
        }
        std::string printed;
        char buf[4096];
        // Reading ends once the last write end is closed. The game's own copy was closed above, so
        // that happens when the chooser exits or closes its output.
        for (;;) {
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            // Beyond this size the output is still read but dropped, so the chooser cannot block
            // on a full pipe. The test comes before the append, so printed may exceed the limit by
            // less than one buffer.
            if (printed.size() < 65536)
                printed.append(buf, static_cast<std::size_t>(n));
        }
        ::close(out[0]);
        int status = 0;
        // Collects the exit status, without which the ended chooser would remain as a zombie
        // process. A signal only interrupts the wait, so it is repeated.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            // A newer request may have recorded its own chooser by now; clearing that pid would
            // leave nothing for Open or the destructor to stop.
            if (chooserPid == pid)
                chooserPid = 0;
        }
        while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r'))
            printed.pop_back();
        // A chooser ended by SIGTERM has not exited normally, which is how a replaced request
        // comes to read as a cancel. A non-zero exit code or an empty answer counts the same.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || printed.empty()) {
            r.outcome = FileTransferResult::Outcome::Cancelled;
            return r;
        }
        const std::size_t slash = printed.rfind('/');
        r.name = slash == std::string::npos ? printed : printed.substr(slash + 1);
        std::string error;
        // Too large or unreadable a file is reported as an error, not as a cancel, so the player
        // can be told why.
        std::optional<std::string> bytes = ReadBoundedFile(printed, maxBytes, kReadDeadlineMs, &error);
        if (!bytes) {
            r.error = error;
            return r;
        }
        r.outcome = FileTransferResult::Outcome::Done;
        r.bytes = std::move(*bytes);
        return r;
    }

    std::string folder;
    // Constant after construction, so workers read it without the lock. Empty means that Open
    // refuses.
    const std::vector<std::string> chooser;
    const bool waitInPoll;
    struct Finished {
        std::uint64_t id;
        Done done;
        FileTransferResult result;
    };
    std::map<std::uint64_t, std::thread> threads; // by request; game thread only
    std::mutex mutex;                             // guards what follows
    // Callbacks of requests still being worked on, by id; Finish takes each one out.
    std::map<std::uint64_t, Done> waiting;
    std::vector<Finished> finished;
    std::uint64_t nextId = 1;
    pid_t chooserPid = 0;
    std::uint64_t openSerial = 0; // the latest Open's; an older one's chooser does not start
    bool closing = false;
};

} // namespace

std::unique_ptr<FileTransfer> MakeDesktopFileTransfer(std::string folder, std::vector<std::string> chooser,
                                                      bool waitInPoll) {
    return std::make_unique<DesktopFileTransfer>(std::move(folder), std::move(chooser), waitInPoll);
}

// The first entry is the program and the rest are its arguments. Both programs print the chosen
// path to standard output, which Choose relies on. An empty list makes Open refuse.
std::vector<std::string> FindDesktopFileChooser() {
    if (!FindOnPath("zenity").empty())
        return {"zenity", "--file-selection", "--title=Open a save", "--file-filter=Saves | *.json *.txt",
                "--file-filter=All files | *"};
    if (!FindOnPath("kdialog").empty())
        return {"kdialog", "--title", "Open a save", "--getopenfilename", ".", "*.json *.txt"};
    return {};
}

// Takes the first that exists as a folder: the one named in user-dirs.dirs, then Downloads in the
// home folder. The fallback is returned without being checked.
std::string DesktopDownloadFolder(const std::string& fallback) {
    const char* homeText = std::getenv("HOME");
    const std::string home = homeText ? homeText : "";
    // The XDG folder is named in user-dirs.dirs as XDG_DOWNLOAD_DIR="$HOME/...".
    const char* configText = std::getenv("XDG_CONFIG_HOME");
    const std::string config = configText && *configText ? configText : home + "/.config";
    std::ifstream dirs(config + "/user-dirs.dirs");
    for (std::string line; std::getline(dirs, line);) {
        const std::string key = "XDG_DOWNLOAD_DIR=\"";
        // The key must start the line, which skips commented lines, and a quote must end it. The
        // length test keeps the key's own opening quote from passing as the closing one.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // With HOME set to "/home/a", "$HOME/Files" becomes "/home/a/Files"; the five characters
        // of "$HOME" are replaced.
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        if (IsFolder(value))
            return value;
    }
    if (!home.empty() && IsFolder(home + "/Downloads"))
        return home + "/Downloads";
    return fallback;
}

} // namespace platform
