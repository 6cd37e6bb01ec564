// The payment centre's answers: the failure signals, reading answers into their records, order
// states, and the page scripts decrypted from a card launch.
#include <nlohmann/json.hpp>

#include "foundation/crypto/aes_tool.h"
#include "foundation/crypto/crypto_error.h"
#include "net/signing_fixture.h"
#include "paycenter/pay_center_responses.h"

namespace {

using namespace NetWorkPayC;
using nlohmann::json;

using PayCenterRecordsTest = SigningTest;

// A missing or null status reads as -1, which keeps it apart from a 0 the centre really sent.
// Failure is anything other than 1, so an unknown status such as 2 fails too.
TEST_F(PayCenterRecordsTest, StatusOneIsTheOnlySuccess) {
    const std::pair<const char*, int> cases[] = {{"{\"status\":1}", 1},
                                                 {"{\"status\":0}", 0},
                                                 {"{}", -1},
                                                 {"{\"status\":null}", -1},
                                                 {"{\"status\":2}", 2}};
    for (const auto& [text, status] : cases) {
        const auto answer = PayCenterResponse::ToObject<PayCenterResponse>(text);
        EXPECT_EQ(answer.Status(), status) << text;
        EXPECT_EQ(answer.IsFailed(), status != 1) << text;
    }
}

TEST_F(PayCenterRecordsTest, ErrorTextsForTheLogAndForThePlayer) {
    struct Case {
        json error; // null: no error member
        const char* log;
        const char* user;
    };
    // The player sees the centre's message only when the code is not 0 and the message is not
    // empty. Code 4000 with card declined is shown as it is; code 0 with a message, and code 12
    // without one, both fall back to Charge Failed.
    const Case cases[] = {
        {nullptr, "", "Charge Failed"},
        {{{"error_code", 4000}, {"error_msg", "card declined"}},
         "error_code=4000,error_msg=card declined",
         "card declined"},
        {{{"error_code", 0},
          {"error_msg", "Request Successfully, but server error. Status Code: 404-Not Found, Text: x"}},
         "error_code=0,error_msg=Request Successfully, but server error. Status Code: 404-Not Found, Text: x",
         "Charge Failed"},
        {{{"error_code", 12}}, "error_code=12,error_msg=", "Charge Failed"},
    };
    for (const Case& c : cases) {
        json doc = {{"status", 0}};
        // A null case leaves the member out altogether, so the first row tests an answer with no
        // error and not one whose error is null.
        if (!c.error.is_null())
            doc["error"] = c.error;
        const auto answer = PayCenterResponse::ToObject<PayCenterResponse>(doc.dump());
        EXPECT_EQ(answer.ErrorString(), c.log);
        EXPECT_EQ(answer.ErrorStringToUser(), c.user);
    }
}

// In turn: no text, text that is not JSON, an array where an object is needed, a status of the
// wrong type, and a wrong type one level down in data. None may turn quietly into a default
// record, as that would look like an answer.
TEST_F(PayCenterRecordsTest, MalformedTextRaisesToTheCaller) {
    for (const char* text :
         {"", "not json", "[1,2]", "{\"status\":\"one\"}", "{\"data\":{\"status\":\"x\"}}"})
        EXPECT_ANY_THROW(PayCenterResponse::ToObject<QueryOrderResponse>(text)) << text;
}

// These numbers travel on the wire, so renumbering the enum would misread the centre's answers;
// note the jump from 5 to 9. Only 3 is paid, which leaves PayBacking and PayBacked unpaid.
TEST_F(PayCenterRecordsTest, OrderStatesKeepTheirCodes) {
    const std::pair<QueryOrderState, int> states[] = {
        {QueryOrderState::Creat, 0},      {QueryOrderState::Paying, 1},     {QueryOrderState::PayFailed, 2},
        {QueryOrderState::PaySuccess, 3}, {QueryOrderState::PayBacking, 4}, {QueryOrderState::PayBacked, 5},
        {QueryOrderState::PayCancel, 9}};
    for (const auto& [state, code] : states) {
        const auto answer = PayCenterResponse::ToObject<QueryOrderResponse>(
            json{{"status", 1}, {"data", {{"status", code}, {"amount", "4.99"}}}}.dump());
        EXPECT_EQ(answer.data.State(), state);
        EXPECT_EQ(answer.data.IsPaid(), code == 3);
        EXPECT_EQ(answer.data.amount, "4.99");
    }
}

class HelperScripts : public PayCenterRecordsTest {
protected:
    // "IV#ciphertext" as the centre hands it out.
    std::string Content(const std::string& iv, const std::string& script) const {
        // The key is the secret set on functions in SetUp, the same one HelperToJavaScript has to
        // use. The IV travels in the clear before the mark, so each helper can bring its own.
        const AESTool tool{functions->payCenterAppSecret, iv, AESTool::kModeCbc, AESTool::kPaddingPkcs7};
        return iv + "#" + tool.Encrypt(script);
    }
    // Writes the document out and parses it again, so the helpers pass through the same reading
    // code as a real answer. Null leaves the helpers member out.
    LaunchCreditCardResponse::Data Launch(const json& helpers) const {
        json data = {{"step", "webview"}};
        if (!helpers.is_null())
            data["helpers"] = helpers;
        return PayCenterResponse::ToObject<LaunchCreditCardResponse>(
                   json{{"status", 1}, {"data", data}}.dump())
            .data;
    }
};

// The two helpers use different IVs, so carrying the first IV over to the second would spoil the
// start of its script.
TEST_F(HelperScripts, DecryptInHelperOrder) {
    const auto scripts =
        Launch(json::array(
                   {{{"sub_string", "/checkout/a"}, {"content", Content("0123456789abcdef", "one();")}},
                    {{"sub_string", "/checkout/b"}, {"content", Content("fedcba9876543210", "two();")}}}))
            .HelperToJavaScript();
    ASSERT_TRUE(scripts);
    ASSERT_EQ(scripts->size(), 2u);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((*scripts)[0], (NetWork::JavaScript{"/checkout/a", "one();"}));
    EXPECT_EQ((*scripts)[1], (NetWork::JavaScript{"/checkout/b", "two();"}));
}

TEST_F(HelperScripts, SkipHelpersThatAreNotExactlyTwoPartsOrAreEmpty) {
    const std::string good = Content("0123456789abcdef", "ok();");
    std::string twoMarks = good;
    // A second mark four characters before the end makes three parts of otherwise valid content,
    // so only the number of parts can be the reason for skipping it.
    twoMarks.insert(twoMarks.size() - 4, "#");
    // Three parts, one part, an empty sub_string and empty content are each passed over, and the
    // good helper after them must still come through.
    const auto scripts = Launch(json::array({{{"sub_string", "/a"}, {"content", twoMarks}},
                                             {{"sub_string", "/b"}, {"content", "no-mark-at-all"}},
                                             {{"sub_string", ""}, {"content", good}},
                                             {{"sub_string", "/d"}, {"content", ""}},
                                             {{"sub_string", "/e"}, {"content", good}}}))
                             .HelperToJavaScript();
    ASSERT_TRUE(scripts);
    ASSERT_EQ(scripts->size(), 1u);
    EXPECT_EQ((*scripts)[0].sub_string, "/e");

    const auto none =
        Launch(json::array({{{"sub_string", "/a"}, {"content", twoMarks}}})).HelperToJavaScript();
    ASSERT_TRUE(none) << "every helper skipped: an empty list";
    EXPECT_TRUE(none->empty());
}

// An empty array and a missing member both give no list at all, unlike the empty list that results
// when helpers were present but skipped.
TEST_F(HelperScripts, NoListWithoutHelpers) {
    EXPECT_FALSE(Launch(json::array()).HelperToJavaScript());
    EXPECT_FALSE(Launch(nullptr).HelperToJavaScript());
}

// Content that splits into two parts but cannot be decrypted is an error for the caller and is not
// skipped like badly split content.
TEST_F(HelperScripts, CiphertextThatDoesNotDecryptRaises) {
    EXPECT_THROW(
        Launch(json::array({{{"sub_string", "/a"}, {"content", "0123456789abcdef#bm90IGNpcGhlcg=="}}}))
            .HelperToJavaScript(),
        CryptoError);
    // Dropping 17 characters removes the 16 of the IV and the mark. The ciphertext left over is
    // valid, so only the length of short-iv can cause the failure.
    EXPECT_THROW(
        Launch(json::array({{{"sub_string", "/a"},
                             {"content", "short-iv#" + Content("0123456789abcdef", "x").substr(17)}}}))
            .HelperToJavaScript(),
        CryptoError);
}

TEST_F(PayCenterRecordsTest, RecordsWriteThemselvesBack) {
    // Several members are left out on purpose: a record must load from a partial document.
    const json doc = {
        {"info", "ok"},
        {"status", 1},
        {"data", {{"step", "webview"}, {"order_no", "PC1"}, {"monitor", {{"sub_string", {"/paid"}}}}}}};
    const auto launch = PayCenterResponse::ToObject<LaunchPaypalResponse>(doc.dump());
    EXPECT_EQ(launch.data.monitor.sub_string, std::vector<std::string>{"/paid"});
    const json back = json::parse(launch.ToJson());
    EXPECT_EQ(back["data"]["order_no"], "PC1");
    EXPECT_EQ(back["status"], 1);
    // An error that was never there must stay absent when written, not appear as null.
    EXPECT_FALSE(back.contains("error"));
    const auto merchant = PayCenterResponse::ToObject<GetMerchantResponse>(
        json{{"status", 1}, {"data", {{"id", 2}, {"gateway", "g"}}}}.dump());
    EXPECT_EQ(merchant.data.id, 2);
    EXPECT_EQ(merchant.data.gateway, "g");
}

} // namespace
