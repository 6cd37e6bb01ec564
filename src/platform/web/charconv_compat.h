#pragma once
// The browser build's libc++ (18) converts floating-point numbers to text but not yet back: its
// <charconv> has from_chars for integers only. This fills in the double overload with the same
// contract, on top of the C library's strtod (musl's, which rounds correctly): no leading blanks
// or '+', no "0x" prefix, the format's own syntax only, the value left alone and
// result_out_of_range on overflow or underflow. The build includes it ahead of every source.
#include <charconv>

#if defined(__EMSCRIPTEN__) && defined(__cplusplus)
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative)
        ++p;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    auto startsWith = [&](const char* at, const char* word) {
        for (; *word; ++word, ++at)
            if (at == last || lower(*at) != *word)
                return false;
        return true;
    };
    const char* end = p;
    if (startsWith(p, "inf")) {
        end = p + (startsWith(p, "infinity") ? 8 : 3);
    } else if (startsWith(p, "nan")) {
        end = p + 3;
        if (end != last && *end == '(') {
            const char* q = end + 1;
            while (q != last && (isDigit(*q) || (lower(*q) >= 'a' && lower(*q) <= 'z') || *q == '_'))
                ++q;
            if (q != last && *q == ')')
                end = q + 1;
        }
    } else {
        const char* q = p;
        while (q != last && isDigit(*q))
            ++q;
        bool digits = q != p;
        if (q != last && *q == '.') {
            const char* fraction = ++q;
            while (q != last && isDigit(*q))
                ++q;
            digits = digits || q != fraction;
        }
        if (!digits)
            return {first, errc::invalid_argument};
        end = q;
        const bool exponentAllowed = fmt != chars_format::fixed;
        if (exponentAllowed && q != last && (*q == 'e' || *q == 'E')) {
            const char* e = q + 1;
            if (e != last && (*e == '+' || *e == '-'))
                ++e;
            const char* exponentDigits = e;
            while (e != last && isDigit(*e))
                ++e;
            if (e != exponentDigits)
                end = e;
            else if (fmt == chars_format::scientific)
                return {first, errc::invalid_argument};
        } else if (fmt == chars_format::scientific) {
            return {first, errc::invalid_argument};
        }
    }
    // strtod wants a terminated text; the number itself is short.
    const std::string text(first, end);
    errno = 0;
    char* parsedEnd = nullptr;
    const double parsed = std::strtod(text.c_str(), &parsedEnd);
    if (parsedEnd != text.c_str() + text.size())
        return {first, errc::invalid_argument};
    if (errno == ERANGE) {
        // strtod also says ERANGE for a subnormal result it could represent; from_chars only for 0
        // or infinity from a finite text.
        const bool zero = parsed == 0.0;
        const bool infinite = parsed == __builtin_huge_val() || parsed == -__builtin_huge_val();
        if (zero || infinite)
            return {end, errc::result_out_of_range};
    }
    value = parsed;
    return {end, errc{}};
}

} // namespace std
#endif
