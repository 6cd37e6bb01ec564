/*
 * Turns request parameters into masked, single-line text and appends such lines to a file or
 * stderr. Masking goes by parameter name and happens when a summary is built; the writer only
 * cleans control characters and malformed UTF-8, so callers must mask before they write.
 */
#include "request_log.h"

#include "sandbox_context.h"

#include <cctype>
#include <stdexcept>

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

} // namespace

std::string LogSafe(std::string_view raw, std::size_t limit) {
    // Cut first, so a sequence cut in two becomes a replacement character, not half a character.
    const std::string text = ValidUtf8(raw.substr(0, limit));
    std::string out;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        // The unsigned copy matters: where char is signed, the bytes of multi-byte characters
        // would be negative and count as control characters.
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (raw.size() > limit)
        out += "...";
    return out;
}

std::string MaskedValue(std::string_view key, std::string_view value) {
    std::string k = Lower(key);
    // Must precede the general "card" match below, which would hide the last four digits too.
    if (k == "card_number" || Contains(k, "card_no") || Contains(k, "cardnumber")) {
        std::string digits;
        for (char c : value)
            if (c >= '0' && c <= '9')
                digits += c;
        // Four digits or fewer would be shown whole, so they are masked entirely. Otherwise "4111
        // 1111 1111 1234" becomes twelve stars and 1234.
        if (digits.size() <= 4)
            return "****";
        return std::string(digits.size() - 4, '*') + digits.substr(digits.size() - 4);
    }
    // Fragments such as "key" match anywhere in a name, so unknown parameters are hidden rather
    // than shown when in doubt.
    if (k == "signature" || k == "encrypted" || k == "app_key" || k == "cvc" || k == "cvv" || k == "year" ||
        k == "month" || k == "first_name" || k == "last_name" || k == "email" || Contains(k, "secret") ||
        Contains(k, "key") || Contains(k, "password") || Contains(k, "token") || Contains(k, "card"))
        return "<hidden>";
    return LogSafe(value, 200);
}

std::string MaskedParams(const std::vector<WireParam>& params) {
    std::string out;
    for (const auto& p : params) {
        if (!out.empty())
            out += ' ';
        out += LogSafe(p.key, 64);
        out += '=';
        out += p.binary ? "<" + std::to_string(p.value.size()) + " bytes>" : MaskedValue(p.key, p.value);
    }
    return out;
}

RequestLog::RequestLog(const std::string& path, bool quiet) {
    // quiet wins over path: file stays null, which makes Write do nothing.
    if (quiet)
        return;
    if (path.empty()) {
        file = stderr;
        return;
    }
    file = std::fopen(path.c_str(), "a");
    if (!file)
        throw std::runtime_error("cannot open the request log " + path);
    // Set only for a file opened here, so the destructor never closes stderr.
    owned = true;
}

RequestLog::~RequestLog() {
    if (owned)
        std::fclose(file);
}

void RequestLog::Write(std::string_view raw) {
    if (!file)
        return;
    // Whatever a caller's text made of the line, it stays one line of valid UTF-8.
    std::string line = LogSafe(raw, raw.size());
    // Covers both the print and the flush, so lines from several threads do not mix.
    std::lock_guard lock(mutex);
    std::fprintf(file, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(file);
}
