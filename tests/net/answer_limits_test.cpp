// Answers that must never read as something they are not: whole-number fields take only whole
// numbers inside their range, and answers nested too deep are refused before anything is built.
// Both parsers share the reading, so each row goes through the game-server parser and the
// payment centre's.
#include <gtest/gtest.h>

#include <string>

#include "net/http_resp_code.h"
#include "net/kyc_responses.h"
#include "net/payment_responses.h"
#include "net/response_parser.h"
#include "paycenter/pay_center_responses.h"

namespace {

using namespace NetWork;
using NetWorkPayC::PayCenterResponse;
using NetWorkPayC::QueryOrderResponse;

// Feeds raw JSON text to both parsers and checks what they accept. One table of number texts runs
// through three tests, which put the value into the game server's code, the payment centre's order
// state and the payment centre's own status. The parsers fail in different ways: ResponseParser
// still returns an object, with SerializeFail as its code and a reason in error, while
// PayCenterResponse::ToObject throws. The depth tests build their nesting with Nested and try both
// sides of the limit.
struct NumberCase {
    const char* name;
    const char* value; // JSON text put where a 32-bit whole number belongs
    bool readable;
    int expected; // when readable
};

// GoogleTest takes only letters, digits and underscores in these names, and each must be unique
// within the suite.
std::string NameOf(const testing::TestParamInfo<NumberCase>& info) {
    return info.param.name;
}

class WholeNumberField : public testing::TestWithParam<NumberCase> {};

TEST_P(WholeNumberField, GameServerCodeIsReadOrTheAnswerIsUnreadable) {
    const NumberCase& c = GetParam();
    const auto parsed = ResponseParser::ToObjectEx("kyc/status", std::string("{\"code\":") + c.value + "}");
    ASSERT_TRUE(parsed);
    if (c.readable) {
        EXPECT_EQ(parsed->code, c.expected) << parsed->error;
    } else {
        EXPECT_EQ(parsed->code, HttpRespCode::SerializeFail);
        EXPECT_NE(parsed->error.find("error="), std::string::npos);
    }
}

TEST_P(WholeNumberField, PaymentCentreOrderStateIsReadOrTheAnswerRaises) {
    const NumberCase& c = GetParam();
    // The outer status stays a valid 1, so only the inner one can make the parse fail.
    const std::string text = std::string("{\"status\":1,\"data\":{\"status\":") + c.value + "}}";
    if (c.readable)
        EXPECT_EQ(PayCenterResponse::ToObject<QueryOrderResponse>(text).data.status, c.expected);
    else
        EXPECT_ANY_THROW(PayCenterResponse::ToObject<QueryOrderResponse>(text));
}

TEST_P(WholeNumberField, PaymentCentreStatusIsReadOrTheAnswerRaises) {
    const NumberCase& c = GetParam();
    const std::string text = std::string("{\"status\":") + c.value + "}";
    if (c.readable)
        EXPECT_EQ(PayCenterResponse::ToObject<PayCenterResponse>(text).Status(), c.expected);
    else
        EXPECT_ANY_THROW(PayCenterResponse::ToObject<PayCenterResponse>(text));
}

// The refused rows are those a plain conversion would turn into a believable number: 4294967299 is
// 2^32 + 3 and would read as 3 when cut to 32 bits, 2.9 would become 2 and -0.5 would become 0.
// IntMin is written as a subtraction because 2147483648 does not fit an int, so its negation would
// not be an int either.
INSTANTIATE_TEST_SUITE_P(
    Values, WholeNumberField,
    testing::Values(NumberCase{"Zero", "0", true, 0}, NumberCase{"Three", "3", true, 3},
                    NumberCase{"Negative", "-1204", true, -1204},
                    NumberCase{"IntMax", "2147483647", true, 2147483647},
                    NumberCase{"IntMin", "-2147483648", true, -2147483647 - 1},
                    NumberCase{"WholeInDecimalForm", "3.0", true, 3},
                    NumberCase{"WholeInExponentForm", "1e3", true, 1000},
                    NumberCase{"TwoToThe32", "4294967296", false, 0},
                    NumberCase{"TwoToThe32PlusThree", "4294967299", false, 0},
                    NumberCase{"AboveIntMax", "2147483648", false, 0},
                    NumberCase{"BelowIntMin", "-2147483649", false, 0},
                    NumberCase{"Beyond64Bits", "111111111111111111114", false, 0},
                    NumberCase{"Huge", "1e300", false, 0}, NumberCase{"NegativeHuge", "-1e10", false, 0},
                    NumberCase{"Fraction", "2.9", false, 0}, NumberCase{"NegativeFraction", "-0.5", false, 0},
                    NumberCase{"True", "true", false, 0}, NumberCase{"Text", "\"1\"", false, 0}),
    NameOf);

// The arrays sit inside two objects, so the whole text is depth + 2 levels deep: Nested(60) has
// 62.
std::string Nested(int depth) {
    return "{\"code\":0,\"tag\":{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}}";
}

TEST(AnswerDepth, ShallowFreeFormMembersAreKept) {
    const auto parsed = ResponseParser::ToObjectEx("kyc/status", Nested(60));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->code, HttpRespCode::Succ) << parsed->error;
    ASSERT_NE(parsed->tag.Find("a"), nullptr);
}

// The first depth gives 63 + 2 = 65 levels, just past the limit of 64 named in the error.
TEST(AnswerDepth, DeepAnswersAreRefusedBeforeAnyRecordIsBuilt) {
    // Deep enough that copying the member would run off the stack.
    for (const int depth : {63, 100, 70000}) {
        const auto parsed = ResponseParser::ToObjectEx("kyc/status", Nested(depth));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->code, HttpRespCode::SerializeFail) << depth;
        EXPECT_NE(parsed->error.find("nested deeper than 64"), std::string::npos) << depth;
        EXPECT_ANY_THROW(PayCenterResponse::ToObject<PayCenterResponse>(Nested(depth))) << depth;
    }
}

// The escaped quote in the middle must not end the text: if it did, the 200 braces after it would
// count as nesting and pass the limit. It decodes to one character, hence 200 + 1 + 200 = 401.
TEST(AnswerDepth, BracketsInsideTextDoNotCount) {
    const std::string text =
        "{\"code\":0,\"message\":\"" + std::string(200, '[') + "\\\"" + std::string(200, '{') + "\"}";
    const auto parsed = ResponseParser::ToObjectEx("kyc/status", text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->code, HttpRespCode::Succ) << parsed->error;
    EXPECT_EQ(parsed->message.size(), 401u);
}

} // namespace
