// The contract of std::from_chars for doubles, as the game's number readers rely on it: where it
// stops, what it refuses, and that it leaves the value alone when it cannot give one. Built for
// the desktop it checks the table against the standard library itself; built for the browser
// (tests/browser_build/node, under node) against the browser build's own from_chars.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace {

struct Case {
    const char* name;
    const char* text;
    std::chars_format format;
    std::errc error;
    std::size_t consumed; // characters taken (0 when refused)
    double value;         // when taken; NaN stands for any NaN
};

constexpr double kUntouched = -12345.0;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr auto kGeneral = std::chars_format::general;
constexpr auto kFixed = std::chars_format::fixed;
constexpr auto kScientific = std::chars_format::scientific;
constexpr std::errc kOk{};
constexpr std::errc kInvalid = std::errc::invalid_argument;
constexpr std::errc kRange = std::errc::result_out_of_range;

class FromChars : public testing::TestWithParam<Case> {};

TEST_P(FromChars, StopsRefusesAndKeepsTheValueAsTheStandardSays) {
    const Case& c = GetParam();
    const std::string text = c.text;
    double value = kUntouched;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, c.format);
    EXPECT_EQ(ec, c.error);
    if (c.error == kInvalid) {
        EXPECT_EQ(ptr, text.data());
        EXPECT_EQ(value, kUntouched);
        return;
    }
    EXPECT_EQ(static_cast<std::size_t>(ptr - text.data()), c.consumed);
    if (c.error == kRange)
        EXPECT_EQ(value, kUntouched);
    else if (std::isnan(c.value))
        EXPECT_TRUE(std::isnan(value));
    else
        EXPECT_EQ(value, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FromChars,
    testing::Values(
        Case{"Plain", "1.5", kGeneral, kOk, 3, 1.5}, Case{"Negative", "-0.25", kGeneral, kOk, 5, -0.25},
        Case{"Exponent", "12e3", kGeneral, kOk, 4, 12000.0},
        Case{"ExponentSign", "1.5E-2x", kGeneral, kOk, 6, 0.015},
        Case{"NoLeadingDigit", ".5", kGeneral, kOk, 2, 0.5},
        Case{"NoTrailingDigit", "5.", kGeneral, kOk, 2, 5.0},
        Case{"StopsAtText", "42 diamonds", kGeneral, kOk, 2, 42.0},
        Case{"ExponentWithoutDigitsIsLeft", "3e", kGeneral, kOk, 1, 3.0},
        Case{"ExponentSignWithoutDigitsIsLeft", "3e+", kGeneral, kOk, 1, 3.0},
        Case{"HexIsNotRead", "0x1p3", kGeneral, kOk, 1, 0.0},
        Case{"FixedLeavesTheExponent", "1e3", kFixed, kOk, 1, 1.0},
        Case{"FixedDecimal", "1778414400.25", kFixed, kOk, 13, 1778414400.25},
        Case{"ScientificNeedsAnExponent", "1.5", kScientific, kInvalid, 0, 0},
        Case{"ScientificWithExponent", "1.5e1", kScientific, kOk, 5, 15.0},
        Case{"Infinity", "inf", kGeneral, kOk, 3, kInf},
        Case{"InfinityWord", "-Infinity", kGeneral, kOk, 9, -kInf},
        Case{"NotANumber", "nan", kGeneral, kOk, 3, kNaN},
        Case{"NotANumberPayload", "nan(123)", kGeneral, kOk, 8, kNaN},
        Case{"Overflow", "1e400", kGeneral, kRange, 5, 0},
        Case{"Underflow", "1e-400", kGeneral, kRange, 6, 0},
        Case{"Subnormal", "4.9406564584124654e-324", kGeneral, kOk, 23, 4.9406564584124654e-324},
        Case{"PlusSign", "+1", kGeneral, kInvalid, 0, 0},
        Case{"LeadingBlank", " 1", kGeneral, kInvalid, 0, 0}, Case{"Empty", "", kGeneral, kInvalid, 0, 0},
        Case{"DotAlone", ".", kGeneral, kInvalid, 0, 0}, Case{"MinusAlone", "-", kGeneral, kInvalid, 0, 0},
        Case{"Letters", "abc", kGeneral, kInvalid, 0, 0}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// What to_chars writes reads back as the same double, the shortest form and the fixed one.
TEST(FromChars, ReadsBackWhatToCharsWrote) {
    for (double v : {0.1, 1.0 / 3.0, 2.5e-300, 1.7976931348623157e308, 2.2250738585072014e-308, 123456789.125,
                     -0.0, 5e-324}) {
        for (std::chars_format format : {std::chars_format::general, std::chars_format::scientific}) {
            char text[64];
            const auto written = std::to_chars(text, text + sizeof text, v, format);
            ASSERT_EQ(written.ec, std::errc{});
            double back = kUntouched;
            const auto read = std::from_chars(text, written.ptr, back, format);
            EXPECT_EQ(read.ec, std::errc{}) << std::string(text, written.ptr);
            EXPECT_EQ(read.ptr, written.ptr);
            EXPECT_EQ(std::signbit(back), std::signbit(v));
            EXPECT_EQ(back, v) << std::string(text, written.ptr);
        }
    }
}

} // namespace
