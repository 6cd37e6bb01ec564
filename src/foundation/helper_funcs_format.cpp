/*
 * Builds display texts for money, counts and durations, mostly by formatting a number first and
 * then trimming or extending the string. The cash functions differ in how they round before
 * TrimCents or a cut by position removes decimals. The currency functions unpack a BoxedValue with
 * AsDouble, AsInt or OwnText, depending on the type number. The duration functions split seconds
 * into units and share Field for padding and Clock for the hour form.
 */
#include "foundation/helper_funcs_format.h"

#include <cmath>
#include <stdexcept>
#include <string_view>

#include "foundation/culture_converter.h"
#include "foundation/number_text.h"
#include "foundation/round_half_even.h"

namespace {

// Drops needless zeros of a text with exactly two decimals: "10.00" -> "10", "10.50" -> "10.5";
// "10.25" and "10.05" stay.
std::string TrimCents(const std::string& twoDecimals) {
    const std::size_t point = twoDecimals.find('.');
    // Just a text with exactly two characters after the point is trimmed; any other comes back
    // unchanged.
    if (point == std::string::npos || twoDecimals.size() != point + 3)
        return twoDecimals;
    const char first = twoDecimals[point + 1], second = twoDecimals[point + 2];
    if (first == '0' && second == '0')
        return twoDecimals.substr(0, point);
    if (first != '0' && second == '0')
        return twoDecimals.substr(0, point + 2);
    return twoDecimals;
}

double CentsUp(double cash) {
    return std::ceil(std::floor(cash * 10000.0) / 100.0) / 100.0 + 0.0;
}

// The general text of value without exponent: the same 15 significant digits written out in
// full, so its decimals can be cut by position.
std::string PlainDecimalText(double value) {
    std::string text = FormatGeneral(value);
    if (text.find('E') == std::string::npos)
        return text;
    // With an exponent, character positions no longer match decimal places, so the value is
    // written again with 15 decimals and the padding removed: "0.000010000000000" becomes
    // "0.00001".
    text = FormatFixed(value, 15);
    // Zeros are stripped only when there is a point, since those ending a whole number count.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

double AsDouble(const HelperFuncs::BoxedValue& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        return CultureConverter::ToDouble(*text);
    if (const auto* d = std::get_if<double>(&value))
        return *d;
    if (const auto* i = std::get_if<int>(&value))
        return *i;
    // Only long long is left here. Beyond 2^53 the conversion may round to a neighbouring whole
    // number.
    return static_cast<double>(std::get<long long>(value));
}

int AsInt(const HelperFuncs::BoxedValue& value) {
    if (const auto* i = std::get_if<int>(&value))
        return *i;
    if (const auto* text = std::get_if<std::string>(&value)) {
        // A whole number only: white space around and a sign are allowed, nothing else.
        std::string_view s = *text;
        // The range from '\t' to '\r' also takes in line feed, vertical tab and form feed.
        while (!s.empty() && (s.front() == ' ' || (s.front() >= '\t' && s.front() <= '\r')))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || (s.back() >= '\t' && s.back() <= '\r')))
            s.remove_suffix(1);
        bool negative = false;
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
            negative = s.front() == '-';
            s.remove_prefix(1);
        }
        // One sign at most has been removed by now, so "+-5", "5.0" and a lone "-" all raise.
        if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos)
            throw std::invalid_argument("Input string was not in a correct format.");
        // Summing in a double lets a long row of digits grow past the int range without integer
        // overflow; the range check is left to RoundHalfEvenToInt32.
        double magnitude = 0;
        for (char c : s)
            magnitude = magnitude * 10 + (c - '0');
        return RoundHalfEvenToInt32(negative ? -magnitude : magnitude);
    }
    // Fractions round half to even; out of range is an error.
    return RoundHalfEvenToInt32(AsDouble(value));
}

std::string OwnText(const HelperFuncs::BoxedValue& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* d = std::get_if<double>(&value))
        return FormatGeneral(*d);
    if (const auto* i = std::get_if<int>(&value))
        return std::to_string(*i);
    return std::to_string(std::get<long long>(value));
}

// A floored field as text, padded to two characters.
std::string Field(double whole) {
    // The cast is defined only for values that fit a long long. Larger ones, infinity and
    // not-a-number fail this comparison and are formatted as floating point.
    std::string text =
        std::fabs(whole) < 9e18 ? std::to_string(static_cast<long long>(whole)) : FormatFixed(whole, 0);
    // A minus sign counts as a character: 5 becomes "05", but -5 stays "-5".
    if (text.size() < 2)
        text.insert(0, 2 - text.size(), '0');
    return text;
}

