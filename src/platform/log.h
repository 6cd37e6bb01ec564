#pragma once
// The platform log: lines go to stderr and, once a file is set, to that file too.
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Plain, Warning, Error };

void LogLine(LogLevel level, std::string_view text);
// Opens (appends to) the log file; an empty path closes it.
void SetLogFile(const std::string& path);
// Tests can catch lines; a null sink restores the default.
using LogSink = void (*)(LogLevel, std::string_view, void* user);
void SetLogSink(LogSink sink, void* user);

} // namespace platform
