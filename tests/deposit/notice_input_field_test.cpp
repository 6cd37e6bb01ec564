// The validated field: filters, formatting while typing, checks with their messages and marks.
#include <string>
#include <vector>

#include "deposit/credit_card.h"
#include "deposit/field_fixture.h"

namespace {

// ---- card number: groups of four while typing, none on delete ----

TEST_F(FieldTest, SixteenDigitsTypedOneByOneShowFourGroupsAndPass) {
    NoticeInputField& f = Field(NIFType::CardNumber);
    const std::string digits = "4111111111111111";
    // The blank follows the fourth digit of a group at once, not the first digit of the next one.
    // Sixteen digits therefore end as 20 characters, the last of them a blank.
    const std::vector<std::string> shown = {"4",
                                            "41",
                                            "411",
                                            "4111 ",
                                            "4111 1",
                                            "4111 11",
                                            "4111 111",
                                            "4111 1111 ",
                                            "4111 1111 1",
                                            "4111 1111 11",
                                            "4111 1111 111",
                                            "4111 1111 1111 ",
                                            "4111 1111 1111 1",
                                            "4111 1111 1111 11",
                                            "4111 1111 1111 111",
                                            "4111 1111 1111 1111 "};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Typed singly so that the formatting runs on a text it has already grouped; it must not
        // add a second blank.
        Type(f, digits.substr(i, 1));
        EXPECT_EQ(f.Value(), shown[i]) << "after digit " << i + 1;
        // The caret has to move past a blank the field added itself, or the next digit would land
        // in front of it.
        EXPECT_EQ(f.inputField->caretPosition, static_cast<int>(shown[i].size()));
    }
    EXPECT_TRUE(f.CheckCardNumber(true));
    EXPECT_TRUE(f.noticePanel->ShowsRight());
    // The blanks are for display: the number comes back as the bare 16 digits.
    EXPECT_EQ(f.ToCardNumber(), digits);
    // What is encrypted is the bare number, not the grouped text. The comparison also relies on
    // Encrypt giving the same result for the same digits.
    EXPECT_EQ(f.Base64Number(), CreditCard::Encrypt(digits));
}

TEST_F(FieldTest, DeletingDoesNotRegroupTypingAgainDoes) {
    NoticeInputField& f = Field(NIFType::CardNumber);
    Type(f, "411111");
    ASSERT_EQ(f.Value(), "4111 11");
    f.inputField->Backspace();
    EXPECT_EQ(f.Value(), "4111 1");
    f.inputField->Backspace();
    EXPECT_EQ(f.Value(), "4111 ");
    // This Backspace removes the blank itself. If deleting regrouped, "4111" would get its blank
    // back at once and nobody could delete past it.
    f.inputField->Backspace();
    EXPECT_EQ(f.Value(), "4111");
    // The next typed digit brings the grouping back: "4111" and 2 give "4111 2".
    Type(f, "2");
    EXPECT_EQ(f.Value(), "4111 2");

    // A digit taken out of the middle leaves the groups as they stand.
    NoticeInputField& g = Field(NIFType::CardNumber);
    Type(g, "41111111");
    ASSERT_EQ(g.Value(), "4111 1111 ");
    // With the caret behind "41", Backspace takes the second digit and leaves the caret at 1.
    // Delete then takes the digit after the caret, so "4111 1111 " goes to "411 1111 " and then to
    // "41 1111 ".
    g.inputField->caretPosition = 2;
    g.inputField->Backspace();
    EXPECT_EQ(g.Value(), "411 1111 ");
    g.inputField->Delete();
    EXPECT_EQ(g.Value(), "41 1111 ");
}

TEST_F(FieldTest, CardNumberFilterTakesDigitsAndBlanksOnly) {
    NoticeInputField& f = Field(NIFType::CardNumber);
    // Refused characters drop out one by one without stopping the input: five digits remain and
    // are grouped as "4111 1".
    Type(f, "4a1-1.1x1");
    EXPECT_EQ(f.Value(), "4111 1");
}

struct NumberCase {
    const char* name;
    const char* number;
    bool valid;
};

