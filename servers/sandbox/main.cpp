// kt-sandbox: the stand-in game server, payment centre, time server and checkout pages, on
// 127.0.0.1 (or the address given). See README.md for the flags and the scenario controls.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/log.h"
#include "sandbox_server.h"
#include "sandbox_settings.h"

#ifndef KT_DEFAULT_CONTENT_DIR
// Used only when the build defines no folder of its own. Being relative, it is resolved against
// the working directory.
#define KT_DEFAULT_CONTENT_DIR "content"
#endif

namespace {

// Goes to stdout with exit code 0 for --help, and to stderr with exit code 2 after an unknown flag
// or a missing value.
const char* kUsage =
    "usage: kt-sandbox [--content DIR] [--settings FILE] [--port N] [--db FILE] [--log FILE] [--quiet]\n"
    "                  [--scenario FILE] [--time UNIX_SECONDS] [--frozen] [--data-dir DIR]\n"
    "                  [--web DIR] [--host ADDRESS] [--allow-origin ORIGIN]...\n"
    "  --content DIR    content folder holding settings.json (default: the repository's content/)\n"
    "  --settings FILE  settings file (default: DIR/settings.json)\n"
    "  --port N         port on 127.0.0.1 (default: the port of payCenterUrl; 0 picks a free one)\n"
    "  --db FILE        SQLite file for orders and nonces (default: in memory)\n"
    "  --log FILE       request log (default: stderr); --quiet writes none\n"
    "  --scenario FILE  scenario rules (a JSON object or array) in force from the start\n"
    "  --time T         start the sandbox clock at Unix time T; with --frozen it stands still\n"
    "  --data-dir DIR   where the control token file goes when the orders are in memory\n"
    "                   (default: $XDG_RUNTIME_DIR/kt-sandbox, else /tmp/kt-sandbox-UID)\n"
    "  --web DIR        serve the browser build's files from DIR (build/web) at /\n"
    "  --host ADDRESS   listen on this IPv4 address instead of 127.0.0.1 (for a phone on the same\n"
    "                   network: this machine's address there); pages of http://ADDRESS:PORT may call\n"
    "  --allow-origin O a page of origin O (http://host:port) may call the servers too\n"
    "The first line on stdout is \"kt-sandbox listening on http://127.0.0.1:PORT\", the second\n"
    "\"kt-sandbox control token TOKEN\" (for the X-Sandbox-Token header of /_sandbox calls), the third\n"
    "\"kt-sandbox control token file FILE\" (FILE holds the same token).\n";

// Code 2 marks a bad command line or an unreadable file named there, code 3 a failure while
// starting up. std::exit does not unwind the stack, so destructors of the callers' locals do not
// run.
[[noreturn]] void Fail(const std::string& message, int code = 2) {
    std::fprintf(stderr, "kt-sandbox: %s\n", message.c_str());
    std::exit(code);
}

// Both bounds are inclusive. out is written even when the result is false, so use it only after
// true. "80x" is refused because end stops at the x, and "" needs its own test because strtoll
// reads it as 0.
bool ParseInt(const std::string& text, long long low, long long high, long long& out) {
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old error would make a good number
    // fail.
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && errno == 0 && end && *end == '\0' && out >= low && out <= high;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail("cannot read " + path);
    std::stringstream s;
    // An empty file puts s into a failed state here, yet str() still returns an empty string.
    s << in.rdbuf();
    return s.str();
}

// The control token file: next to the orders' database, or in the data folder (one file per
// port) when the orders are in memory.
std::string TokenPath(const std::string& dbPath, std::string dataDir, int port) {
    // With a database file the data folder and port play no part: orders.db gives orders.db.token.
    if (!dbPath.empty() && dbPath != ":memory:")
        return dbPath + ".token";
    if (dataDir.empty()) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        // An empty variable counts as unset. User id 1000 then gets /tmp/kt-sandbox-1000.
        dataDir = runtime && *runtime ? std::string(runtime) + "/kt-sandbox"
                                      : "/tmp/kt-sandbox-" + std::to_string(getuid());
    }
    // Creates the last folder of the path only, so its parent must exist. A name already taken is
    // accepted here and examined by the next check.
    if (mkdir(dataDir.c_str(), 0700) != 0 && errno != EEXIST)
        Fail("cannot make the data folder " + dataDir + ": " + std::strerror(errno), 3);
    struct stat st {};
    // lstat does not follow a symbolic link, so a link under this name is refused. That matters in
    // /tmp, where another user could have created the name first.
    if (lstat(dataDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        Fail("the data folder " + dataDir + " is not a folder of this user", 3);
    return dataDir + "/kt-sandbox-" + std::to_string(port) + ".token";
}

// Written readable by this user only, replacing whatever was there.
void WriteToken(const std::string& path, const std::string& token) {
    // The text goes to a neighbouring file that is then renamed over the target, so a reader finds
    // the old token or the whole new one, never a part.
    std::string temp = path + ".new";
    // A leftover from an interrupted run would make O_EXCL fail below. Usually there is none, so
    // the result is ignored.
    unlink(temp.c_str());
    // The mode applies from creation, leaving no moment when others could read the file.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        Fail("cannot write the control token file " + path + ": " + std::strerror(errno), 3);
    std::string text = token + "\n";
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close comes first in the expression so that it runs even when the write failed.
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0)
        Fail("cannot write the control token file " + path + ": " + std::strerror(errno), 3);
}

// Library log lines (compression sizes, decryption failures of bad requests) belong with the
// request log, not mixed into stdout; in quiet mode they are dropped.
void QuietSink(platform::LogLevel, std::string_view, void*) {}

} // namespace

