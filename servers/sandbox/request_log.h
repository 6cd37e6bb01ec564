#pragma once
// The sandbox's request log: one line per answered request. It never holds keys, secrets,
// signatures, envelopes or card data: card numbers keep their last four digits, the rest of a
// card and the holder's details are hidden.
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "wire_request.h"

// text cut to limit characters with control characters replaced, so a line stays one line.
std::string LogSafe(std::string_view text, std::size_t limit);
// The text a parameter may be logged as.
std::string MaskedValue(std::string_view key, std::string_view value);
// "key=value key=value ..." with every value masked.
std::string MaskedParams(const std::vector<WireParam>& params);

class RequestLog {
public:
    // Writes to path (appending), or to stderr when path is empty; quiet writes nothing.
    RequestLog(const std::string& path, bool quiet);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    void Write(std::string_view line);

private:
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool owned = false;
};