class CardNumberCheckTest : public FieldTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(CardNumberCheckTest, FourteenDigitsAndLuhn) {
    NoticeInputField& f = Field(NIFType::CardNumber);
    Type(f, GetParam().number);
    // The argument true asks for the right mark on a pass; a failure shows the wrong mark and its
    // message.
    EXPECT_EQ(f.CheckCardNumber(true), GetParam().valid);
    EXPECT_EQ(f.noticePanel->ShowsWrong(), !GetParam().valid);
    // A passing number must leave no message, hence the empty view.
    EXPECT_EQ(f.noticePanel->Message(),
              GetParam().valid ? std::string_view() : NoticeInputField::kMsgCardNumber);
}

// The 13-digit number passes Luhn with a sum of 40, so its length alone refuses it; 14 is the
// shortest length accepted here. The invalid 16-digit number is the first one with its last digit
// raised by one, which moves the Luhn sum from 30 to 31, no longer a multiple of ten.
INSTANTIATE_TEST_SUITE_P(Field, CardNumberCheckTest,
                         ::testing::Values(NumberCase{"Visa16", "4111111111111111", true},
                                           NumberCase{"Amex15", "378282246310005", true},
                                           NumberCase{"Diners14", "30569309025904", true},
                                           NumberCase{"LuhnValid13", "4222222222222", false},
                                           NumberCase{"LuhnInvalid16", "4111111111111112", false},
                                           NumberCase{"Empty", "", false}),
                         [](const ::testing::TestParamInfo<NumberCase>& row) {
                             return std::string(row.param.name);
                         });

// ---- expiry date: month and '/' while typing ----

struct DateCase {
    const char* name;
    std::vector<std::string> keys; // typed in turn; "\b" is a Backspace
    const char* shown;
};

class DateTypingTest : public FieldTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DateTypingTest, FormatsWhileTyping) {
    NoticeInputField& f = Field(NIFType::CreditDate);
    // An entry of several characters, such as "122030", goes in as one change, like a paste, and
    // must end up the same as the single keys.
    for (const std::string& k : GetParam().keys) {
        if (k == "\b")
            f.inputField->Backspace();
        else
            Type(f, k);
    }
    EXPECT_EQ(f.Value(), GetParam().shown);
    // The caret stands behind a slash the field added, so the year can be typed straight on.
    EXPECT_EQ(f.inputField->caretPosition, static_cast<int>(f.Value().size()));
}

// A first digit of 5 can only be May, so it becomes "05/" at once, while 1 waits because 10 to 12
// are still possible. A 3 after the 1 is refused; a slash after it settles January. After "12/"
// and a Backspace the 5 puts the slash back: "12/5". "00/" is let through while typing, and the
// finished date is refused later by CheckDateLen7.
INSTANTIATE_TEST_SUITE_P(
    Field, DateTypingTest,
    ::testing::Values(
        DateCase{"OneThenThreeIsNotAMonth", {"1", "3"}, "1"}, DateCase{"FiveIsMonthFive", {"5"}, "05/"},
        DateCase{"FullDate", {"1", "2", "2", "0", "3", "0"}, "12/2030"},
        DateCase{"TwelveClosesTheMonth", {"1", "2"}, "12/"}, DateCase{"ZeroAndOneWait", {"1"}, "1"},
        DateCase{"DoubleZero", {"0", "0"}, "00/"}, DateCase{"SlashAloneGoes", {"/"}, ""},
        DateCase{"ZeroSlashDropsTheSlash", {"0", "/"}, "0"}, DateCase{"OneSlashIsJanuary", {"1", "/"}, "01/"},
        DateCase{"BackOverTheSlashThenOn", {"1", "2", "\b", "5"}, "12/5"},
        DateCase{"LettersRefused", {"1", "a", "2"}, "12/"}, DateCase{"Pasted", {"122030"}, "12/2030"}),
    [](const ::testing::TestParamInfo<DateCase>& row) { return std::string(row.param.name); });

// The message doubles as the expected verdict: an empty one means that the date must pass.
struct YearCase {
    const char* name;
    int clockYear;
    const char* date;
    std::string_view message; // empty: valid
};