int main(int argc, char** argv) {
    std::string content = KT_DEFAULT_CONTENT_DIR;
    std::string settingsPath;
    std::string dataDir;
    SandboxOptions options;
    // -1 means the flag was not given, since 0 is a valid request for a free port.
    int port = -1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Advances i past the value it takes, so the loop does not read that value as a flag.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                Fail(arg + " needs a value\n" + kUsage);
            return argv[++i];
        };
        long long n = 0;
        if (arg == "--content") {
            content = value();
        } else if (arg == "--settings") {
            settingsPath = value();
        } else if (arg == "--port") {
            if (!ParseInt(value(), 0, 65535, n))
                Fail("--port needs a number from 0 to 65535");
            port = static_cast<int>(n);
        } else if (arg == "--db") {
            options.dbPath = value();
        } else if (arg == "--log") {
            options.logPath = value();
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--scenario") {
            options.scenarioJson = ReadFile(value());
        } else if (arg == "--time") {
            if (!ParseInt(value(), 0, 4000000000LL, n))
                Fail("--time needs Unix seconds");
            options.startTime = static_cast<double>(n);
        } else if (arg == "--frozen") {
            options.frozenClock = true;
        } else if (arg == "--data-dir") {
            dataDir = value();
        } else if (arg == "--web") {
            options.webRoot = value();
        } else if (arg == "--host") {
            options.host = value();
        } else if (arg == "--allow-origin") {
            options.allowOrigins.push_back(value());
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            Fail("unknown argument " + arg + "\n" + kUsage);
        }
    }
    // Tested after the loop so that the two flags may come in either order.
    if (options.frozenClock && !options.startTime)
        Fail("--frozen needs --time");
    if (settingsPath.empty())
        settingsPath = content + "/settings.json";

    // Every thread the server starts inherits this mask, so the signals reach only sigwait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // sigwait needs these signals blocked beforehand. One that arrives during start-up stays
    // pending and is picked up there.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Without this, writing to a connection the caller has closed could end the process; now the
    // write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        options.settings = LoadSandboxSettings(settingsPath);
        options.port = port >= 0 ? port : options.settings.port;
        if (options.quiet)
            platform::SetLogSink(QuietSink, nullptr);
        // Copied now because options is moved into the server below.
        std::string dbPath = options.dbPath;
        const std::string host = options.host;
        SandboxServer server(std::move(options));
        // With port 0 the real port is known only from this result, and the token file's name and
        // the printed address depend on it.
        int bound = server.Start();
        // The file is there before the lines that name it.
        std::string tokenPath = TokenPath(dbPath, dataDir, bound);
        WriteToken(tokenPath, server.ControlToken());
        std::printf("kt-sandbox listening on http://%s:%d\n", host.c_str(), bound);
        std::printf("kt-sandbox control token %s\n", server.ControlToken().c_str());
        std::printf("kt-sandbox control token file %s\n", tokenPath.c_str());
        // stdout is fully buffered when it is a pipe, so a program waiting for these lines would
        // not see them without the flush.
        std::fflush(stdout);

        int received = 0;
        sigwait(&signals, &received);
        std::fprintf(stderr, "kt-sandbox: %s, stopping\n", received == SIGINT ? "SIGINT" : "SIGTERM");
        server.Stop();
        unlink(tokenPath.c_str());
    } catch (const std::exception& e) {
        // By now unwinding has already destroyed the server, if it was constructed.
        Fail(e.what(), 3);
    }
    return 0;
}
