#pragma once
// The formatters every screen uses: cash in the short scale ("1.2K", "3aa") or in scientific
// notation ("1.20e6"), label text, and countdowns with at most two units ("1h2m").
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/fixed_string.h"

namespace platform {
class Text;
}

struct GameUtilities {
    struct Currencies {
        // format[i] is the suffix of 1000^(i+1).
        static constexpr std::array<std::string_view, 30> format = {
            "K",  "M",  "B",  "T",  "aa", "ab", "ac", "ad", "ae", "af", "ag", "ah", "ai", "aj", "ak",
            "al", "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au", "av", "aw", "ax", "ay", "az"};

        // Room for every text Convert makes.
        using Text = FixedString<31>;

        // How Convert writes values from 1000 on. The player's number display choice sets it
        // (NumberDisplaySetting); every cash figure follows it at its next refresh.
        enum class Notation : std::uint8_t { ShortScale, Scientific };
        static inline Notation notation = Notation::ShortScale;

        // The cash text of input, written into out (no heap use); returns a view of out.
        // Below 1000 (negative values too): the whole number, halves to even. From 1000 on: the
        // first step of the scale that brings the value under 1000, to one decimal under 100 and
        // whole from 100, halves to even ("1.2K", "123K", "1000K" for 999999). From 10^93 on:
        // input / 10^90 without suffix. Some exact powers fall a hair under 1000 of the step below
        // in binary and show that way (10^33 reads "1000af").
        // In Scientific notation values below 1000 read as above; from 1000 on the value reads as
        // a mantissa of three digits, halves of the exact binary value to even, and the decimal
        // exponent without sign or padding: 1234 -> "1.23e3", 999999 -> "1.00e6", 10^93 -> "1.00e93".
        // Infinity and not-a-number read "Infinity" and "NaN" in either notation.
        static std::string_view Convert(double input, Text& out);
        static std::string Convert(double input);
    };

    struct String {
        // Sets the label to show exactly content. The label's own text storage is reused, so a
        // label that keeps changing makes no new buffer once it has grown to its longest text.
        static void ToText(platform::Text& label, std::string_view content);
        static void ToText(std::string& labelText, std::string_view content);
        // The noun for a count: `one` for exactly 1 (and -1), `many` for every other count
        // ("1 diamond", "0 diamonds", "5 diamonds").
        static const char* Plural(long long count, const char* one, const char* many);
    };

    struct DateTime {
        // A count of seconds as its two largest units, the smaller left out when zero: 45s, 2m5s,
        // 1h2m, 1d1h. Negative counts keep their sign in every unit (-5 gives -5s).
        static std::string Convert(int second);
        // Whole seconds (halves to even) from a saved date-time stamp to now on the active clock;
        // negative when the clock went backwards. An empty stamp gives 0; a stamp that does not
        // read counts as now (0) and is logged as a warning.
        static int Offline(std::string_view dateTime);
    };
};
