#pragma once
// The browser as a child process of the game: found on disk, started with an argument vector
// (never through a shell) with its DevTools pipe on descriptors 3 and 4, and always reaped.
#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// Where the browser binary is: the configured path when given, else the package's own binary
// (Debian's `chromium` command is a wrapper script), else `chromium` on PATH. "" with why set
// (naming the package to install) when there is none.
std::string FindChromium(const std::string& configured, std::string& why);

struct BrowserLaunch {
    std::string profileDir;
    int width = 540, height = 960; // the page's size in CSS pixels
    float scale = 1;               // device pixels per CSS pixel of its pictures
};

// The flags the browser is started with (argv[1...]).
std::vector<std::string> ChromiumArguments(const BrowserLaunch& launch);

// A fresh profile folder under dataDir/tmp; "" with why on failure.
std::string MakeProfileDir(const std::string& dataDir, std::string& why);
void RemoveProfileDir(const std::string& dir);
// Removes the profile folders under dataDir/tmp that no running browser holds: what browsers
// killed with the game (or a game killed) left. Returns how many went.
int SweepProfileDirs(const std::string& dataDir);

class BrowserProcess {
public:
    BrowserProcess() = default;
    ~BrowserProcess(); // kills and reaps a child still running (bounded)
    BrowserProcess(const BrowserProcess&) = delete;
    BrowserProcess& operator=(const BrowserProcess&) = delete;

    // Starts binary with arguments. On success writeFd/readFd are our ends of its pipe
    // (close-on-exec, owned by the caller). False with why when it cannot start.
    bool Start(const std::string& binary, const std::vector<std::string>& arguments, int& writeFd,
               int& readFd, std::string& why);

    pid_t Pid() const { return pid; }
    bool Running() const { return pid > 0 && !reaped; }
    // Collects the child's exit without waiting; true once it has been reaped.
    bool Reap();
    // Ends it at once (its whole process group: the browser's helpers go with it).
    void Kill();
    // At process exit only: waits up to graceSeconds for the child to end by itself, then kills it
    // and waits for that.
    void Finish(double graceSeconds);
    // Once it has been reaped: ends the helpers it left in its process group (a browser killed
    // from outside leaves them writing into its profile for a while).
    void EndHelpers();
    // No process of its group is left.
    bool HelpersGone() const;
    // How it ended, e.g. "exited with status 1" or "was killed by signal 9".
    std::string ExitText() const;

private:
    pid_t pid = -1;
    bool reaped = false;
    int status = 0;
};

} // namespace platform