class DateCheckTest : public FieldTest, public ::testing::WithParamInterface<YearCase> {};

// The clock stands at the middle of June.
TEST_P(DateCheckTest, FromThisMonthTo2099) {
    // The year is set for each row before the check, so the results do not change with the real
    // calendar.
    clock->SetUnixTime(InYear(GetParam().clockYear));
    NoticeInputField& f = Field(NIFType::CreditDate);
    // Set without the typing rules, so that texts the formatter would reshape, such as "122030"
    // without its slash, reach the check as written.
    f.ValueNoNotify(GetParam().date);
    const bool valid = GetParam().message.empty();
    EXPECT_EQ(f.CheckDateLen7(true), valid);
    EXPECT_EQ(f.noticePanel->ShowsWrong(), !valid);
    EXPECT_EQ(f.noticePanel->Message(), GetParam().message);
}

// With the clock in June 2026, 06/2026 still passes and 05/2026 fails on the month, but 12/2025
// fails on the year. The month counts against the clock only within the current year: 01/2027
// passes. Years end with 2099. A two-digit year is read as 20xx, so 12/25 fails in 2026 and passes
// in 2024. Three year digits have a message of their own, while a broken shape or an impossible
// month gives the card date message.
INSTANTIATE_TEST_SUITE_P(
    Field, DateCheckTest,
    ::testing::Values(YearCase{"LastYearAllowed", 2026, "12/2099", ""},
                      YearCase{"After2099", 2026, "12/2100", NoticeInputField::kMsgYear},
                      YearCase{"LastYear", 2026, "12/2025", NoticeInputField::kMsgYear},
                      YearCase{"ThisMonth", 2026, "06/2026", ""},
                      YearCase{"LaterThisYear", 2026, "12/2026", ""},
                      YearCase{"LastMonth", 2026, "05/2026", NoticeInputField::kMsgCardDate},
                      YearCase{"JanuaryThisYear", 2026, "01/2026", NoticeInputField::kMsgCardDate},
                      YearCase{"JanuaryNextYear", 2026, "01/2027", ""},
                      YearCase{"MonthThirteen", 2026, "13/2030", NoticeInputField::kMsgCardDate},
                      YearCase{"TwoDigitYearIs2025", 2026, "12/25", NoticeInputField::kMsgYear},
                      YearCase{"TwoDigitYearIs2025InTime", 2024, "12/25", ""},
                      YearCase{"ThreeDigitYear", 2026, "12/202", NoticeInputField::kMsgYearDigits},
                      YearCase{"YearNotANumber", 2026, "12/2a30", NoticeInputField::kMsgYear},
                      YearCase{"TooShort", 2026, "1/2", NoticeInputField::kMsgCardDate},
                      YearCase{"NoSlash", 2026, "122030", NoticeInputField::kMsgCardDate},
                      YearCase{"MonthZero", 2026, "00/2030", NoticeInputField::kMsgCardDate}),
    [](const ::testing::TestParamInfo<YearCase>& row) { return std::string(row.param.name); });

struct ShortDateCase {
    const char* name;
    std::vector<std::string> keys;
    const char* shown;
};

class ShortDateTest : public FieldTest, public ::testing::WithParamInterface<ShortDateCase> {};

// The two-digit-year form (not on the card form) refuses years before this one while typed.
TEST_P(ShortDateTest, RefusesPastYearsWhileTyping) {
    // The Null mode takes text as it comes, so the formatting seen here is the work of the direct
    // call to UpdateCardDate5Len.
    NoticeInputField& f = Field(NIFType::Null);
    for (const std::string& k : GetParam().keys) {
        f.inputField->text += k;
        // Puts the caret behind the new character, where typing would have left it, before the
        // formatter looks at the text.
        f.inputField->caretPosition = static_cast<int>(f.inputField->text.size());
        f.UpdateCardDate5Len(f.inputField->text);
    }
    EXPECT_EQ(f.Value(), GetParam().shown);
}

