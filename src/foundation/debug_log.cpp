/*
 * Hands lines straight to the platform log and keeps no state. The three level methods pass their
 * text through unchanged. The colour methods share one helper that wraps the text in mark-up and
 * logs it at the plain level, so a coloured line carries no severity of its own.
 */
#include "foundation/debug_log.h"

#include "platform/log.h"

namespace {
void Coloured(std::string_view colour, std::string_view text) {
    std::string line;
    // The 16 extra characters are the fixed mark-up: 7 for "<color=", 1 for ">" and 8 for the
    // closing tag.
    line.reserve(text.size() + colour.size() + 16);
    line.append("<color=").append(colour).append(">").append(text).append(DebugLog::End);
    platform::LogLine(platform::LogLevel::Plain, line);
}
} // namespace

void DebugLog::Log(std::string_view text) {
    platform::LogLine(platform::LogLevel::Plain, text);
}
void DebugLog::LogWarning(std::string_view text) {
    platform::LogLine(platform::LogLevel::Warning, text);
}
void DebugLog::LogError(std::string_view text) {
    platform::LogLine(platform::LogLevel::Error, text);
}

void DebugLog::Red(std::string_view text) {
    Coloured("red", text);
}
void DebugLog::Yellow(std::string_view text) {
    Coloured("yellow", text);
}
void DebugLog::Green(std::string_view text) {
    Coloured("green", text);
}
void DebugLog::Blue(std::string_view text) {
    Coloured("blue", text);
}
void DebugLog::Orange(std::string_view text) {
    Coloured("orange", text);
}
void DebugLog::Purple(std::string_view text) {
    Coloured("purple", text);
}
void DebugLog::Black(std::string_view text) {
    Coloured("black", text);
}
void DebugLog::Grey(std::string_view text) {
    Coloured("grey", text);
}
