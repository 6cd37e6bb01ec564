// Real-money amounts, the other number texts, and reading numbers in the one fixed culture.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "foundation/culture_converter.h"
#include "foundation/helper_funcs_format.h"

namespace {

using namespace HelperFuncs;

// Fixes the exact texts of money amounts and the rules for reading numbers back. Most tests are
// tables of a value and its text, run through one formatter each; the roundings differ between
// formatters, so a row valid for one can be wrong for another. The two halves meet where a
// formatted amount is parsed by CultureConverter and must equal the rounded double.
struct MoneyCase {
    double cash;
    const char* text;
};

TEST(AutoDoubleCash, UpToTheCentWithoutNeedlessZeros) {
    const MoneyCase cases[] = {
        {10, "10"},
        {10.5, "10.5"},
        {10.05, "10.05"},
        {10.25, "10.25"},
        {1.2301, "1.24"},
        {9.99, "9.99"},
        {0.1 + 0.2, "0.3"},
        {0, "0"},
        {1.999, "2"},
        {4.99999, "5"},
        {0.00001, "0"},
        {19.9, "19.9"},
        {1234567.891, "1234567.9"},
        {-1.2301, "-1.23"},
        {-0.001, "0"},
    };
    for (const MoneyCase& c : cases)
        EXPECT_EQ(AutoDoubleCash(c.cash), c.text) << c.cash;
}

// The comparison is exact: the computed amount must be the same double that the displayed text
// parses to, so the two cannot drift apart.
TEST(AutoDoubleCash, DoubleCashUpIsTheShownAmount) {
    const double values[] = {9.99, 1.2301, 0.1 + 0.2, 10, 4.99999, 1234567.891};
    for (double v : values)
        EXPECT_EQ(DoubleCashUp(v), CultureConverter::ToDouble(AutoDoubleCash(v))) << v;
    EXPECT_EQ(DoubleCashUp(1.2301), 1.24);
    EXPECT_EQ(DoubleCashUp(9.99), 9.99);
}

TEST(MoneyTexts, TheOtherRoundingsAndTrims) {
    EXPECT_EQ(AutoDoubleCash45(1.005), "1.01"); // halves away from zero on the 15-digit form
    // The double nearest to 2.675 lies slightly below it, so rounding the raw binary value would
    // give 2.67.
    EXPECT_EQ(AutoDoubleCash45(2.675), "2.68");
    EXPECT_EQ(AutoDoubleCash45(10.004), "10");
    EXPECT_EQ(AutoDoubleCash45(10.496), "10.5");
    EXPECT_EQ(AutoDoubleCash45(10.05), "10.05");

    EXPECT_EQ(AutoDoubleCashEx(3), "3");
    // Halves go away from zero here as well; half to even would give 2.2.
    EXPECT_EQ(AutoDoubleCashEx(2.25), "2.3");
    EXPECT_EQ(AutoDoubleCashEx(2.04), "2.0"); // one decimal, not trimmed
    EXPECT_EQ(AutoDoubleCashEx(-2.25), "-2.3");

    // This variant cuts after two decimals instead of rounding: 1.256 gives 1.25 and -1.256 gives
    // -1.25.
    const MoneyCase old[] = {
        {3, "3"},     {1.5, "1.5"},      {1.25, "1.25"}, {1.256, "1.25"}, {1.201, "1.2"},
        {1.001, "1"}, {-1.256, "-1.25"}, {0.5, "0.5"},   {0.00001, "0"},  {0.0123, "0.01"},
    };
    for (const MoneyCase& c : old)
        EXPECT_EQ(AutoDoubleCashOld(c.cash), c.text) << c.cash;
}

TEST(MoneyTexts, OneDecimalOnlyWhenTheDecimalDigitsReachTheThreshold) {
    EXPECT_EQ(AutoDoubleCash(1.25, 20), "1.3"); // the digits 25 read 25
    EXPECT_EQ(AutoDoubleCash(1.25, 25), "1.3");
    EXPECT_EQ(AutoDoubleCash(1.25, 26), "1");
    // 75 is below 80, so no decimal is shown, and the whole number is rounded, not cut: 1.75
    // becomes 2.
    EXPECT_EQ(AutoDoubleCash(1.75, 80), "2");
    EXPECT_EQ(AutoDoubleCash(3, 0), "3"); // no decimal part at all
}

// The type picks the decoration: in Start0, 0 is dollars and 2 is percent; in Start1 the same two
// are 1 and 3. Dollar strings are parsed and rounded like numbers, while a string of an
// undecorated type passes through untouched.
TEST(MoneyTexts, CurrencyTextsByType) {
    EXPECT_EQ(CurrencyToStringStart0(0, 9.99), "$9.99");
    EXPECT_EQ(CurrencyToStringStart0(0, 10), "$10");
    EXPECT_EQ(CurrencyToStringStart0(0, std::string("1.2301")), "$1.24");
    EXPECT_EQ(CurrencyToStringStart0(2, 15), "15%");
    EXPECT_EQ(CurrencyToStringStart0(2, 15.5), "16%"); // to an int halves go to even
    EXPECT_EQ(CurrencyToStringStart0(2, 14.5), "14%");
    EXPECT_EQ(CurrencyToStringStart0(2, std::string(" -7 ")), "-7%");
    EXPECT_EQ(CurrencyToStringStart0(1, 9.99), "9.99");
    EXPECT_EQ(CurrencyToStringStart0(5, std::string("as is")), "as is");
    EXPECT_EQ(CurrencyToStringStart0(3, 12345678LL), "12345678");

    EXPECT_EQ(CurrencyToStringStart1(1, 9.99), "$9.99");
    EXPECT_EQ(CurrencyToStringStart1(3, 7), "7%");
    EXPECT_EQ(CurrencyToStringStart1(0, 0.5), "0.5");
    EXPECT_EQ(CurrencyToStringStart1(2, 8), "8");

    EXPECT_THROW(CurrencyToStringStart0(0, std::string("ten")), std::invalid_argument);
    // A percent string must already be a whole number, although the double 15.5 is accepted and
    // rounded. Values beyond int raise overflow_error instead, as 3e9 does.
    EXPECT_THROW(CurrencyToStringStart0(2, std::string("1.5")), std::invalid_argument);
    EXPECT_THROW(CurrencyToStringStart1(3, 3e9), std::overflow_error);
    EXPECT_THROW(CurrencyToStringStart1(3, std::string("2147483648")), std::overflow_error);
}

// 1234567 gets one comma, "1234,567", not one per group of three. The minus sign does not count as
// a digit, so -999 stays as it is.
TEST(NumberToDotNumber, OneSeparatorBeforeTheLastThreeCharacters) {
    const struct {
        int number;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {-999, "-999"},
        {1000, "1,000"},
        {1234, "1,234"},
        {1234567, "1234,567"},
        {-1000, "-1,000"},
        {-1234567, "-1234,567"},
        {2147483647, "2147483,647"},
        {-2147483647 - 1, "-2147483,648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberToDotNumber(c.number), c.text) << c.number;
}

// Surrounding white space and group commas are accepted. A magnitude too large for a double
// becomes infinity and one too small becomes zero, without an error: 0.000001e-320 is 1e-326,
// below the smallest double.
TEST(CultureConverter, ReadsTheSameOnEveryDevice) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12.5", 12.5},
        {" 12.5 ", 12.5},
        {"\t-3\n", -3},
        {"+1,234.5", 1234.5},
        {"1,000,000", 1e6},
        {"-1e3", -1000},
        {"1E+2", 100},
        {"2.5e-3", 0.0025},
        {".5", 0.5},
        {"5.", 5},
        {"1,000.", 1000},
        {"007", 7},
        {"0.1", 0.1},
        {"1e400", std::numeric_limits<double>::infinity()},
        {"-1e400", -std::numeric_limits<double>::infinity()},
        {"1e-400", 0.0},
        {"0.000001e-320", 0.0},
        {"Infinity", std::numeric_limits<double>::infinity()},
        {"-infinity", -std::numeric_limits<double>::infinity()},
        {"\u221E", std::numeric_limits<double>::infinity()},
        {"-\u221E", -std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CultureConverter::ToDouble(c.text), c.value) << c.text;
    // The largest double written out in full.
    EXPECT_EQ(CultureConverter::ToDouble("17976931348623157" + std::string(292, '0')),
              1.7976931348623157e308);
    // NaN is unequal to everything, itself included, so it cannot sit in the table above.
    EXPECT_TRUE(std::isnan(CultureConverter::ToDouble("NaN")));
    EXPECT_TRUE(std::isnan(CultureConverter::ToDouble(" nan ")));
    // The cast selects the const char* overload. A null pointer reads as zero, whereas an empty
    // string is an error.
    EXPECT_EQ(CultureConverter::ToDouble(static_cast<const char*>(nullptr)), 0.0);
    EXPECT_EQ(CultureConverter::ToSingle(static_cast<const char*>(nullptr)), 0.0f);
    EXPECT_EQ(CultureConverter::ToDouble(std::string("42")), 42.0);
    EXPECT_EQ(CultureConverter::ToDouble(7), 7.0);
    EXPECT_EQ(CultureConverter::ToDouble(2.5f), 2.5);
    EXPECT_EQ(CultureConverter::ToSingle("3.25"), 3.25f);
    EXPECT_EQ(CultureConverter::ToSingle("3.4028235e38"), std::numeric_limits<float>::max());
    EXPECT_EQ(CultureConverter::ToSingle(1e-50), 0.0f);
}

TEST(CultureConverter, TextThatIsNotANumberIsAnError) {
    const char* bad[] = {"",      " ",   "abc",  "1.2.3", "1,2.3,4", ",5",  "1e", "1e+",  "--1", "+-1",
                         "12abc", "1 2", "0x10", ".",     "e5",      "Inf", "∞∞", "1.5f", "NaN1"};
    for (const char* text : bad) {
        EXPECT_FALSE(CultureConverter::TryParse(text).has_value()) << text;
        try {
            CultureConverter::ToDouble(text);
            ADD_FAILURE() << "no error for \"" << text << "\"";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Input string was not in a correct format.");
        }
    }
}

TEST(CultureConverter, AFloatOutOfRangeIsAnError) {
    EXPECT_THROW(CultureConverter::ToSingle("3.5e38"), std::out_of_range);
    EXPECT_THROW(CultureConverter::ToSingle("-1e39"), std::out_of_range);
    EXPECT_THROW(CultureConverter::ToSingle(1e300), std::out_of_range);
    EXPECT_EQ(CultureConverter::ToSingle("Infinity"), std::numeric_limits<float>::infinity());
    EXPECT_THROW(CultureConverter::ToSingle("x"), std::invalid_argument);
}

} // namespace