// These rows need the fixture's clock to stand in 2026, because the test does not set it. A decade
// digit of 1 is below the 2 of 26 and is dropped, leaving "12/". A 2 could still become 26, so it
// stays, and the 5 after it is taken away because 25 is past. 31 passes.
INSTANTIATE_TEST_SUITE_P(
    Field, ShortDateTest,
    ::testing::Values(ShortDateCase{"MonthRulesAsTheLongForm", {"5"}, "05/"},
                      ShortDateCase{"ThirteenIsNoMonth", {"1", "3"}, "1"},
                      ShortDateCase{"ThisYear", {"1", "2", "2", "6"}, "12/26"},
                      ShortDateCase{"DecadeDigitTooSmall", {"1", "2", "1"}, "12/"},
                      ShortDateCase{"PastYearLosesItsLastDigit", {"1", "2", "2", "5"}, "12/2"},
                      ShortDateCase{"NextDecade", {"1", "2", "3", "1"}, "12/31"}),
    [](const ::testing::TestParamInfo<ShortDateCase>& row) { return std::string(row.param.name); });

// ---- CVC, names, e-mail ----

struct LengthCase {
    // shown is the text after filter and limit, and valid is the verdict on that text, not on what
    // was typed.
    const char* name;
    const char* typed;
    const char* shown;
    bool valid;
};

class CvcTest : public FieldTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(CvcTest, ThreeOrFourDigits) {
    NoticeInputField& f = Field(NIFType::CVC);
    // Set before typing, so that "12345" is cut to "1234" on its way in and then passes the check.
    f.LimitLength(4);
    Type(f, GetParam().typed);
    EXPECT_EQ(f.Value(), GetParam().shown);
    EXPECT_EQ(f.CheckCVC(true), GetParam().valid);
    if (!GetParam().valid) {
        EXPECT_EQ(f.noticePanel->Message(), NoticeInputField::kMsgCVC);
    }
}

