#include "platform/chromium/browser_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/program_path.h"

extern char** environ;

namespace platform {

namespace {

// /dev/shm smaller than this makes the browser's renderers crash on big pages.
constexpr unsigned long long kSmallShm = 4ull * 1024 * 1024 * 1024;

bool SmallDevShm() {
    struct statvfs s {};
    if (statvfs("/dev/shm", &s) != 0)
        return true;
    return static_cast<unsigned long long>(s.f_blocks) * s.f_frsize < kSmallShm;
}

// A descriptor moved above the ones the child's map uses (0 to 4), close-on-exec.
int High(int fd) {
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return moved;
}

} // namespace

std::string FindChromium(const std::string& configured, std::string& why) {
    if (!configured.empty()) {
        if (IsExecutableFile(configured))
            return configured;
        why = "the browser " + configured +
              " cannot be run; install Chromium with \"apt-get install chromium\"";
        return {};
    }
    for (const char* candidate : {"/usr/lib/chromium/chromium", "/usr/lib/chromium-browser/chromium-browser"})
        if (IsExecutableFile(candidate))
            return candidate;
    for (const char* name : {"chromium", "chromium-browser"}) {
        std::string found = FindOnPath(name);
        if (!found.empty())
            return found;
    }
    why = "Chromium is not installed; install it with \"apt-get install chromium\"";
    return {};
}

std::vector<std::string> ChromiumArguments(const BrowserLaunch& launch) {
    std::vector<std::string> args = {
        "--headless=new",
        "--remote-debugging-pipe",
        "--user-data-dir=" + launch.profileDir,
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-gpu",
        "--disable-quic",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-default-apps",
        "--disable-domain-reliability",
        "--disable-client-side-phishing-detection",
        "--disable-features=Translate,MediaRouter,OptimizationHints",
        // A payment page sees an ordinary browser, not one under remote control.
        "--disable-blink-features=AutomationControlled",
        "--window-size=" + std::to_string(launch.width) + "," + std::to_string(launch.height),
    };
    // Pictures as sharp as the screen they are shown on: the page keeps its layout size and is
    // drawn with more pixels.
    if (launch.scale > 1.01f) {
        char scale[32];
        std::snprintf(scale, sizeof scale, "%.3g", static_cast<double>(launch.scale));
        args.push_back(std::string("--force-device-scale-factor=") + scale);
    }
    // The sandbox cannot start as root; the test-type flag hides the warning bar that causes.
    if (geteuid() == 0) {
        args.push_back("--no-sandbox");
        args.push_back("--test-type");
    }
    if (SmallDevShm())
        args.push_back("--disable-dev-shm-usage");
    // The page is loaded only after we are attached, or its first events would be missed.
    args.push_back("about:blank");
    return args;
}

std::string MakeProfileDir(const std::string& dataDir, std::string& why) {
    std::error_code ec;
    std::filesystem::path base =
        dataDir.empty() ? std::filesystem::temp_directory_path(ec) : std::filesystem::path(dataDir) / "tmp";
    std::filesystem::create_directories(base, ec);
    std::string pattern = (base / "chromium-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        why = "cannot make a browser profile folder under " + base.string() + ": " + std::strerror(errno);
        return {};
    }
    return pattern;
}

void RemoveProfileDir(const std::string& dir) {
    if (dir.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

namespace {

// The browser's own lock in its profile names its host and process: "host-1234".
bool HeldByRunningBrowser(const std::filesystem::path& dir) {
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(dir / "SingletonLock", ec);
    if (ec)
        return false;
    const std::string text = target.string();
    const std::size_t dash = text.rfind('-');
    if (dash == std::string::npos)
        return false;
    char hostname[256] = {};
    gethostname(hostname, sizeof hostname - 1);
    if (text.substr(0, dash) != hostname)
        return true; // another machine's (a shared folder): not ours to judge
    const long pid = std::strtol(text.c_str() + dash + 1, nullptr, 10);
    return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

} // namespace

int SweepProfileDirs(const std::string& dataDir) {
    if (dataDir.empty())
        return 0;
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::path(dataDir) / "tmp";
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("chromium-", 0) != 0 || !entry.is_directory(ec) || entry.is_symlink(ec))
            continue;
        if (HeldByRunningBrowser(entry.path()))
            continue;
        std::filesystem::remove_all(entry.path(), ec);
        if (!ec)
            ++removed;
    }
    return removed;
}

BrowserProcess::~BrowserProcess() {
    if (Running())
        Finish(0);
}

bool BrowserProcess::Start(const std::string& binary, const std::vector<std::string>& arguments, int& writeFd,
                           int& readFd, std::string& why) {
    int toBrowser[2], fromBrowser[2];
    if (pipe2(toBrowser, O_CLOEXEC) != 0) {
        why = std::string("cannot make the browser's pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(fromBrowser, O_CLOEXEC) != 0) {
        why = std::string("cannot make the browser's pipe: ") + std::strerror(errno);
        close(toBrowser[0]);
        close(toBrowser[1]);
        return false;
    }
    for (int* fd : {&toBrowser[0], &toBrowser[1], &fromBrowser[0], &fromBrowser[1]})
        *fd = High(*fd);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The browser's own chatter stays out of the game's terminal and log.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, toBrowser[0], 3);
    posix_spawn_file_actions_adddup2(&actions, fromBrowser[1], 4);
    // Nothing else of the game's (sockets, the store, the window) reaches the browser.
    posix_spawn_file_actions_addclosefrom_np(&actions, 5);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Its own process group: a Ctrl-C in the terminal reaches the game, which closes the browser
    // in order, and a kill can take the browser's helpers with it.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::vector<std::string> argvText;
    argvText.reserve(arguments.size() + 1);
    argvText.push_back(binary);
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argvText)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t child = -1;
    int rc = posix_spawn(&child, binary.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(toBrowser[0]);
    close(fromBrowser[1]);
    if (rc != 0) {
        close(toBrowser[1]);
        close(fromBrowser[0]);
        why = "cannot start the browser " + binary + ": " + std::strerror(rc) +
              "; install Chromium with \"apt-get install chromium\"";
        return false;
    }
    pid = child;
    reaped = false;
    writeFd = toBrowser[1];
    readFd = fromBrowser[0];
    return true;
}

bool BrowserProcess::Reap() {
    if (pid <= 0 || reaped)
        return true;
    int st = 0;
    pid_t r = waitpid(pid, &st, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) {
        reaped = true;
        status = r == pid ? st : 0;
    }
    return reaped;
}

void BrowserProcess::Kill() {
    if (!Running())
        return;
    // The group first (the browser's helpers), then the browser itself in case it left it.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
}

void BrowserProcess::Finish(double graceSeconds) {
    if (!Running())
        return;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(graceSeconds);
    while (!Reap() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (Reap())
        return;
    Kill();
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    reaped = true;
    status = st;
}

void BrowserProcess::EndHelpers() {
    // The group keeps the browser's number reserved while any member lives, so this reaches only
    // the browser's own helpers.
    if (pid > 0 && reaped)
        kill(-pid, SIGKILL);
}

bool BrowserProcess::HelpersGone() const {
    return pid <= 0 || (kill(-pid, 0) != 0 && errno == ESRCH);
}

std::string BrowserProcess::ExitText() const {
    if (!reaped)
        return "is still running";
    if (WIFSIGNALED(status))
        return "was killed by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status))
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    return "ended";
}

} // namespace platform
