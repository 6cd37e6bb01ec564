#include "platform/log.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {
std::mutex g_mutex;
std::FILE* g_file = nullptr;
LogSink g_sink = nullptr;
void* g_sinkUser = nullptr;

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Warning:
        return "[warning] ";
    case LogLevel::Error:
        return "[error] ";
    default:
        return "";
    }
}
} // namespace

void LogLine(LogLevel level, std::string_view text) {
    std::lock_guard lock(g_mutex);
    if (g_sink) {
        g_sink(level, text, g_sinkUser);
        return;
    }
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    if (g_file) {
        std::fprintf(g_file, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
        std::fflush(g_file);
    }
}

void SetLogFile(const std::string& path) {
    std::lock_guard lock(g_mutex);
    if (g_file)
        std::fclose(g_file);
    g_file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void SetLogSink(LogSink sink, void* user) {
    std::lock_guard lock(g_mutex);
    g_sink = sink;
    g_sinkUser = user;
}

} // namespace platform