// Letters are filtered out before the length is judged: "1a2b" leaves "12", which is one digit
// short.
INSTANTIATE_TEST_SUITE_P(Field, CvcTest,
                         ::testing::Values(LengthCase{"TwoDigits", "12", "12", false},
                                           LengthCase{"ThreeDigits", "123", "123", true},
                                           LengthCase{"FourDigits", "1234", "1234", true},
                                           LengthCase{"FifthDigitRefused", "12345", "1234", true},
                                           LengthCase{"LettersRefused", "1a2b", "12", false}),
                         [](const ::testing::TestParamInfo<LengthCase>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(FieldTest, UpperCaseTypedIntoTheEmailFieldShowsInLowerCase) {
    NoticeInputField& f = Field(NIFType::Email);
    Type(f, "Chef.Tower@Kitchen.CO.UK");
    EXPECT_EQ(f.Value(), "chef.tower@kitchen.co.uk");
    EXPECT_TRUE(f.CheckEmail(true));
    // Neither character is taken, so the finished address stays as it was.
    Type(f, "!#");
    EXPECT_EQ(f.Value(), "chef.tower@kitchen.co.uk");

    NoticeInputField& g = Field(NIFType::Email);
    Type(g, "chef@mail.kitchen.com");
    EXPECT_FALSE(g.CheckEmail(true));
    EXPECT_EQ(g.noticePanel->Message(), NoticeInputField::kMsgEmail);
}

TEST_F(FieldTest, NamesTakeLettersOnly) {
    NoticeInputField& f = Field(NIFType::EnName);
    // The blank, the hyphen and the digit are dropped and the letters close up. The capitals stay,
    // unlike in the e-mail field.
    Type(f, "Jo Ann-3");
    EXPECT_EQ(f.Value(), "JoAnn");
    EXPECT_TRUE(f.CheckModeValue());
    // One empty value runs through two checks. The message belongs to the check that was called,
    // not to the field's mode, and the second failure replaces the text of the first.
    NoticeInputField& empty = Field(NIFType::EnName);
    EXPECT_FALSE(empty.CheckLastName(true));
    EXPECT_EQ(empty.noticePanel->Message(), NoticeInputField::kMsgLastName);
    EXPECT_FALSE(empty.CheckFirstName(true));
    EXPECT_EQ(empty.noticePanel->Message(), NoticeInputField::kMsgFirstName);
}

// ---- the other modes' filters ----

struct FilterCase {
    // typed goes in as one piece and shown is what the mode lets through; no check runs on the
    // result.
    const char* name;
    NIFType mode;
    const char* typed;
    const char* shown;
};

class ModeFilterTest : public FieldTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ModeFilterTest, KeepsWhatTheModeTakes) {
    NoticeInputField& f = Field(GetParam().mode);
    Type(f, GetParam().typed);
    EXPECT_EQ(f.Value(), GetParam().shown);
}

// Most modes just drop what they do not take, but a few do more. InviteCode turns letters into
// capitals and ZipCodeUS stops after five digits. Cash keeps its leading $ and the first dot, so
// "$1.5.0$" becomes "$1.50", while CashNoMark loses the $ too. State and City keep blanks, even
// one left at the end, as in "New York "; ZipCode removes them.
INSTANTIATE_TEST_SUITE_P(
    Field, ModeFilterTest,
    ::testing::Values(FilterCase{"Numbers", NIFType::Numbers, "1a2.3", "123"},
                      FilterCase{"InviteCodeUpperCase", NIFType::InviteCode, "ab-c12", "ABC12"},
                      FilterCase{"PhoneNumber", NIFType::PhoneNumber, "+44 (20) 7", "+44207"},
                      FilterCase{"ZipCode", NIFType::ZipCode, "sw1a 1aa", "sw1a1aa"},
                      FilterCase{"ZipCodeUSFiveDigits", NIFType::ZipCodeUS, "9021034", "90210"},
                      FilterCase{"CountryCode", NIFType::CountryCode, "U.S", "US"},
                      FilterCase{"State", NIFType::State, "New York 1", "New York "},
                      FilterCase{"City", NIFType::City, "St. Paul", "St Paul"},
                      FilterCase{"Cash", NIFType::Cash, "$1.5.0$", "$1.50"},
                      FilterCase{"CashNoMark", NIFType::CashNoMark, "$1.5.0", "1.50"},
                      FilterCase{"PasswordTakesAnything", NIFType::Password, "p@ss w0rd!", "p@ss w0rd!"},
                      FilterCase{"NullTakesAnything", NIFType::Null, "a/b c", "a/b c"}),
    [](const ::testing::TestParamInfo<FilterCase>& row) { return std::string(row.param.name); });

// ---- the plain checks ----

struct CheckCase {
    const char* name;
    // A plain function pointer, which a lambda without captures converts to. This lets checks with
    // different arguments share one table.
    bool (*check)(NoticeInputField&);
    const char* value;
    bool valid;
    std::string_view message;
};

class CheckTableTest : public FieldTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckTableTest, VerdictAndMessage) {
    // The Null mode and ValueNoNotify bring the value to the check unfiltered and unformatted. The
    // check is named by the row, so it does not depend on the field's mode.
    NoticeInputField& f = Field(NIFType::Null);
    f.ValueNoNotify(GetParam().value);
    EXPECT_EQ(GetParam().check(f), GetParam().valid);
    EXPECT_EQ(f.noticePanel->ShowsWrong(), !GetParam().valid);
    // A valid row leaves its message as {}, which is not looked at.
    if (!GetParam().valid) {
        EXPECT_EQ(f.noticePanel->Message(), GetParam().message);
    }
}