std::string Clock(float ltime) {
    const float hours = std::floor(ltime / 3600.0f);
    // The remainder drops whole hours before minutes are counted: 3725 leaves 125, so the text is
    // "01:02:05".
    const float minutes = std::floor(std::fmod(ltime, 3600.0f) / 60.0f);
    const float seconds = std::floor(std::fmod(ltime, 60.0f));
    return Field(hours) + ":" + Field(minutes) + ":" + Field(seconds);
}

} // namespace

namespace HelperFuncs {

std::string AutoDoubleCash(double cash) {
    return TrimCents(FormatFixed(CentsUp(cash), 2));
}

std::string AutoDoubleCash(double cash, double minerror) {
    const std::string text = FormatGeneral(cash);
    const std::size_t point = text.find('.');
    if (point != std::string::npos && text.find('.', point + 1) == std::string::npos) {
        // Place value plays no part: 1.5 and 1.05 both read 5, while 1.25 reads 25. With a
        // minerror of 10 only the last keeps a decimal.
        if (CultureConverter::ToDouble(std::string_view(text).substr(point + 1)) >= minerror)
            return FormatFixed(cash, 1);
    }
    return FormatFixed(cash, 0);
}

std::string AutoDoubleCash45(double cash) {
    return TrimCents(FormatFixed(cash, 2));
}

std::string AutoDoubleCashOld(double cash) {
    // Written as a negation so that not-a-number leaves here too, along with whole and infinite
    // values.
    if (!(std::ceil(cash) > cash))
        return FormatFixed(cash, 0);
    const std::string text = PlainDecimalText(cash);
    const std::size_t point = text.find('.');
    // A fraction too small for the 15 significant digits leaves no point in the text.
    if (point == std::string::npos)
        return FormatFixed(cash, 0);
    const std::size_t decimals = text.size() - point - 1;
    if (decimals == 1)
        return FormatFixed(cash, 1);
    if (decimals == 2)
        return FormatFixed(cash, 2);
    // Three or more decimals are cut by position: "1.239" gives "1.23", "1.204" gives "1.2" and
    // "1.009" gives "1".
    const std::string whole = text.substr(0, point);
    const char d1 = text[point + 1], d2 = text[point + 2];
    if (d1 == '0' && d2 == '0')
        return whole;
    if (d2 == '0')
        return whole + "." + d1;
    return whole + "." + d1 + d2;
}

std::string AutoDoubleCashEx(double cash) {
    return FormatFixed(cash, std::ceil(cash) > cash ? 1 : 0);
}

double DoubleCashUp(double cash) {
    return CultureConverter::ToDouble(AutoDoubleCash(cash));
}

// The value is converted only in the branch that needs a number, so for other types a text such as
// "abc" passes through without raising.
std::string CurrencyToStringStart0(int type, const BoxedValue& value) {
    if (type == 0)
        return "$" + AutoDoubleCash(AsDouble(value));
    if (type == 2)
        return std::to_string(AsInt(value)) + "%";
    return OwnText(value);
}

std::string CurrencyToStringStart1(int type, const BoxedValue& value) {
    if (type == 1)
        return "$" + AutoDoubleCash(AsDouble(value));
    if (type == 3)
        return std::to_string(AsInt(value)) + "%";
    return OwnText(value);
}

std::string NumberToDotNumber(int number) {
    std::string text = std::to_string(number);
    // Returning early guarantees at least four digits below, so the comma always lands between two
    // digits and never next to the sign.
    if (number >= -999 && number <= 999)
        return text;
    text.insert(text.size() - 3, 1, ',');
    return text;
}

std::string SecondsToTimeString(int sec) {
    // Division and remainder both truncate toward zero, so a negative count shows its sign in each
    // nonzero field: -65 gives "-1:-5".
    return Field(sec / 60) + ":" + Field(sec % 60);
}

std::string TimeSpanToIn24Hour(float ltime) {
    return Clock(ltime);
}

std::string TimeSpanToDate(float ltime) {
    if (ltime >= 172800.0f)
        return FormatGeneral(std::floor(ltime / 86400.0f)) + " Days";
    if (ltime > 86400.0f) {
        // Hours past the first day: 100000 seconds hold 27 whole hours, which leaves 3 and gives
        // "1Day3h".
        const float h = std::floor(ltime / 3600.0f) - 24.0f;
        if (h < 1.0f)
            return "1 Day";
        return "1Day" + FormatGeneral(h) + "h";
    }
    return Clock(ltime);
}

std::string TimeSpanToFullDate(float ltime) {
    const float d = std::floor(ltime / 86400.0f);
    if (d < 1.0f)
        return Clock(ltime);
    // Whole days are taken off first, so the clock part starts again from zero: 90061 gives
    // "1d:01:01:01".
    return FormatGeneral(d) + "d:" + Clock(ltime - d * 86400.0f);
}

} // namespace HelperFuncs
