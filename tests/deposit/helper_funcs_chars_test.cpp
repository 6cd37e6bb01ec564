// The character tests of the validated fields and the two e-mail tests.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "deposit/helper_funcs_chars.h"

namespace {

using Predicate = bool (*)(char);

// Checks the character filters and the e-mail tests as pure functions, mostly through tables whose
// rows name the function or input and the expected answer. The filters on plain char are tried on
// the whole ASCII range, so a row states what must be refused as well as what passes. The cash
// filters also need the text typed so far. The e-mail rows hold two answers, one for each matcher,
// and the stricter matcher is also held against a regular expression.
struct CharCase {
    const char* name;
    Predicate test;
    std::string accepted; // among the printable ASCII characters, exactly these pass
};

std::string Letters() {
    std::string s;
    for (char c = 'A'; c <= 'Z'; ++c)
        s += c;
    for (char c = 'a'; c <= 'z'; ++c)
        s += c;
    return s;
}
const std::string kDigits = "0123456789";

class CharPredicateTest : public ::testing::TestWithParam<CharCase> {};

TEST_P(CharPredicateTest, AcceptsExactlyItsCharacters) {
    const CharCase& c = GetParam();
    for (int code = 0; code < 128; ++code) {
        const char ch = static_cast<char>(code);
        // Codes that the row doesn't list, control characters included, are expected to be
        // refused. Letting a filter accept one more character therefore means adding it to its
        // row.
        const bool expected = c.accepted.find(ch) != std::string::npos && code != 0;
        EXPECT_EQ(c.test(ch), expected) << c.name << " of code " << code;
    }
    // Bytes of UTF-8 sequences never pass a filter.
    EXPECT_FALSE(c.test(static_cast<char>(0xC3)));
}

INSTANTIATE_TEST_SUITE_P(
    HelperFuncs, CharPredicateTest,
    ::testing::Values(CharCase{"IsNumberChar", HelperFuncs::IsNumberChar, kDigits},
                      CharCase{"IsLetterNumberChar", HelperFuncs::IsLetterNumberChar, Letters() + kDigits},
                      CharCase{"IsAccountChar", HelperFuncs::IsAccountChar, Letters() + kDigits},
                      CharCase{"IsEnNameChar", HelperFuncs::IsEnNameChar, Letters()},
                      CharCase{"IsCountryCodeChar", HelperFuncs::IsCountryCodeChar, Letters()},
                      CharCase{"IsLetterNameChar", HelperFuncs::IsLetterNameChar,
                               Letters() + kDigits + " _."},
                      CharCase{"IsEmailChar", HelperFuncs::IsEmailChar, Letters() + kDigits + ".@_-"},
                      CharCase{"IsPhoneNumberChar", HelperFuncs::IsPhoneNumberChar, kDigits + "+"},
                      CharCase{"IsCardNumberChar", HelperFuncs::IsCardNumberChar, kDigits + " "},
                      CharCase{"IsCardDateChar", HelperFuncs::IsCardDateChar, kDigits + "/"},
                      CharCase{"IsCreditDateChar", HelperFuncs::IsCreditDateChar, kDigits + "/"},
                      CharCase{"IsStateChar", HelperFuncs::IsStateChar, Letters() + " "},
                      CharCase{"IsCityChar", HelperFuncs::IsCityChar, Letters() + " "}),
    [](const ::testing::TestParamInfo<CharCase>& row) { return std::string(row.param.name); });

// The text is what the field already holds and c is the key about to be added; the two flags are
// the answers with and without the dollar sign allowed.
struct CashCase {
    const char* name;
    const char* text;
    char c;
    bool withMark;
    bool noMark;
};

class CashCharTest : public ::testing::TestWithParam<CashCase> {};

// Both filters look for an earlier mark in the text: '.' passes after "12" but not after "1.2".
// For '$' they differ: after "12" only IsCashChar takes it, and after "$12" neither does. Digits
// pass even behind a dollar sign.
TEST_P(CashCharTest, DotAndDollarOnlyOnce) {
    const CashCase& c = GetParam();
    EXPECT_EQ(HelperFuncs::IsCashChar(c.text, c.c), c.withMark);
    EXPECT_EQ(HelperFuncs::IsCashCharNoMark(c.text, c.c), c.noMark);
}

INSTANTIATE_TEST_SUITE_P(HelperFuncs, CashCharTest,
                         ::testing::Values(CashCase{"DigitAlways", "1.5$", '7', true, true},
                                           CashCase{"FirstDot", "12", '.', true, true},
                                           CashCase{"SecondDot", "1.2", '.', false, false},
                                           CashCase{"FirstDollar", "12", '$', true, false},
                                           CashCase{"SecondDollar", "$12", '$', false, false},
                                           CashCase{"Letter", "", 'a', false, false},
                                           CashCase{"Comma", "1", ',', false, false}),
                         [](const ::testing::TestParamInfo<CashCase>& row) {
                             return std::string(row.param.name);
                         });

TEST(HelperFuncsValidChar, RefusesBothListsAndNothingElse) {
    // Some characters occur twice because two lists are joined; that does no harm. The last two
    // are the Chinese full stop and the full-width comma.
    const std::u32string refused = U"\"<>|:*?\\/ \r\n'~`!@#$%^&*()+=><|{}/\\:;,?,.\u3002\uFF0C";
    for (char32_t c : refused)
        EXPECT_FALSE(HelperFuncs::IsValidChar(c)) << static_cast<int>(c);
    // Control characters are refused as a range, though the list above names only the carriage
    // return and the line feed.
    for (char32_t c = 0; c < 32; ++c)
        EXPECT_FALSE(HelperFuncs::IsValidChar(c)) << static_cast<int>(c);
    // This filter takes whole code points, so a Chinese character and an accented letter pass
    // here, while the filters on plain char refuse the bytes of their UTF-8 form.
    for (char32_t c : std::u32string(U"aZ09_-[]\u4E2D\u00E9"))
        EXPECT_TRUE(HelperFuncs::IsValidChar(c)) << static_cast<int>(c);
}

// The range is 0x4E00 to 0x9FFF with both ends included, and each end is tried together with its
// neighbour outside.
TEST(HelperFuncsChineseLetter, TheUnifiedIdeographs) {
    EXPECT_FALSE(HelperFuncs::IsChineseLetter(0x4DFF));
    EXPECT_TRUE(HelperFuncs::IsChineseLetter(0x4E00));
    EXPECT_TRUE(HelperFuncs::IsChineseLetter(0x9FFF));
    EXPECT_FALSE(HelperFuncs::IsChineseLetter(0xA000));
    EXPECT_FALSE(HelperFuncs::IsChineseLetter('a'));
}

struct EmailCase {
    const char* name;
    const char* email;
    bool valid;
    bool validOld;
};

class EmailTest : public ::testing::TestWithParam<EmailCase> {};

TEST_P(EmailTest, MatchesTheRules) {
    const EmailCase& c = GetParam();
    EXPECT_EQ(HelperFuncs::IsEmailString(c.email), c.valid) << c.email;
    EXPECT_EQ(HelperFuncs::IsEmailStringOld(c.email), c.validOld) << c.email;
    // The hand-written matcher agrees with the pattern it stands for.
    std::string lower = c.email;
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // After '@' come one label, a suffix of two or three letters and perhaps a two-letter country.
    // "kitchen.co.uk" fits as kitchen, .co, .uk. "mail.kitchen.com" fails because "kitchen" is too
    // long for a suffix, and "a.co.uk.de" because nothing may follow .uk. Being static, the
    // pattern is compiled once and not for each row.
    static const std::regex pattern(R"(^([0-9A-Za-z\-_\.]+)@([0-9a-z]+\.[a-z]{2,3}(\.[a-z]{2})?)$)");
    EXPECT_EQ(std::regex_match(lower, pattern), c.valid) << c.email;
}

// The old matcher is looser about the domain: it takes hyphens, long suffixes and even a second
// '@'. DoubleDot is the one row that goes the other way, as the old matcher refuses two dots in a
// row while the new one lets them stand before the '@'. Swapping one matcher for the other
// therefore changes results in both directions.
INSTANTIATE_TEST_SUITE_P(
    HelperFuncs, EmailTest,
    ::testing::Values(EmailCase{"Plain", "player@example.com", true, true},
                      EmailCase{"TwoLetterSuffix", "a.b-c_d@mail.de", true, true},
                      EmailCase{"CountryAfterSuffix", "chef@kitchen.co.uk", true, true},
                      EmailCase{"UpperCase", "Chef@Kitchen.COM", true, true},
                      EmailCase{"SubDomainBeforeLongSuffix", "chef@mail.kitchen.com", false, true},
                      EmailCase{"FourLetterSuffix", "chef@kitchen.info", false, true},
                      EmailCase{"HyphenInDomain", "chef@my-kitchen.com", false, true},
                      EmailCase{"FourLabels", "chef@a.co.uk.de", false, true},
                      EmailCase{"NoAt", "chef.kitchen.com", false, false},
                      EmailCase{"NoLocalPart", "@kitchen.com", false, false},
                      EmailCase{"TwoAts", "chef@@kitchen.com", false, true},
                      EmailCase{"DotRightAfterAt", "chef@.com", false, false},
                      EmailCase{"DotLast", "chef@kitchen.", false, false},
                      EmailCase{"DoubleDot", "chef..x@kitchen.com", true, false},
                      EmailCase{"DigitsInSuffix", "chef@kitchen.c0m", false, true},
                      EmailCase{"OneLetterSuffix", "chef@kitchen.c", false, true},
                      EmailCase{"Empty", "", false, false}),
    [](const ::testing::TestParamInfo<EmailCase>& row) { return std::string(row.param.name); });

} // namespace
