// The card helpers: Luhn, the brand names and the scrambled Base64.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "deposit/credit_card.h"
#include "foundation/crypto/base64.h"

namespace {

// Calls CreditCard's static helpers directly, with no fixture and no shared state, so the tests
// can run in any order. The Luhn and brand checks are tables whose rows each become a test of
// their own. The built-in test numbers go through the same Luhn check, and the scrambler is
// compared symbol by symbol with plain Base64 sent through the map that its two constants define.
TEST(CreditCardTestNumbers, ThirtyFiveDistinctLuhnValidNumbersOf13To16Digits) {
    std::set<std::string_view> seen;
    for (std::string_view n : CreditCard::TestCardNums) {
        EXPECT_GE(n.size(), 13u) << n;
        EXPECT_LE(n.size(), 16u) << n;
        EXPECT_EQ(n.find_first_not_of("0123456789"), std::string_view::npos) << n;
        EXPECT_TRUE(CreditCard::IsLuhnValid(n)) << n;
        seen.insert(n);
    }
    // The set drops repeats, so a list of 35 with one number entered twice would count 34 and fail
    // here.
    EXPECT_EQ(seen.size(), 35u);
}

struct LuhnCase {
    const char* name;
    const char* number;
    bool valid;
};

class LuhnTest : public ::testing::TestWithParam<LuhnCase> {};

// From the right, every second digit is doubled, and a result above 9 loses 9. For
// 4111111111111111 the doubled digits give 8 + 7 * 2 = 22 and the others 8; 30 divides by 10, so
// it is valid. With a last digit of 2 the sum is 31.
TEST_P(LuhnTest, SumOfTheDoubledDigits) {
    EXPECT_EQ(CreditCard::IsLuhnValid(GetParam().number), GetParam().valid);
}

// Spaces are skipped, even at the end. An empty text sums to 0 and passes, so a caller must test
// for missing input itself. "91" covers the fold: 9 doubles to 18, counts as 9, and 9 + 1 = 10.
INSTANTIATE_TEST_SUITE_P(CreditCard, LuhnTest,
                         ::testing::Values(LuhnCase{"Visa", "4111111111111111", true},
                                           LuhnCase{"VisaLastDigitOff", "4111111111111112", false},
                                           LuhnCase{"Grouped", "4111 1111 1111 1111 ", true},
                                           LuhnCase{"SwappedDigits", "4111111111111121", false},
                                           LuhnCase{"Empty", "", true}, LuhnCase{"SingleZero", "0", true},
                                           LuhnCase{"DoubledNine", "91", true}),
                         [](const ::testing::TestParamInfo<LuhnCase>& row) {
                             return std::string(row.param.name);
                         });

struct BinCase {
    const char* name;
    const char* number;
    const char* brand;
    int idx;
};

class BinTest : public ::testing::TestWithParam<BinCase> {};

// Name and index are separate answers and neither follows from the other: Maestro has index 1 for
// 50 but -1 for 63. A lone 4 is enough for the name Visa, yet its index is -1.
TEST_P(BinTest, NameAndIndexByTheFirstDigits) {
    EXPECT_EQ(CreditCard::GetBINName(GetParam().number), GetParam().brand);
    EXPECT_EQ(CreditCard::GetBINNameIdx(GetParam().number), GetParam().idx);
}

INSTANTIATE_TEST_SUITE_P(CreditCard, BinTest,
                         ::testing::Values(BinCase{"Visa", "4111111111111111", "Visa", 0},
                                           BinCase{"Amex37", "378282246310005", "Master", 2},
                                           BinCase{"Master51", "5105105105105100", "Master", 1},
                                           BinCase{"Master55", "5555555555554444", "Master", 1},
                                           BinCase{"Maestro50", "5018000000000009", "Maestro", 1},
                                           BinCase{"Maestro58", "5800000000000000", "Maestro", 1},
                                           BinCase{"Five6", "5610591081018250", "", 1},
                                           BinCase{"Maestro63", "6304000000000000", "Maestro", -1},
                                           BinCase{"Maestro67", "6759000000000000", "Maestro", -1},
                                           BinCase{"JCB", "3530111333300000", "JCB", -1},
                                           BinCase{"Unionpay", "6200000000000005", "Unionpay", -1},
                                           BinCase{"Discover", "6011111111111117", "Discover", -1},
                                           BinCase{"Gasoline", "7000000000000000", "Gasoline", -1},
                                           BinCase{"Diners", "30569309025904", "", -1},
                                           BinCase{"Nine", "9000000000000000", "", -1},
                                           BinCase{"OneDigit4", "4", "Visa", -1},
                                           BinCase{"Empty", "", "", -1}),
                         [](const ::testing::TestParamInfo<BinCase>& row) {
                             return std::string(row.param.name);
                         });

TEST(CreditCardEncrypt, EachSymbolThroughOneFixedPermutation) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::set<char> images;
    for (std::size_t i = 0; i < 64; ++i)
        images.insert(alphabet[(CreditCard::kPermA * i + CreditCard::kPermB) % 64]);
    // This holds only while kPermA is odd: an even factor sends i and i + 32 to the same symbol,
    // and the text could no longer be recovered.
    EXPECT_EQ(images.size(), 64u) << "the map must be a permutation";

    // The lengths cover the paddings: "a" encodes with two '=', "ab" with one, "abc" with none.
    // The last text has bytes above 0x7F.
    for (std::string_view text : {"4111111111111111", "a", "ab", "abc", "\xC3\xA9t\xC3\xA9"}) {
        const std::string plain = Base64Encode(text);
        const std::string scrambled = CreditCard::Encrypt(text);
        ASSERT_EQ(scrambled.size(), plain.size());
        for (std::size_t k = 0; k < plain.size(); ++k) {
            if (plain[k] == '=') {
                EXPECT_EQ(scrambled[k], '.');
                continue;
            }
            const std::size_t i = alphabet.find(plain[k]);
            EXPECT_EQ(scrambled[k], alphabet[(CreditCard::kPermA * i + CreditCard::kPermB) % 64]);
        }
    }
    // A factor of 1 with offset 0 would pass all the checks above; this one rules out that
    // identity map.
    EXPECT_NE(CreditCard::Encrypt("4111111111111111"), Base64Encode("4111111111111111"));
    EXPECT_EQ(CreditCard::Encrypt(""), "");
}

} // namespace