// Pastes the call behind "f.", so KT_CHECK(CheckCash(100)) becomes a lambda returning
// f.CheckCash(100). It captures nothing, so the arguments have to be constants.
#define KT_CHECK(fn) [](NoticeInputField& f) { return f.fn; }
// Password needs at least six characters, an invite code exactly six. CheckCash takes "$5" despite
// its argument of 100 and refuses the single character "5". CheckCashNoMark treats its argument as
// the lowest amount allowed: with 10, "9.99" fails and "10" passes. With a limit of 0 it still
// refuses an empty text, a leading dot and a second dot. The address fields and CheckDefault are
// tried with an empty value, and one character is enough for CheckDefault.
INSTANTIATE_TEST_SUITE_P(
    Field, CheckTableTest,
    ::testing::Values(
        CheckCase{"PasswordShort", KT_CHECK(CheckPassword()), "12345", false, NoticeInputField::kMsgPassword},
        CheckCase{"PasswordSix", KT_CHECK(CheckPassword()), "123456", true, {}},
        CheckCase{"InviteCodeFive", KT_CHECK(CheckInviteCode()), "ABCDE", false,
                  NoticeInputField::kMsgInviteCode},
        CheckCase{"InviteCodeSix", KT_CHECK(CheckInviteCode()), "ABCDEF", true, {}},
        CheckCase{"InviteCodeSeven", KT_CHECK(CheckInviteCode()), "ABCDEFG", false,
                  NoticeInputField::kMsgInviteCode},
        CheckCase{"CashOneChar", KT_CHECK(CheckCash(100)), "5", false, NoticeInputField::kMsgCash},
        CheckCase{"CashLimitNotUsed", KT_CHECK(CheckCash(100)), "$5", true, {}},
        CheckCase{"CashNoMarkBelowLimit", KT_CHECK(CheckCashNoMark(10)), "9.99", false,
                  NoticeInputField::kMsgCash},
        CheckCase{"CashNoMarkAtLimit", KT_CHECK(CheckCashNoMark(10)), "10", true, {}},
        CheckCase{"CashNoMarkLeadingDot", KT_CHECK(CheckCashNoMark(0)), ".5", false,
                  NoticeInputField::kMsgCash},
        CheckCase{"CashNoMarkTwoDots", KT_CHECK(CheckCashNoMark(0)), "1.2.3", false,
                  NoticeInputField::kMsgCash},
        CheckCase{"CashNoMarkEmpty", KT_CHECK(CheckCashNoMark(0)), "", false, NoticeInputField::kMsgCash},
        CheckCase{"DateLen5Short", KT_CHECK(CheckDateLen5()), "12/2", false, NoticeInputField::kMsgCardDate},
        CheckCase{"DateLen5", KT_CHECK(CheckDateLen5()), "12/26", true, {}},
        CheckCase{"Country", KT_CHECK(CheckCountry()), "", false, NoticeInputField::kMsgCountry},
        CheckCase{"CountryCode", KT_CHECK(CheckCountryCode()), "", false, NoticeInputField::kMsgCountry},
        CheckCase{"Province", KT_CHECK(CheckProvince()), "", false, NoticeInputField::kMsgProvince},
        CheckCase{"City", KT_CHECK(CheckCity()), "", false, NoticeInputField::kMsgCity},
        CheckCase{"Address", KT_CHECK(CheckAddress()), "", false, NoticeInputField::kMsgAddress},
        CheckCase{"ZipCode", KT_CHECK(CheckZipCode()), "", false, NoticeInputField::kMsgZipCode},
        CheckCase{"ZipCodeUS", KT_CHECK(CheckZipCodeUS()), "", false, NoticeInputField::kMsgZipCode},
        CheckCase{"Birthday", KT_CHECK(CheckBirthday()), "", false, NoticeInputField::kMsgBirthday},
        CheckCase{"PhoneNumber", KT_CHECK(CheckPhoneNumber()), "", false, NoticeInputField::kMsgPhoneNumber},
        CheckCase{"Default", KT_CHECK(CheckDefault()), "", false, NoticeInputField::kMsgDefault},
        CheckCase{"DefaultFilled", KT_CHECK(CheckDefault()), "x", true, {}}),
    [](const ::testing::TestParamInfo<CheckCase>& row) { return std::string(row.param.name); });
#undef KT_CHECK

// ---- marks, notification, limits ----

