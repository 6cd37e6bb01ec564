/*
 * Turns a program name into a path by testing each PATH folder in order until one holds a match.
 */
#include "platform/program_path.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace platform {

bool IsExecutableFile(const std::string& path) {
    std::error_code ec;
    // X_OK also succeeds on a searchable folder, hence the directory test; ec keeps that test from
    // throwing.
    return !path.empty() && ::access(path.c_str(), X_OK) == 0 && !std::filesystem::is_directory(path, ec);
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        // Empty entries are skipped, not read as the current folder.
        if (!dir.empty() && IsExecutableFile(dir + "/" + name))
            return dir + "/" + name;
        start = end + 1;
    }
    return {};
}

} // namespace platform
