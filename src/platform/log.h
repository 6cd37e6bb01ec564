#pragma once
// The platform log: lines go to stderr and, once a file is set, to that file too.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Plain, Warning, Error };

void LogLine(LogLevel level, std::string_view text);

// How much of a text from outside (an answer, an address, a save field) a log line carries.
inline constexpr std::size_t kOutsideTextLogBytes = 512;
// Text from outside made fit for a log line: control characters written as escapes ("\n",
// "\x1b"), so it cannot forge a line of its own, and cut after kOutsideTextLogBytes bytes (never
// inside a UTF-8 character) with the full length said.
std::string LogSafe(std::string_view text, std::size_t limit = kOutsideTextLogBytes);
// Opens (appends to) the log file; an empty path closes it.
void SetLogFile(const std::string& path);
// Tests can catch lines; a null sink restores the default.
using LogSink = void (*)(LogLevel, std::string_view, void* user);
void SetLogSink(LogSink sink, void* user);

} // namespace platform
