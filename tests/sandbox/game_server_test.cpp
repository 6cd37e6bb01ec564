// The game-server stand-in against calls built from the signing rules: every wire form is
// accepted when signed right and refused with code 1099 when not; every catalogue path answers
// a well-formed record.
#include "sandbox/sandbox_fixture.h"

#include "foundation/crypto/zip_compress.h"

namespace {

using nlohmann::json;
using wire::GsForm;

// The parameter is the wire form, and both calls of the test are sent in it, so creating and
// committing are proved for each form.
class GameServerForms : public SandboxTest, public testing::WithParamInterface<GsForm> {};

TEST_P(GameServerForms, ChargeCreateAndCommitAnswerTheContractShapes) {
    // The deposit screen's PayPal path has an empty method, so the path ends in "/".
    json created = Game("charge/create/", {{"name", "paypal"}, {"charge_id", "7"}}, GetParam());
    ASSERT_EQ(created["code"], 0) << created;
    const json& data = created["data"];
    ASSERT_TRUE(data["order_id"].is_string());
    std::string orderId = data["order_id"];
    // The prefix is the name sent with the request, so an order id also tells which channel it
    // belongs to.
    EXPECT_EQ(orderId.rfind("paypal_", 0), 0u) << "the channel comes before the last underscore";
    // Sent as the text "7" but answered as the number 7; a JSON string would not compare equal.
    EXPECT_EQ(data["charge_id"], 7);
    EXPECT_EQ(data["url"], "http://127.0.0.1:" + std::to_string(port) + "/checkout/" + orderId);
    ASSERT_TRUE(data["monitor"]["sub_string"].is_array());
    ASSERT_FALSE(data["monitor"]["sub_string"].empty());
    for (const auto& marker : data["monitor"]["sub_string"])
        EXPECT_EQ(std::string(data["url"]).find(std::string(marker)), std::string::npos)
            << "the checkout page itself must not look finished";
    // This member appears when a risk rule applies, as the risk control test shows, so an ordinary
    // order has to leave it out.
    EXPECT_FALSE(data.contains("risk_charge_end_time"));

    json commit = Game("charge/webview/commit", {{"order_id", orderId}}, GetParam());
    ASSERT_EQ(commit["code"], 0) << commit;
    EXPECT_EQ(commit["data"]["status"], 1) << "nobody has paid yet";
    EXPECT_EQ(commit["data"]["order_id"], orderId);
    EXPECT_TRUE(commit["data"]["balance"].is_object());
    EXPECT_TRUE(commit["data"]["error"].is_string());
}

std::string FormName(const testing::TestParamInfo<GsForm>& row) {
    static const char* const names[] = {"SignedForm", "Get", "RawJson", "Envelope"};
    // The enumerator's number is the index, so the names must keep the order of GsForm's
    // declaration. A new form needs an entry here, or the index runs past the end.
    return names[static_cast<int>(row.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryWireForm, GameServerForms,
                         testing::Values(GsForm::SignedForm, GsForm::Get, GsForm::RawJson, GsForm::Envelope),
                         FormName);

// One row is a call that would be accepted plus, usually, one way of spoiling it: a wrong key, an
// altered text, a shifted time or a flipped signature digit. An empty from leaves the text alone,
// and code 0 marks a row that must be accepted.
struct Refusal {
    const char* name;
    GsForm form;
    std::int64_t timestamp;
    bool wrongKey;
    std::string from, to; // a change made after signing
    int code;
    int flipDigit = -1; // the signature's hex digit changed after signing (-1: none)
};

class GameServerRefusals : public SandboxTest, public testing::WithParamInterface<Refusal> {};

TEST_P(GameServerRefusals, AnswersWithTheCodeOfItsVerdict) {
    const Refusal& r = GetParam();
    // A local copy, so the changed key affects only how this call is signed and not what the
    // server checks against.
    wire::Keys keys = Keys();
    if (r.wrongKey)
        keys.authKey += "x";
    wire::Call call = wire::GameServerCall(r.form, "charge/create/", {{"name", "paypal"}, {"charge_id", "7"}},
                                           r.timestamp, keys);
    if (!r.from.empty()) {
        // A GET carries its parameters in the address and the other forms in the body. The
        // reference makes the replacement below change the call that is sent.
        std::string& text = r.form == GsForm::Get ? call.target : call.body;
        auto at = text.find(r.from);
        // A row whose text does not occur in the call stops here, before an unaltered call is sent
        // and reported as a puzzling verdict.
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, r.from.size(), r.to);
    }
    if (r.flipDigit >= 0)
        ASSERT_TRUE(wire::FlipSignatureDigit(call, static_cast<std::size_t>(r.flipDigit)));
    json answer = SendJson(call);
    EXPECT_EQ(answer["code"], r.code) << answer;
    // A refusal must explain itself and carry no data at all, so a caller cannot mistake it for a
    // usable record.
    if (r.code != 0) {
        EXPECT_FALSE(std::string(answer["error"]).empty());
        EXPECT_FALSE(answer.contains("data"));
    }
}

// Rows give their times relative to the sandbox clock. The window is 300 seconds either way, edges
// included: T - 300 and T + 300 are accepted, T - 301 and T + 301 refused.
constexpr std::int64_t T = kSandboxNow;

// Each spoiled row should fail for a single reason. EnvelopeTimestampChanged moves the time by one
// second, well inside the window, so only the signature can refuse it. FormNoSignature renames the
// field and leaves its value in place. Digit positions run from 0, so 39 is the last.
INSTANTIATE_TEST_SUITE_P(
    Verdicts, GameServerRefusals,
    testing::Values(
        Refusal{"FormWrongKey", GsForm::SignedForm, T, true, "", "", 1099},
        Refusal{"FormTamperedValue", GsForm::SignedForm, T, false, "charge_id=7", "charge_id=8", 1099},
        Refusal{"FormNoSignature", GsForm::SignedForm, T, false, "&signature=", "&signaturX=", 1099},
        Refusal{"GetWrongKey", GsForm::Get, T, true, "", "", 1099},
        Refusal{"GetTamperedValue", GsForm::Get, T, false, "name=paypal", "name=paypaI", 1099},
        Refusal{"JsonWrongKey", GsForm::RawJson, T, true, "", "", 1099},
        Refusal{"JsonTamperedValue", GsForm::RawJson, T, false, "\"7\"", "\"70\"", 1099},
        Refusal{"EnvelopeWrongKey", GsForm::Envelope, T, true, "", "", 1099},
        Refusal{"EnvelopeTimestampChanged", GsForm::Envelope, T, false, std::to_string(T),
                std::to_string(T + 1), 1099},
        Refusal{"FormStale", GsForm::SignedForm, T - 301, false, "", "", 1099},
        Refusal{"FormFromTheFuture", GsForm::SignedForm, T + 301, false, "", "", 1099},
        Refusal{"EnvelopeStale", GsForm::Envelope, T - 301, false, "", "", 1099},
        Refusal{"GetStale", GsForm::Get, T - 1000, false, "", "", 1099},
        // Signatures that differ from the right one in a single digit, wherever it is.
        Refusal{"FormFirstDigit", GsForm::SignedForm, T, false, "", "", 1099, 0},
        Refusal{"FormMiddleDigit", GsForm::SignedForm, T, false, "", "", 1099, 20},
        Refusal{"FormLastDigit", GsForm::SignedForm, T, false, "", "", 1099, 39},
        Refusal{"GetFirstDigit", GsForm::Get, T, false, "", "", 1099, 0},
        Refusal{"JsonMiddleDigit", GsForm::RawJson, T, false, "", "", 1099, 17},
        Refusal{"EnvelopeFirstDigit", GsForm::Envelope, T, false, "", "", 1099, 0},
        Refusal{"EnvelopeMiddleDigit", GsForm::Envelope, T, false, "", "", 1099, 21},
        Refusal{"FormAtTheWindowEdge", GsForm::SignedForm, T - 300, false, "", "", 0},
        Refusal{"JsonAtTheOtherEdge", GsForm::RawJson, T + 300, false, "", "", 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SandboxTest, EnvelopeThatDoesNotOpenIsRefusedClearly) {
    // Signed correctly around text that is no ciphertext of the envelope key.
    std::string encrypted = HelperFuncs::ZipCompress("not a ciphertext");
    // The signature covers exactly this text with the key appended, in lower case. Since it is
    // right, the call passes the signature check and fails on opening, which is why 20001 is
    // expected and not 1099.
    std::string sig = wire::Lower(
        Digest::Hash("encrypted=" + encrypted + "&timestamp=" + std::to_string(kNow) + Keys().authKey));
    wire::Call call;
    call.target = "/api/charge/mall";
    call.contentType = "application/json";
    call.body = json{{"encrypted", encrypted}, {"timestamp", kNow}, {"signature", sig}}.dump();
    json answer = SendJson(call);
    EXPECT_EQ(answer["code"], 20001);
    EXPECT_NE(std::string(answer["error"]).find("encrypted"), std::string::npos) << answer;
}

TEST_F(SandboxTest, GetSignsPictureValuesEscapedAndOthersPlain) {
    // a&b under a key containing "picture" is signed as a%26b; under any other key as a&b. Both
    // travel as a%26b.
    json ok = Game("charge/mall", {{"picture_url", "a&b"}, {"note", "c&d"}}, GsForm::Get);
    EXPECT_EQ(ok["code"], 0) << ok;

    wire::Params params = {{"picture_url", "a&b"}, {"timestamp", std::to_string(kNow)}};
    // Key, timestamp and parameter order are right, and only the escaping of the picture value
    // differs from what the server signs. The 1099 below can therefore come from nothing else.
    std::string plainSigned =
        wire::Lower(Digest::Hash("picture_url=a&b&timestamp=" + std::to_string(kNow) + Keys().authKey));
    wire::Call wrong;
    wrong.method = "GET";
    wrong.target =
        "/api/charge/mall?signature=" + plainSigned + "&picture_url=a%26b&timestamp=" + std::to_string(kNow);
    EXPECT_EQ(SendJson(wrong)["code"], 1099);
}

TEST_F(SandboxTest, GetDecodesPercentEncodedValuesBeforeCheckingTheSignature) {
    // Values that would end or split an unescaped query arrive whole, signed as they were meant.
    for (const std::string level : {"a b", "a#b", "a+b", "a?b", "a=b", "a&b", "50%", "\xC3\xA9t\xC3\xA9"}) {
        // Unescaped, '#' would end the query, '&' would split it, '+' could turn into a space and
        // "50%" would be a broken escape. The echoed kyc_level shows that each value arrived
        // whole.
        json answer = Game("kyc/status", {{"kyc_level", level}}, GsForm::Get);
        EXPECT_EQ(answer["code"], 0) << level << ": " << answer;
        EXPECT_EQ(answer["data"]["kyc_level"], level) << answer;
    }
    wire::Call broken = wire::GameServerCall(GsForm::Get, "kyc/status", {{"kyc_level", "x"}}, kNow, Keys());
    // Added after signing, so the signature no longer fits either. Code 20001 in place of 1099
    // shows that decoding is tried first and its failure decides the answer.
    broken.target += "&note=%zz";
    json refused = SendJson(broken);
    EXPECT_EQ(refused["code"], 20001) << refused;
}

TEST_F(SandboxTest, FileIsSentButNotSigned) {
    wire::Call call =
        wire::GameServerCall(GsForm::SignedForm, "charge/mall", {{"file", "first"}}, kNow, Keys());
    auto at = call.body.find("file=first");
    ASSERT_NE(at, std::string::npos);
    // The 10 is the length of "file=first", so exactly that pair is swapped. The old signature
    // still fits because it leaves the file value out.
    call.body.replace(at, 10, "file=second");
    EXPECT_EQ(SendJson(call)["code"], 0);
}

TEST_F(SandboxTest, GzCompressAsksForZlibBase64Answers) {
    auto res =
        Send(wire::GameServerCall(GsForm::SignedForm, "charge/mall", {{"gz_compress", "1"}}, kNow, Keys()));
    ASSERT_TRUE(res);
    // The Base64 alphabet has no brace, while a plain JSON record would begin with one, so this
    // tells the two kinds of answer apart.
    EXPECT_EQ(res->body.find('{'), std::string::npos) << "a compressed answer has no brace";
    json inflated = json::parse(HelperFuncs::ZipDecompress(res->body));
    EXPECT_EQ(inflated["code"], 0);
    EXPECT_TRUE(inflated["data"]["list"].is_array());

    // The same call without the flag must give equal data: compression changes how the answer is
    // packed, not what it says.
    json plain = Game("charge/mall");
    EXPECT_EQ(plain["data"], inflated["data"]);
}

struct CataloguePath {
    const char* api;
    wire::Params params;
    std::vector<std::pair<std::string, json::value_t>> dataMembers; // empty name: data itself
};

TEST_F(SandboxTest, EveryCataloguePathAnswersAWellFormedRecord) {
    using V = json::value_t;
    const V num = V::number_integer, text = V::string, obj = V::object, arr = V::array;
    // Made before the table because payment/query needs the app_order_id of an order that exists.
    json order = Game("payment/order", {{"name", "paypal"},
                                        {"charge_id", "2"},
                                        {"use_channel_recommend", "0"},
                                        {"session_id", "abcdefghijklmnopqrstuvwxyz012345"}});
    ASSERT_EQ(order["code"], 0) << order;
    std::string appOrderId = order["data"]["app_order_id"];
    const CataloguePath paths[] = {
        {"charge/channel", {}, {{"", arr}}},
        {"charge/mall", {}, {{"list", arr}, {"config", obj}, {"season_card_list", arr}}},
        {"charge/create/credit_card",
         {},
         {{"step", text},
          {"charge_id", num},
          {"order_id", text},
          {"url", text},
          {"js", text},
          {"monitor", obj},
          {"javascript", arr},
          {"fields", arr},
          {"_channel", text},
          {"user_id", num},
          {"error", text},
          {"channel", text}}},
        {"charge/recommend/channel", {}, {{"channel", text}, {"fields", arr}}},
        {"charge/form/commit", {}, {{"step", text}, {"order_id", text}, {"fields", arr}}},
        {"payment/user/channel", {}, {{"white_list", arr}, {"channel_list", obj}}},
        {"payment/query",
         {{"app_order_id", appOrderId}},
         {{"order_no", text},
          {"app_order_id", text},
          {"status", num},
          {"balance", obj},
          {"recommend_charge", obj},
          {"kyc_info_optional", obj},
          {"adjust", obj}}},
        {"kyc/token", {{"kyc_level", "L1"}}, {{"status", num}, {"token", text}}},
        {"kyc/submit", {{"kyc_level", "L1"}, {"kyc_type", "2"}}, {{"status", num}, {"kyc_status", num}}},
        {"kyc/info",
         {{"kyc_level", "L1"}},
         {{"token", text}, {"kyc_level", text}, {"is_artificial", V::boolean}}},
        {"kyc/reward", {{"kyc_level", "L1"}}, {{"status", num}, {"reward_bonus", num}}},
        {"kyc/status", {{"kyc_level", "L1"}}, {{"status", num}, {"kyc_level", text}}},
    };
    for (const auto& p : paths) {
        json answer = Game(p.api, p.params);
        ASSERT_EQ(answer["code"], 0) << p.api << ": " << answer;
        for (const auto& [member, type] : p.dataMembers) {
            // On a non-const json, operator[] adds a missing member as null. An absent member
            // therefore fails the type check below and does not end the test with an exception.
            const json& value = member.empty() ? answer["data"] : answer["data"][member];
            // The parser stores 7 as an unsigned number and -7 as a signed one, so comparing the
            // type with number_integer would reject ordinary positive values. is_number_integer
            // accepts both.
            if (type == num)
                EXPECT_TRUE(value.is_number_integer()) << p.api << " data." << member;
            else
                EXPECT_EQ(value.type(), type) << p.api << " data." << member;
        }
    }
    // A successful credit answer must not carry error_code: its presence means failure.
    EXPECT_FALSE(Game("charge/create/credit_card")["data"].contains("error_code"));
    EXPECT_EQ(order["data"]["kyc_info"].type(), obj);
    EXPECT_EQ(Game("payment/query", {{"app_order_id", appOrderId}})["data"]["status"], 1);
}

TEST_F(SandboxTest, RiskControlMarksTheOrderAsNotToBeOpened) {
    // The trailing * matches whatever follows, including nothing, so the rule also covers the
    // empty method used below.
    Scenario({{"path", "/api/charge/create/*"}, {"risk_seconds", 600}});
    json risky = Game("charge/create/", {{"name", "paypal"}, {"charge_id", "1"}});
    ASSERT_EQ(risky["code"], 0);
    EXPECT_EQ(risky["data"]["step"], "risk_control");
    // The answer gives a point in time, not a duration: the rule's 600 seconds are added to the
    // sandbox clock.
    EXPECT_EQ(risky["data"]["risk_charge_end_time"], kNow + 600);
    EXPECT_NE(Game("charge/create/", {{"name", "paypal"}, {"charge_id", "1"}})["data"]["step"],
              "risk_control")
        << "the rule was for one answer";
}

struct BadInput {
    const char* name;
    wire::Call call;
};

TEST_F(SandboxTest, UnusableRequestsGetCode20001WithAReason) {
    // Signs correctly for the current sandbox time, so a refusal of these calls can only be about
    // their path or parameters.
    auto signedForm = [&](const std::string& api, wire::Params p) {
        return wire::GameServerCall(GsForm::SignedForm, api, std::move(p), kNow, Keys());
    };
    // The last five calls are written by hand and carry no signature, yet 20001 is expected: a
    // body that cannot be read is reported before its signature is judged. ChargeIdTooLarge sends
    // 99999999999, which is beyond a 32-bit integer's 2147483647.
    const BadInput cases[] = {
        {"UnknownPath", signedForm("no/such/path", {})},
        {"ChargeIdNotANumber", signedForm("charge/create/", {{"name", "paypal"}, {"charge_id", "seven"}})},
        {"ChargeIdMissing", signedForm("charge/create/", {{"name", "paypal"}})},
        {"ChargeIdTooLarge", signedForm("charge/create/", {{"charge_id", "99999999999"}})},
        {"CommitOfNoOrder", signedForm("charge/webview/commit", {{"order_id", "paypal_0000"}})},
        {"CommitWithoutOrder", signedForm("charge/webview/commit", {})},
        {"BrokenJson", {"POST", "/api/charge/mall", "application/json", "{\"timestamp\": "}},
        {"JsonArray", {"POST", "/api/charge/mall", "application/json", "[1,2,3]"}},
        {"JsonNestedValue", {"POST", "/api/charge/mall", "application/json", "{\"a\":{\"b\":1}}"}},
        {"BrokenEscape", {"POST", "/api/charge/mall", "application/x-www-form-urlencoded", "a=%zz"}},
        {"OddContentType", {"POST", "/api/charge/mall", "text/xml", "<a/>"}},
    };
    for (const auto& c : cases) {
        json answer = SendJson(c.call);
        EXPECT_EQ(answer["code"], 20001) << c.name << ": " << answer;
        // value() falls back to an empty string when the member is missing, so an answer without a
        // reason fails this check and does not throw.
        EXPECT_FALSE(std::string(answer.value("error", "")).empty()) << c.name;
    }
}

TEST_F(SandboxTest, TimeServerAnswersTheSandboxClock) {
    // This address needs no signature and answers with the bare number as text, not with a JSON
    // record. A wrong index is refused through the HTTP status, here 400, where the API calls use
    // a code in the body.
    auto res = client->Get("/index.php?index=get_time");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, std::to_string(kNow));
    auto wrong = client->Get("/index.php?index=get_date");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 400);
}

} // namespace
