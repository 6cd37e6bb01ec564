#pragma once
// Reads numbers the same way on every device: "." decimal point, "," group separator, whatever
// the player's language.
#include <optional>
#include <string_view>
#include <type_traits>

struct CultureConverter {
    struct Culture {
        std::string_view name;
        char decimalPoint;
        char groupSeparator;
    };
    static constexpr Culture culture{"en-US", '.', ','};

    // Accepts white space around, a leading sign, digits with optional "," separators in the whole
    // part, an optional "." part, an optional exponent, and the words "Infinity", "∞" and "NaN"
    // (any letter case). Anything else is std::invalid_argument ("Input string was not in a
    // correct format."). Too large for a double reads as an infinity, too small as zero.
    static double ToDouble(std::string_view text);
    // A null text is an absent value: 0.
    static double ToDouble(const char* text) { return text ? ToDouble(std::string_view(text)) : 0.0; }
    // As ToDouble, and std::out_of_range when the value is beyond the float range.
    static float ToSingle(std::string_view text);
    static float ToSingle(const char* text) { return text ? ToSingle(std::string_view(text)) : 0.0f; }

    // Any numeric value converts by its own numeric conversion.
    template <class V>
    requires std::is_arithmetic_v<V>
    static double ToDouble(V value) { return static_cast<double>(value); }
    template <class V>
    requires std::is_arithmetic_v<V>
    static float ToSingle(V value) { return NarrowToSingle(static_cast<double>(value)); }

    // The same reading without raising: empty when the text is not a number.
    static std::optional<double> TryParse(std::string_view text);

private:
    static float NarrowToSingle(double value);
};
