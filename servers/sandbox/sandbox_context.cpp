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
    for (auto b : bytes)
        out += kChars[b % 36];
    return out;
}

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

std::string UtcText(std::int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", (tm.tm_year + 1900) % 10000,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string HtmlEscape(const std::string& text) {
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