TEST_F(FieldTest, APassingCheckShowsTheRightMarkOnlyWhenAsked) {
    NoticeInputField& f = Field(NIFType::CVC);
    Type(f, "12");
    // The argument governs a pass only: a failure shows its mark even with false.
    EXPECT_FALSE(f.CheckCVC(false));
    EXPECT_TRUE(f.noticePanel->ShowsWrong());
    // Adds to the "12" already there, giving "123", which passes from here on.
    Type(f, "3");
    // Edits clear the notice by default.
    EXPECT_FALSE(f.noticePanel->Showing());
    // Puts up a wrong mark with a known text, so that the silent pass below can be seen to change
    // neither.
    f.noticePanel->SetW("earlier");
    // Turned off so that the notice is not cleared by input and what follows depends on the
    // checks.
    f.InputClearNotice = false;
    EXPECT_TRUE(f.CheckCVC(false));
    EXPECT_TRUE(f.noticePanel->ShowsWrong()) << "a silent pass leaves the notice as it was";
    EXPECT_EQ(f.noticePanel->Message(), "earlier");
    // Asked to show its result, a pass replaces the old notice: the right mark comes, and the
    // wrong mark and its text go.
    EXPECT_TRUE(f.CheckCVC(true));
    EXPECT_TRUE(f.noticePanel->ShowsRight());
    EXPECT_FALSE(f.noticePanel->ShowsWrong());
    EXPECT_EQ(f.noticePanel->Message(), "");
    f.noticePanel->Clear();
    EXPECT_FALSE(f.noticePanel->Showing());
}

TEST_F(FieldTest, AFieldWithoutANoticeStillValidates) {
    // With false the fixture builds the field without a notice and noticePanel stays null. The
    // checks must return their verdict without touching it, on a failure as well as on a pass.
    NoticeInputField& f = Field(NIFType::CVC, false);
    EXPECT_EQ(f.noticePanel, nullptr);
    Type(f, "12");
    EXPECT_FALSE(f.CheckCVC(true));
    Type(f, "3");
    EXPECT_TRUE(f.CheckCVC(true));
}

TEST_F(FieldTest, ValueFormatsAndNotifiesValueNoNotifyDoesNeither) {
    NoticeInputField& f = Field(NIFType::CardNumber);
    int told = 0;
    // The address of told serves as the subscriber's key, and the counter is raised once per
    // notification.
    f.inputField->onValueChanged.Subscribe(&told, [&](const std::string&) { ++told; });
    // Goes through the same grouping as typing. The count of 1 shows that rewriting the text into
    // groups does not send a second notification.
    f.Value("41111111");
    EXPECT_EQ(f.Value(), "4111 1111 ");
    EXPECT_EQ(told, 1);
    // The text stays ungrouped and the count stays at 1, yet the caret still goes to the end, here
    // 8.
    f.ValueNoNotify("12345678");
    EXPECT_EQ(f.Value(), "12345678");
    EXPECT_EQ(told, 1);
    EXPECT_EQ(f.inputField->caretPosition, 8);
}

TEST_F(FieldTest, LimitNeverBelowZeroAndReadOnlyTakesNoKeys) {
    NoticeInputField& f = Field(NIFType::Numbers);
    // The same name sets and reads the limit; a negative value is stored as 0.
    f.LimitLength(-3);
    EXPECT_EQ(f.LimitLength(), 0);
    f.LimitLength(3);
    // Typed in one piece, the text is cut at the limit and keeps its first three digits.
    Type(f, "12345");
    EXPECT_EQ(f.Value(), "123");
    // Read-only has to stop removal as well as typing: a Backspace that got through would leave
    // "12".
    f.ReadOnly(true);
    EXPECT_TRUE(f.ReadOnly());
    Type(f, "4");
    f.inputField->Backspace();
    f.inputField->Delete();
    EXPECT_EQ(f.Value(), "123");
}

TEST_F(FieldTest, CheckModeValueOnlyForNamesAndEmail) {
    NoticeInputField& email = Field(NIFType::Email);
    Type(email, "a@b.com");
    EXPECT_TRUE(email.CheckModeValue());
    NoticeInputField& cvc = Field(NIFType::CVC);
    Type(cvc, "123");
    // "123" is a good CVC, yet the result is false. From this method false can also mean that the
    // mode has no check here, so it must not be read as a verdict on the value.
    EXPECT_FALSE(cvc.CheckModeValue());
}

TEST_F(FieldTest, TheTitleShowsTheGivenText) {
    NoticeInputField& f = Field(NIFType::CVC);
    // The argument of Find is the name of the child object and the right-hand side is the text it
    // shows; here they happen to be the same word.
    EXPECT_EQ(f.Object()->Find("Title")->GetComponent<platform::Text>()->text, "Title");
}

} // namespace
