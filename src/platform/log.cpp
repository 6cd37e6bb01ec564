/*
 * Writes log lines under one mutex that guards the file handle and the sink pair, so lines from
 * several threads do not mix and neither can be swapped in the middle of a line. A set sink takes
 * the line instead of stderr and the file. LogSafe touches none of this state; callers run outside
 * text through it before passing the result to LogLine.
 */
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
        // Called with the mutex held: a sink that calls LogLine or either setter would lock it a
        // second time on the same thread.
        g_sink(level, text, g_sinkUser);
        return;
    }
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    if (g_file) {
        std::fprintf(g_file, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
        // Flushed per line, so what was logged is out of the process's buffer if it then crashes.
        std::fflush(g_file);
    }
}

std::string LogSafe(std::string_view text, std::size_t limit) {
    // With limit 4, "abcé" (5 bytes) would be cut before the second byte of é; the step back
    // lowers keep to 3.
    std::size_t keep = text.size() <= limit ? text.size() : limit;
    // Back to the start of a character when the cut falls inside one.
    if (keep < text.size())
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
            --keep;
    std::string out;
    out.reserve(keep + 32);
    static constexpr char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < keep; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable.
            if (c < 0x20 || c == 0x7F) {
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    if (keep < text.size())
        out += "… (" + std::to_string(text.size()) + " bytes)";
    return out;
}

void SetLogFile(const std::string& path) {
    std::lock_guard lock(g_mutex);
    if (g_file)
        std::fclose(g_file);
    // When the file cannot be opened the handle is null and lines go to stderr alone.
    g_file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void SetLogSink(LogSink sink, void* user) {
    std::lock_guard lock(g_mutex);
    g_sink = sink;
    g_sinkUser = user;
}

} // namespace platform
