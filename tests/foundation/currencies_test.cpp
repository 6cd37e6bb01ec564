// The cash text of every figure on screen, its rounding, and the number text underneath.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "foundation/culture_converter.h"
#include "foundation/game_utilities.h"
#include "foundation/number_text.h"
#include "foundation/round_half_even.h"
#include "platform/ui.h"

namespace {

using Currencies = GameUtilities::Currencies;

// Runs tables of numbers through the rounding helpers, the general and fixed number texts, and the
// cash text built by Currencies::Convert. The layers treat halves differently: RoundHalfEven picks
// the even neighbour, while the fixed text rounds away from zero. Convert is called both with a
// caller's reusable Text and in the form that returns its result, and both have to agree. The cash
// cases rely on the static notation setting being ShortScale. The last test covers how labels take
// over such texts.
struct RoundCase {
    double value;
    double expected;
};

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbourAndEverythingElseToTheNearest) {
    // The long fractions are the doubles next to a half. Adding 0.5 and taking the floor would
    // fail for 0.49999999999999994, whose sum rounds up to 1, and for 4503599627370497, where
    // doubles are a whole unit apart and the sum rounds to the next even number.
    const RoundCase cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {999.5, 1000},
        {1000.5, 1000},
        {2.4999999999999996, 2},
        {2.5000000000000004, 3},
        {-2.6, -3},
        {7, 7},
        {4503599627370497.0, 4503599627370497.0},
        {1e300, 1e300},
        {0.49999999999999994, 0},
    };
    // Zero and negative zero compare equal, so the row for -0.5 accepts either sign.
    for (const RoundCase& c : cases)
        EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
    // NaN differs from itself, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""))));
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::infinity()),
              std::numeric_limits<double>::infinity());
}

TEST(RoundHalfEven, ToDecimalPlacesScalesRoundsAndScalesBack) {
    EXPECT_EQ(RoundHalfEven(1.25, 1), 1.2);
    EXPECT_EQ(RoundHalfEven(1.35, 1), 1.4); // 13.5 after scaling
    // 2.675 is stored slightly below its decimal value, but multiplying by 100 rounds to exactly
    // 267.5, and the even neighbour is 268.
    EXPECT_EQ(RoundHalfEven(2.675, 2), 2.68);
    EXPECT_EQ(RoundHalfEven(0.125, 2), 0.12);
    EXPECT_EQ(RoundHalfEven(2.5, 0), 2.0);
    EXPECT_EQ(RoundHalfEven(1e17 + 0.0, 3), 1e17);
}

TEST(RoundHalfEven, ToInt32RefusesWhatAnIntCannotHold) {
    EXPECT_EQ(RoundHalfEvenToInt32(2147483647.4), 2147483647);
    EXPECT_EQ(RoundHalfEvenToInt32(-2147483648.5), -2147483648); // the even neighbour is in range
    // The neighbours are 2147483647 and 2147483648; the even one is one past the largest int, so
    // the range has to be judged on the rounded value.
    EXPECT_THROW(RoundHalfEvenToInt32(2147483647.5), std::overflow_error);
    EXPECT_THROW(RoundHalfEvenToInt32(-2147483649.0), std::overflow_error);
    EXPECT_THROW(RoundHalfEvenToInt32(std::nan("")), std::overflow_error);
}

struct TextCase {
    double value;
    const char* text;
};

