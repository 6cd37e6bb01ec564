// The desktop's system browser and mail app: xdg-open, started with the address as its one
// argument (never through a shell), not waited for.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/log.h"
#include "platform/system_open.h"

extern char** environ;

namespace platform {

bool SystemOpenUrl(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        LogLine(LogLevel::Warning,
                std::string("OpenUrl: xdg-open could not be started: ") + std::strerror(rc));
        return false;
    }
    // Reap it when it ends, so no zombie is left behind; the game does not wait for it.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace platform
