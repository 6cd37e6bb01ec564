// The cash text in scientific notation, the player's other number display: values from 1000 on
// read as a three-digit mantissa and a bare exponent, everything below 1000 as in the short scale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "foundation/game_utilities.h"

namespace {

using Currencies = GameUtilities::Currencies;

struct ScientificCase {
    const char* name;
    double value;
    const char* text;
};

class ScientificCash : public ::testing::TestWithParam<ScientificCase> {
protected:
    void SetUp() override { Currencies::notation = Currencies::Notation::Scientific; }
    void TearDown() override { Currencies::notation = Currencies::Notation::ShortScale; }
};

TEST_P(ScientificCash, ReadsAsMantissaAndExponent) {
    const ScientificCase& c = GetParam();
    Currencies::Text text;
    EXPECT_EQ(Currencies::Convert(c.value, text), c.text);
    EXPECT_EQ(Currencies::Convert(c.value), c.text);
}

const ScientificCase kCases[] = {
    // Below 1000 nothing changes: whole numbers, halves to even, negatives whole.
    {"Zero", 0, "0"},
    {"SmallChange", 12.4, "12"},
    {"HalfToEvenDown", 2.5, "2"},
    {"HalfToEvenUp", 3.5, "4"},
    {"JustUnderAThousand", 999.4, "999"},
    {"RoundsUpToAThousandUnchanged", 999.5, "1000"},
    {"NegativeStaysWhole", -5000, "-5000"},
    {"HugeNegativeStaysGeneral", -1e20, "-1E+20"},
    // The first value that takes the notation.
    {"AThousand", 1000, "1.00e3"},
    {"OneThousandTwoHundred", 1200, "1.20e3"},
    {"MantissaCutToThreeDigits", 1234, "1.23e3"},
    // Halves of the exact value go to the even digit; a hair above a half goes up.
    {"HalfDownToEven", 1005, "1.00e3"},
    {"HalfUpToEven", 1015, "1.02e3"},
    {"AboveHalfGoesUp", 1005.0001, "1.01e3"},
    {"JustBelowTenCarries", 9995, "1.00e4"},
    {"JustBelowAMillionCarries", 999999, "1.00e6"},
    {"OneAndAHalfMillion", 1.5e6, "1.50e6"},
    {"OneMillionTwoHundredThousand", 1.2e6, "1.20e6"},
    {"WhereTheShortScaleSaysAa", 2e15, "2.00e15"},
    {"PastTheLastSuffix", 1e93, "1.00e93"},
    {"FarPastTheLastSuffix", 1.234567e95, "1.23e95"},
    {"TheLargestDouble", std::numeric_limits<double>::max(), "1.80e308"},
    {"NotANumber", std::nan(""), "NaN"},
    {"Infinity", std::numeric_limits<double>::infinity(), "Infinity"},
};

INSTANTIATE_TEST_SUITE_P(Figures, ScientificCash, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScientificCase>& row) { return row.param.name; });

TEST(ScientificCashLadder, EveryPowerOfTenFromAThousandUpReadsAsItsExponent) {
    Currencies::notation = Currencies::Notation::Scientific;
    for (int e = 3; e <= 308; ++e) {
        // The nearest double to 10^e is within half an ulp, far inside the mantissa's rounding.
        const double power = std::stod("1e" + std::to_string(e));
        EXPECT_EQ(Currencies::Convert(power), "1.00e" + std::to_string(e)) << e;
        if (e < 308) { // 4.56e308 is past the largest double
            EXPECT_EQ(Currencies::Convert(power * 4.56), "4.56e" + std::to_string(e)) << e;
        }
    }
    Currencies::notation = Currencies::Notation::ShortScale;
}

TEST(ScientificCashLadder, TheShortScaleIsBackOnceChosenAgain) {
    Currencies::notation = Currencies::Notation::Scientific;
    EXPECT_EQ(Currencies::Convert(1.2e6), "1.20e6");
    Currencies::notation = Currencies::Notation::ShortScale;
    EXPECT_EQ(Currencies::Convert(1.2e6), "1.2M");
}

} // namespace