TEST(GeneralFormat, ShortestTextOfAtMostFifteenDigitsWithExponentFromTenToTheFifteen) {
    // The switch to an exponent follows the digit count: 999999999999999 fits in fifteen digits
    // and stays plain, while 1e15 would need sixteen. On the small side 0.0001 stays plain and
    // 0.00001 becomes 1E-05, with at least two exponent digits.
    const TextCase cases[] = {
        {12.0, "12"},
        {12.3, "12.3"},
        {0.1 + 0.2, "0.3"}, // needs 17 digits to read back, so it gets 15
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E+15"},
        {1.5e15, "1.5E+15"},
        {1e15 + 0.5, "1E+15"},
        {-1e20, "-1E+20"},
        // Rounded to 15 digits these would lie beyond the double range and read back as infinite.
        {1.7976931348623157e308, "1.79769313486231E+308"},
        {-1.7976931348623157e308, "-1.79769313486231E+308"},
        {1.797693134862315e308, "1.79769313486231E+308"},
        {1.79769313486231e308, "1.79769313486231E+308"},
        {1.79769313486229e308, "1.79769313486229E+308"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-0.0, "0"},
        {-42.0, "-42"},
        {std::nan(""), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(FormatGeneral(c.value), c.text) << c.text;
        // Reading the text back has to stay finite: rounding the largest double to fifteen digits
        // would give 1.79769313486232E+308, which is out of range, so the table expects a last
        // digit of 1. NaN and the infinities are left out.
        if (std::isfinite(c.value))
            EXPECT_TRUE(std::isfinite(CultureConverter::ToDouble(FormatGeneral(c.value)))) << c.text;
    }
}

TEST(FixedFormat, RoundsTheFifteenDigitFormHalfAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    } const cases[] = {
        {1.005, 2, "1.01"}, // 1.00499999999999989... is 1.00500000000000 to 15 digits
        {2.675, 2, "2.68"},      {2.5, 0, "3"},      {-2.5, 0, "-3"},     {3.5, 0, "4"},
        {0.004, 2, "0.00"},      {0.005, 2, "0.01"}, {0.0004, 2, "0.00"}, {-0.001, 2, "0.00"},
        {999.995, 2, "1000.00"}, {9.99, 2, "9.99"},  {10, 2, "10.00"},    {1e20, 0, "100000000000000000000"},
        {12.25, 1, "12.3"},      {0, 1, "0.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " to " << c.decimals;
}

TEST(CurrenciesConvert, EveryExampleAndEdge) {
    // The number of decimals is chosen before rounding: 99960 is 99.96 thousands, still below 100,
    // so it is rounded to one decimal and the resulting 100.0 prints as 100K. 100500 is 100.5
    // thousands, rounds whole, and goes to the even 100.
    const TextCase cases[] = {
        // Below 1000: whole, halves to even, no suffix.
        {999.4, "999"},
        {999.5, "1000"},
        {0.5, "0"},
        {1.5, "2"},
        {2.5, "2"},
        {0, "0"},
        // Negative values never take a suffix.
        {-5000, "-5000"},
        {-0.4, "0"},
        {-2.5, "-2"},
        {-1234567.0, "-1234567"},
        {-1e20, "-1E+20"},
        // One decimal below 100 of a step, whole from 100 on; halves to even in both.
        {1000, "1K"},
        {1234, "1.2K"},
        {1250, "1.2K"},
        {1350, "1.4K"},
        {12345, "12.3K"},
        {99960, "100K"},
        {100500, "100K"},
        {101500, "102K"},
        {123456, "123K"},
        {999999, "1000K"}, // tested against 1000 before rounding
        {1.5e6, "1.5M"},
        {2e15, "2aa"},
        // Past the last suffix: input / 10^90, not rounded.
        {1e93, "1000"},
        {1e95, "100000"},
        {1.234567e95, "123456.7"},
        {1e105, "1E+15"},
        {std::nan(""), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    // One Text serves all rows, so each conversion also has to replace what the row before left
    // behind.
    Currencies::Text text;
    for (const TextCase& c : cases) {
        EXPECT_EQ(Currencies::Convert(c.value, text), c.text) << c.text;
        EXPECT_EQ(Currencies::Convert(c.value), c.text) << c.text;
    }
}

TEST(CurrenciesConvert, TheLadderOfThirtySuffixes) {
    const char* const suffixes[30] = {"K",  "M",  "B",  "T",  "aa", "ab", "ac", "ad", "ae", "af",
                                      "ag", "ah", "ai", "aj", "ak", "al", "am", "an", "ao", "ap",
                                      "aq", "ar", "as", "at", "au", "av", "aw", "ax", "ay", "az"};
    for (int k = 0; k < 30; ++k) {
        // Index k stands for 1000 to the power k + 1: K is 1000 at k = 0, and az is 10^90 at k =
        // 29.
        const double step = std::pow(1000.0, k + 1);
        const std::string suffix = suffixes[k];
        // Exact powers are left out: 10^33 / 10^30 comes out a hair under 1000 in binary, and the
        // lower step keeps it, as it keeps any value just under a step.
        EXPECT_EQ(Currencies::Convert(step * 1.5), "1.5" + suffix) << k;
        EXPECT_EQ(Currencies::Convert(step * 42.34), "42.3" + suffix) << k;
        EXPECT_EQ(Currencies::Convert(step * 999.4), "999" + suffix) << k;
        // Just under a step the value stays on the lower one and rounds up there: 999999 is
        // 999.999 thousands and reads 1000K. At k = 0 there is no lower suffix, so 999.999 reads
        // 1000.
        EXPECT_EQ(Currencies::Convert(step * 0.999999),
                  (k == 0 ? "1000" : "1000" + std::string(suffixes[k - 1])))
            << k;
    }
}

TEST(CurrenciesConvert, ReusedTextHoldsOnlyTheLatestFigure) {
    Currencies::Text text;
    // This text has 22 characters, so the two-character figure that follows would show any
    // leftover.
    Currencies::Convert(-1.7976931348623157e308, text);
    EXPECT_EQ(text.View(), "-1.79769313486231E+308");
    Currencies::Convert(1000, text);
    EXPECT_EQ(text.View(), "1K");
    // The view carries its own length, so only this comparison shows that the terminator moved up
    // behind the shorter text.
    EXPECT_STREQ(text.c_str(), "1K");
}

TEST(LabelText, TheLabelShowsExactlyTheContentAndKeepsItsStorage) {
    platform::Text label;
    GameUtilities::String::ToText(label, "12.3K");
    EXPECT_EQ(label.text, "12.3K");
    GameUtilities::String::ToText(label, "a longer text than before");
    // Taken after the label has grown to 25 characters; the shorter and empty texts that follow
    // have to leave this buffer in place.
    const char* storage = label.text.data();
    GameUtilities::String::ToText(label, "1K");
    EXPECT_EQ(label.text, "1K");
    GameUtilities::String::ToText(label, "");
    EXPECT_EQ(label.text, "");
    GameUtilities::String::ToText(label, "ten chars!");
    EXPECT_EQ(label.text.data(), storage); // no new buffer once the label has grown

    // ToText also accepts a plain string as its target, and replaces the content there instead of
    // appending.
    std::string plain = "old";
    GameUtilities::String::ToText(plain, "new");
    EXPECT_EQ(plain, "new");
}

} // namespace
