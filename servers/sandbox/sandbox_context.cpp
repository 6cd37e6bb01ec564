/*
 * Small text helpers shared by the sandbox: random identifiers, strict number parsing, money and
 * time formatting, and cleaning of caller text for JSON, HTML and the log. They keep no changing
 * state between calls, and the parsers report bad input by returning false instead of throwing.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "foundation/crypto/secure_random.h"
#include "sandbox_context.h"

std::string RandomDigits(std::size_t count) {
    Bytes bytes = SecureRandomBytes(count);
    std::string out;
    for (auto b : bytes)
        out += static_cast<char>('0' + b % 10);
    return out;
}

std::string RandomAlnum(std::size_t count) {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    Bytes bytes = SecureRandomBytes(count);
    std::string out;
    // 36 is the number of characters in kChars without its terminator; the two must change
    // together.
    for (auto b : bytes)
        out += kChars[b % 36];
    return out;
}

// Twenty characters are just enough for the smallest value, -9223372036854775808. out may be
// written even when the result is false: "12a" stores 12 before the end test fails.
bool ParseWholeNumber(const std::string& text, std::int64_t& out) {
    if (text.empty() || text.size() > 20)
        return false;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    auto res = std::from_chars(begin, end, out);
    return res.ec == std::errc() && res.ptr == end;
}

bool ParseAmount(const std::string& text, double& out) {
    if (text.empty() || text.size() > 32)
        return false;
    // Keeps out "inf" and "nan", which from_chars would accept. Exponents are allowed: "1e3" reads
    // as 1000, while "1e9" fails the upper bound.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return false;
    auto res = std::from_chars(text.data(), text.data() + text.size(), out);
    return res.ec == std::errc() && res.ptr == text.data() + text.size() && std::isfinite(out) && out > 0 &&
           out < 1e9;
}

std::string MoneyText(double amount) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", amount);
    return buf;
}

// The card expiry check cuts year and month out by position, so the layout must stay fixed; the
// modulo keeps the year at four digits.
std::string UtcText(std::int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", (tm.tm_year + 1900) % 10000,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string ValidUtf8(std::string_view text) {
    static const std::string kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        unsigned char b = byte(i);
        // Zero marks bytes that cannot start a sequence: continuation bytes, 0xC0 and 0xC1
        // (overlong forms), and everything above 0xF4.
        std::size_t length = b < 0x80                 ? 1
                             : b >= 0xC2 && b <= 0xDF ? 2
                             : b >= 0xE0 && b <= 0xEF ? 3
                             : b >= 0xF0 && b <= 0xF4 ? 4
                                                      : 0;
        // The length test comes first, so the reads below stay inside the text when a sequence is
        // cut off at the end.
        bool ok = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; ok && k < length; ++k)
            ok = (byte(i + k) & 0xC0) == 0x80;
        if (ok && length == 3) {
            unsigned char c = byte(i + 1);
            ok = !(b == 0xE0 && c < 0xA0) && !(b == 0xED && c >= 0xA0); // overlong, surrogate
        } else if (ok && length == 4) {
            unsigned char c = byte(i + 1);
            ok = !(b == 0xF0 && c < 0x90) && !(b == 0xF4 && c >= 0x90); // overlong, past U+10FFFF
        }
        if (ok) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += kReplacement;
            // Skips one byte only, so a valid character after a broken lead byte survives: 0xE2
            // followed by "A" gives U+FFFD and "A".
            ++i;
        }
    }
    return out;
}

// One pass over the input, so the ampersands it writes are not escaped again. Both quote
// characters are covered, which lets the result stand inside quoted attributes.
std::string HtmlEscape(const std::string& raw) {
    const std::string text = ValidUtf8(raw);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}
