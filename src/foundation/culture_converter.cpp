#include "foundation/culture_converter.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

bool IsSpace(char c) {
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Reads [eE][+-]digits from text at i, saturating far beyond any double's range.
bool ReadExponent(std::string_view text, std::size_t& i, long long& exponent) {
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t start = i;
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        // Once the value reaches 1,000,000,000, further digits are consumed but ignored, so it
        // stays below 10,000,000,000 and cannot overflow.
        if (value < 1'000'000'000)
            value = value * 10 + (text[i] - '0');
    }
    exponent = negative ? -value : value;
    // An exponent without digits, as in "1e" or "1e+", makes the whole text unreadable.
    return i > start;
}

} // namespace

std::optional<double> CultureConverter::TryParse(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    text = text.substr(begin, end - begin);

    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // The sign is kept apart because from_chars refuses a leading '+'. It is multiplied in at the
    // end, so "-0" gives negative zero.
    const double sign = negative ? -1.0 : 1.0;
    const std::string_view rest = text.substr(i);
    if (EqualsIgnoreCase(rest, "Infinity") || rest == "\u221E")
        return sign * std::numeric_limits<double>::infinity();
    if (EqualsIgnoreCase(rest, "NaN"))
        return std::numeric_limits<double>::quiet_NaN();

    // Gather the digits without separators for the exact conversion of from_chars.
    std::string clean;
    clean.reserve(text.size() + 24);
    std::size_t wholeDigits = 0, significantWhole = 0, leadingFractionZeros = 0, fractionDigits = 0;
    bool nonZeroSeen = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            clean.push_back(c);
            ++wholeDigits;
            nonZeroSeen = nonZeroSeen || c != '0';
            // Leading zeros do not count, since the magnitude estimate below needs the place of
            // the first significant digit: "007" has one.
            if (nonZeroSeen)
                ++significantWhole;
        } else if (c == culture.groupSeparator && wholeDigits > 0) {
            // Group sizes are not checked, so "1,234" and "12,34" both read as 1234. A separator
            // before the first digit ends the loop instead, and the text is refused.
            continue;
        } else {
            break;
        }
    }
    if (i < text.size() && text[i] == culture.decimalPoint) {
        clean.push_back('.');
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            clean.push_back(text[i]);
            ++fractionDigits;
            if (text[i] == '0' && !nonZeroSeen)
                ++leadingFractionZeros;
            nonZeroSeen = nonZeroSeen || text[i] != '0';
        }
    }
    // Admits "5." and ".5" but refuses "." and empty text.
    if (wholeDigits + fractionDigits == 0)
        return std::nullopt;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (!ReadExponent(text, i, exponent))
            return std::nullopt;
        clean.push_back('e');
        clean += std::to_string(exponent);
    }
    // Anything left unread, such as the letters of "12abc", refuses the whole text.
    if (i != text.size())
        return std::nullopt;

    double value = 0.0;
    const auto result = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow and underflow; tell them apart by the
        // decimal exponent of the first significant digit.
        const long long magnitude = significantWhole > 0
                                        ? static_cast<long long>(significantWhole) - 1 + exponent
                                        : exponent - static_cast<long long>(leadingFractionZeros) - 1;
        // "1e400" gives 1 - 1 + 400 = 400 and becomes infinity; "0.001e-400" gives -400 - 2 - 1 =
        // -403 and becomes zero.
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc() || result.ptr != clean.data() + clean.size()) {
        return std::nullopt;
    }
    return sign * value;
}

double CultureConverter::ToDouble(std::string_view text) {
    if (auto value = TryParse(text))
        return *value;
    throw std::invalid_argument("Input string was not in a correct format.");
}

float CultureConverter::ToSingle(std::string_view text) {
    return NarrowToSingle(ToDouble(text));
}

float CultureConverter::NarrowToSingle(double value) {
    // Halfway between the largest float and the next power of two: from here on a float rounds
    // to infinity.
    constexpr double kLimit = 3.4028235677973366e38;
    // Only finite values are tested: "1e39" raises, while "Infinity" and "NaN" pass through to
    // their float counterparts.
    if (std::isfinite(value) && std::fabs(value) >= kLimit)
        throw std::out_of_range("Value was either too large or too small for a Single.");
    return static_cast<float>(value);
}
