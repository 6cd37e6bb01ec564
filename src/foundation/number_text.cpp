#include "foundation/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

std::size_t WriteWord(const char* word, char* out) {
    const std::size_t n = std::strlen(word);
    std::memcpy(out, word, n);
    return n;
}

// A non-finite value's word, or 0 when the value is finite.
std::size_t WriteNonFinite(double value, char* out) {
    if (std::isnan(value))
        return WriteWord("NaN", out);
    if (std::isinf(value))
        return WriteWord(value > 0 ? "Infinity" : "-Infinity", out);
    return 0;
}

} // namespace

std::size_t WriteInteger(long long value, char* out) {
    // Work on the magnitude as unsigned so the most negative value has a magnitude too.
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char reversed[24];
    std::size_t n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::size_t length = 0;
    if (value < 0)
        out[length++] = '-';
    while (n > 0)
        out[length++] = reversed[--n];
    return length;
}

std::size_t WriteGeneral(double value, char* out) {
    if (std::size_t n = WriteNonFinite(value, out))
        return n;
    if (value == 0.0) {
        out[0] = '0';
        return 1;
    }
    // Whole numbers below the exponent threshold are exact as integers: the common case of cash.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return WriteInteger(static_cast<long long>(value), out);
    // Rounded to 15 digits, the very largest values would lie beyond the double range and read
    // back as infinite; they take the largest 15-digit value below instead.
    if (std::fabs(value) > 1.79769313486231e308)
        return WriteWord(value > 0 ? "1.79769313486231E+308" : "-1.79769313486231E+308", out);
    // %.15g rounds to 15 significant digits and drops trailing zeros; when a text of 15 digits or
    // fewer reads back as the value, that rounding is that text, so this is the shortest form.
    const auto result = std::to_chars(out, out + kNumberTextMax, value, std::chars_format::general, 15);
    for (char* p = out; p < result.ptr; ++p) {
        if (*p == 'e')
            *p = 'E';
    }
    return static_cast<std::size_t>(result.ptr - out);
}

std::string FormatGeneral(double value) {
    char buffer[kNumberTextMax];
    return std::string(buffer, WriteGeneral(value, buffer));
}

std::string FormatFixed(double value, int decimals) {
    if (decimals < 0)
        decimals = 0;
    if (decimals > 15)
        decimals = 15;
    char word[kNumberTextMax];
    if (std::size_t n = WriteNonFinite(value, word))
        return std::string(word, n);

    // The 15 significant digits d0.d1...d14 and the decimal exponent of d0.
    char scientific[kNumberTextMax];
    const auto result = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                      std::chars_format::scientific, 14);
    std::string digits;
    digits.reserve(15);
    const char* p = scientific;
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (*p != '.')
            digits.push_back(*p);
    }
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, exponent);

    // Digits of the scaled whole number |value| x 10^decimals, rounded half away from zero.
    std::string scaled;
    const int wholeDigits = exponent + decimals + 1; // digits of the scaled number before rounding
    if (value == 0.0 || wholeDigits < 0) {
        scaled = "0";
    } else if (wholeDigits == 0) {
        scaled = digits[0] >= '5' ? "1" : "0";
    } else if (wholeDigits >= static_cast<int>(digits.size())) {
        scaled = digits + std::string(static_cast<std::size_t>(wholeDigits) - digits.size(), '0');
    } else {
        scaled = digits.substr(0, static_cast<std::size_t>(wholeDigits));
        if (digits[static_cast<std::size_t>(wholeDigits)] >= '5') {
            std::size_t i = scaled.size();
            while (i > 0 && scaled[i - 1] == '9')
                scaled[--i] = '0';
            if (i == 0)
                scaled.insert(scaled.begin(), '1');
            else
                ++scaled[i - 1];
        }
    }

    const bool zero = scaled.find_first_not_of('0') == std::string::npos;
    const std::size_t fraction = static_cast<std::size_t>(decimals);
    if (scaled.size() <= fraction)
        scaled.insert(0, fraction + 1 - scaled.size(), '0');
    std::string text;
    text.reserve(scaled.size() + 2);
    if (value < 0 && !zero)
        text.push_back('-');
    text.append(scaled, 0, scaled.size() - fraction);
    if (fraction > 0) {
        text.push_back('.');
        text.append(scaled, scaled.size() - fraction, fraction);
    }
    return text;
}
