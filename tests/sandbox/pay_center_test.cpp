// The payment-centre stand-in against calls built from its signing rules: the MD5 signature,
// the application key, the time stamp and the nonce are all checked, and the three calls of the
// deposit road answer in their shapes.
#include "sandbox/sandbox_fixture.h"

#include <fstream>
#include <sstream>

#include "checkout_pages.h"
#include "foundation/crypto/aes_tool.h"
#include "foundation/crypto/base64.h"
#include "pay_center.h"
#include "platform/temp_dir.h"

namespace {

using nlohmann::json;
using wire::PcForm;

// A refusal has one shape for each error: status 0, a code, a message that is not empty, and no
// data member, so a caller cannot take part of a result from it.
void ExpectRefused(const json& answer, PayCenterError code) {
    EXPECT_EQ(answer["status"], 0) << answer;
    EXPECT_EQ(answer["error"]["error_code"], static_cast<int>(code)) << answer;
    EXPECT_FALSE(std::string(answer["error"]["error_msg"]).empty()) << answer;
    EXPECT_FALSE(answer.contains("data"));
}

class PayCenterForms : public SandboxTest, public testing::WithParamInterface<PcForm> {};

TEST_P(PayCenterForms, PaypalLaunchAndQueryAnswerTheContractShapes) {
    json launch = Pay("payments/paypal", PaypalLaunch("2026-5-10-1778414400000-123456-1042"), GetParam());
    ASSERT_EQ(launch["status"], 1) << launch;
    const json& d = launch["data"];
    EXPECT_EQ(d["step"], "webview");
    EXPECT_EQ(d["app_order_id"], "2026-5-10-1778414400000-123456-1042");
    ASSERT_TRUE(d["order_no"].is_string());
    std::string orderNo = d["order_no"];
    // The checkout address must point back at this sandbox on the port it runs on, with the order
    // number as its last part.
    EXPECT_EQ(d["url"], "http://127.0.0.1:" + std::to_string(port) + "/checkout/" + orderNo);
    EXPECT_TRUE(d["status"].is_number_integer());
    ASSERT_TRUE(d["monitor"]["sub_string"].is_array());
    EXPECT_FALSE(d["monitor"]["sub_string"].empty());

    // The query goes out in the same wire form as the launch, so each form is tried on both calls.
    wire::PcRequest q = PcRequest();
    q.Add("order_no", orderNo).Add("pay_status", 0);
    json query = Pay("client/orders/query", std::move(q), GetParam());
    ASSERT_EQ(query["status"], 1) << query;
    EXPECT_EQ(query["data"]["status"], 1) << "Paying until the checkout page is used";
    EXPECT_EQ(query["data"]["order_no"], orderNo);
    for (const char* member :
         {"request_id", "app_order_id", "currency", "amount", "fee", "net_amount", "created_at", "pay_at"})
        EXPECT_TRUE(query["data"][member].is_string()) << member;
    // The amount comes back as text with two decimals, whatever form the launch sent it in.
    EXPECT_EQ(query["data"]["amount"], "4.99");
    // The pay_status sent with the query is kept on the order. The store's column has the default
    // -1, so a 0 here tells a reported value from none.
    EXPECT_EQ(server->Context().orders.Find(orderNo)->payStatus, 0);
}

// The enum value is the index, so the names must stand in the order in which PcForm declares its
// members. The test framework accepts just letters, digits and underscores in these names.
std::string PcFormName(const testing::TestParamInfo<PcForm>& row) {
    static const char* const names[] = {"Form", "Get", "Json"};
    return names[static_cast<int>(row.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryWireForm, PayCenterForms,
                         testing::Values(PcForm::Form, PcForm::Get, PcForm::Json), PcFormName);

TEST_F(SandboxTest, JsonNumbersAreSignedInTheirShortestTextForm) {
    // 5.0 is signed as "5", 0.1 as "0.1", true as "True".
    wire::PcRequest r = PaypalLaunch("json-number-order", 5.0);
    r.Add("flag", true);
    json ok = Pay("payments/paypal", std::move(r), PcForm::Json);
    EXPECT_EQ(ok["status"], 1) << ok;
}

TEST_F(SandboxTest, WrongSignatureKeyTimestampAndMissingFieldsAreRefused) {
    // The application key stays the known one and only the secret differs, so the refusal must be
    // BadSignature and not BadAppKey.
    wire::Keys wrongSecret = Keys();
    wrongSecret.appSecret += "!";
    ExpectRefused(
        SendJson(wire::PayCenterCall(PcForm::Form, "payments/paypal", PaypalLaunch("a1"), kNow, wrongSecret)),
        PayCenterError::BadSignature);

    // Signed correctly, but with a key the centre does not know.
    wire::PcRequest strangerKey("nonce-stranger-000", "some-other-app", 1042);
    strangerKey.Add("app_order_id", "a2")
        .Add("amount", 1.0)
        .Add("callback_url", "http://")
        .Add("currency", "USD");
    ExpectRefused(Pay("payments/paypal", std::move(strangerKey)), PayCenterError::BadAppKey);

    // Each call is signed for the time it carries, so the signature holds and the 301 seconds of
    // distance, once behind and once ahead, are the reason for refusal.
    ExpectRefused(Pay("payments/paypal", PaypalLaunch("a3"), PcForm::Form, kNow - 301),
                  PayCenterError::StaleTimestamp);
    ExpectRefused(Pay("payments/paypal", PaypalLaunch("a4"), PcForm::Form, kNow + 301),
                  PayCenterError::StaleTimestamp);

    // The body is changed after signing. Both texts are 11 characters long, so the form stays
    // intact and only the signed amount differs.
    wire::Call tampered =
        wire::PayCenterCall(PcForm::Form, "payments/paypal", PaypalLaunch("a5"), kNow, Keys());
    tampered.body.replace(tampered.body.find("amount=4.99"), 11, "amount=0.01");
    ExpectRefused(SendJson(tampered), PayCenterError::BadSignature);

    wire::Call noNonce =
        wire::PayCenterCall(PcForm::Form, "payments/paypal", PaypalLaunch("a6"), kNow, Keys());
    // This cuts the text up to and including the first '&', which relies on the nonce being the
    // first field. The cut also spoils the signature, so BadRequest shows that a missing field is
    // reported ahead of a wrong signature.
    noNonce.body.replace(0, noNonce.body.find('&') + 1, "");
    ExpectRefused(SendJson(noNonce), PayCenterError::BadRequest);

    // Missing launch fields, correctly signed.
    wire::PcRequest bare = PcRequest();
    bare.Add("app_order_id", "a7");
    ExpectRefused(Pay("payments/paypal", std::move(bare)), PayCenterError::BadRequest);
    ExpectRefused(Pay("payments/unknown", PcRequest()), PayCenterError::UnknownPath);
    ExpectRefused(QueryOrder("PC000000000000000000"), PayCenterError::NoSuchOrder);
}

struct DigitRow {
    const char* name;
    PcForm form;
    // Counts from 0 into the 32 hexadecimal digits of the MD5 signature, so 31 is the last.
    std::size_t digit;
};

class PayCenterSignatureDigits : public SandboxTest, public testing::WithParamInterface<DigitRow> {};

TEST_P(PayCenterSignatureDigits, ASignatureOneDigitOffIsRefused) {
    wire::Call call =
        wire::PayCenterCall(GetParam().form, "payments/paypal", PaypalLaunch("digit"), kNow, Keys());
    // The test must stop if no digit was changed: an untouched call would be accepted, and the
    // failure would then point at the wrong place.
    ASSERT_TRUE(wire::FlipSignatureDigit(call, GetParam().digit));
    ExpectRefused(SendJson(call), PayCenterError::BadSignature);
    EXPECT_FALSE(server->Context().orders.FindByAppOrderId("paycenter", "digit")) << "no order was made";
}

// The first, middle and last digits are tried because a comparison that starts late or stops early
// would let one of them through.
INSTANTIATE_TEST_SUITE_P(
    Digits, PayCenterSignatureDigits,
    testing::Values(DigitRow{"FormFirst", PcForm::Form, 0}, DigitRow{"FormMiddle", PcForm::Form, 15},
                    DigitRow{"FormLast", PcForm::Form, 31}, DigitRow{"GetFirst", PcForm::Get, 0},
                    DigitRow{"GetMiddle", PcForm::Get, 16}, DigitRow{"JsonFirst", PcForm::Json, 0},
                    DigitRow{"JsonMiddle", PcForm::Json, 13}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SandboxTest, ANonceIsRefusedWithinTenMinutesAndForgottenAfter) {
    // The call is built once and sent twice, so the second request equals the first byte for byte,
    // signature included.
    wire::Call call =
        wire::PayCenterCall(PcForm::Form, "payments/paypal", PaypalLaunch("replayed"), kNow, Keys());
    EXPECT_EQ(SendJson(call)["status"], 1);
    ExpectRefused(SendJson(call), PayCenterError::ReplayedNonce);

    // Same nonce, re-signed with a fresh time stamp four minutes on: still a replay.
    wire::PcRequest again("nonce-fixed-0001", Keys().appKey, 1042);
    again.Add("order_no", "x");
    EXPECT_EQ(Pay("client/orders/query", again)["error"]["error_code"],
              static_cast<int>(PayCenterError::NoSuchOrder));
    // The sandbox clock moves together with the time stamp, so the stamp is fresh and the refusal
    // can come from the nonce alone.
    server->Context().clock.Set(static_cast<double>(kNow + 240), true);
    ExpectRefused(Pay("client/orders/query", again, PcForm::Form, kNow + 240), PayCenterError::ReplayedNonce);
    // Eleven minutes after first use the nonce is free again.
    server->Context().clock.Set(static_cast<double>(kNow + 660), true);
    EXPECT_EQ(Pay("client/orders/query", again, PcForm::Form, kNow + 660)["error"]["error_code"],
              static_cast<int>(PayCenterError::NoSuchOrder));
}

// The application's own order id ties the launches together: the same id with the same amount gets
// the first order back, and the same id with 9.99 is a conflict and not a second order.
TEST_F(SandboxTest, ARetriedLaunchFindsItsOrderAndAConflictingOneIsRefused) {
    json first = Pay("payments/paypal", PaypalLaunch("retry-me"));
    json second = Pay("payments/paypal", PaypalLaunch("retry-me"));
    ASSERT_EQ(second["status"], 1);
    EXPECT_EQ(second["data"]["order_no"], first["data"]["order_no"]);
    ExpectRefused(Pay("payments/paypal", PaypalLaunch("retry-me", 9.99)), PayCenterError::OrderConflict);
}

struct CardStep {
    const char* step;
    bool page;    // carries a checkout address and end markers
    bool helpers; // carries page scripts
    bool fields;  // asks for more form fields
    // Expected from a query made straight after the launch, before a checkout page has been
    // visited.
    int queried;  // order state right after the launch
};

class CardSteps : public SandboxTest, public testing::WithParamInterface<CardStep> {};

TEST_P(CardSteps, LaunchAnswersTheChosenStep) {
    const CardStep& c = GetParam();
    // The step must be chosen before the launch that is to answer with it. The scenario takes the
    // full path, while Pay takes the part after /api/v1/.
    Scenario({{"path", "/api/v1/payments/credit_card"}, {"step", c.step}});
    json launch = Pay("payments/credit_card", CardLaunch(std::string("card-") + c.step));
    ASSERT_EQ(launch["status"], 1) << launch;
    const json& d = launch["data"];
    EXPECT_EQ(d["step"], c.step);
    // Comparing with the flag checks both directions: a step without a page must send an empty
    // address and no end markers, not merely be allowed to.
    EXPECT_EQ(!std::string(d["url"]).empty(), c.page);
    EXPECT_EQ(!d["monitor"]["sub_string"].empty(), c.page);
    EXPECT_EQ(!d["helpers"].empty(), c.helpers);
    EXPECT_EQ(!d["fields"].empty(), c.fields);
    EXPECT_TRUE(d["request_id"].is_string());
    EXPECT_EQ(QueryOrder(d["order_no"])["data"]["status"], c.queried);
}

// The complete step has no page to visit and no form to fill in, so its order is already in state
// 3 when it is queried; the other three wait in state 1.
INSTANTIATE_TEST_SUITE_P(Steps, CardSteps,
                         testing::Values(CardStep{"webview", true, true, false, 1},
                                         CardStep{"browser", true, false, false, 1},
                                         CardStep{"complete", false, false, false, 3},
                                         CardStep{"wait_form", false, false, true, 1}),
                         [](const auto& row) { return std::string(row.param.step); });

TEST_F(SandboxTest, CardHelpersDecryptUnderTheAppSecretToBase64Scripts) {
    json launch = Pay("payments/credit_card", CardLaunch("card-helpers"));
    ASSERT_EQ(launch["status"], 1) << launch;
    const json& helpers = launch["data"]["helpers"];
    ASSERT_EQ(helpers.size(), 1u);
    // The content is the initialisation vector, a '#', then the encrypted text. The vector is used
    // as its 16 characters stand, which is the AES block size.
    std::string content = helpers[0]["content"];
    auto hash = content.find('#');
    ASSERT_NE(hash, std::string::npos);
    ASSERT_EQ(content.find('#', hash + 1), std::string::npos) << "exactly two parts";
    std::string iv = content.substr(0, hash);
    ASSERT_EQ(iv.size(), 16u);
    AESTool tool{Keys().appSecret, iv, AESTool::kModeCbc, AESTool::kPaddingPkcs7};
    // There are two layers: deciphering with the application secret as key yields Base64 text, and
    // decoding that yields the script.
    std::string script = HelperFuncs::Base64StringToString(tool.Decipher(content.substr(hash + 1)));
    EXPECT_NE(script.find("function all"), std::string::npos) << script;
    std::string orderNo = launch["data"]["order_no"];
    EXPECT_EQ(helpers[0]["sub_string"], "/checkout/" + orderNo + "/3ds")
        << "the script is meant for the 3-D Secure page";
    // The script is built from the code stored on this order, so the code it carries and the one
    // kept on the order must be the same.
    EXPECT_EQ(script, CardVerificationScript(server->Context().orders.Find(orderNo)->verifyCode));
}

TEST_F(SandboxTest, CardDetailsAreChecked) {
    // Each row spoils one field of a card launch that is otherwise good. The number
    // 4111111111111111 has the Luhn sum 30; ending it in 2 makes 31, which is not a multiple of
    // ten. The dashed number would pass with its dashes removed, so the row shows that separators
    // are refused and not stripped.
    const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
        {"failed Luhn", {"card_number", "4111111111111112"}},
        {"letters", {"card_number", "4111-1111-1111-1111"}},
        {"short cvc", {"cvc", "12"}},
        {"month 13", {"month", "13"}},
        {"expired", {"year", "2025"}},
        {"no e-mail", {"email", "ada.kitchen.example"}},
    };
    int n = 0;
    for (const auto& [name, change] : cases) {
        // Each row gets its own order id, so a refusal cannot come from a conflict with an earlier
        // row. The field is changed before Pay signs the request, so the signature is right and
        // the card check has to refuse it.
        wire::PcRequest r = CardLaunch("bad-card-" + std::to_string(++n));
        for (auto& p : r.params)
            if (p.key == change.first)
                p.value = change.second;
        json answer = Pay("payments/credit_card", std::move(r));
        EXPECT_EQ(answer["status"], 0) << name << ": " << answer;
        EXPECT_EQ(answer["error"]["error_code"], static_cast<int>(PayCenterError::BadRequest)) << name;
    }
}

// A card runs to the end of its month: on 10 May 2026 (the sandbox's clock) a card of May 2026
// pays and one of April 2026 has expired.
TEST_F(SandboxTest, ACardOfLastMonthHasExpiredAndOneOfThisMonthPays) {
    const std::pair<const char*, int> cases[] = {{"04", 0}, {"05", 1}};
    for (const auto& [month, status] : cases) {
        wire::PcRequest r = CardLaunch(std::string("month-") + month);
        for (auto& p : r.params) {
            if (p.key == "year")
                p.value = "2026";
            if (p.key == "month")
                p.value = month;
        }
        json answer = Pay("payments/credit_card", std::move(r));
        EXPECT_EQ(answer["status"], status) << month << ": " << answer;
        if (status == 0) {
            EXPECT_EQ(answer["error"]["error_msg"], "the card has expired") << answer;
        }
    }
}

TEST_F(SandboxTest, OtherCataloguePathsAnswerTheirRecords) {
    wire::PcRequest merchant = PcRequest();
    merchant.Add("group", "cards").Add("version", "1.0.0");
    json m = Pay("pay/merchant", std::move(merchant));
    ASSERT_EQ(m["status"], 1) << m;
    EXPECT_TRUE(m["data"]["id"].is_number_integer());
    EXPECT_EQ(m["data"]["group"], "cards");
    for (const char* member : {"merchant_id", "gateway"})
        EXPECT_TRUE(m["data"][member].is_string()) << member;

    // This payment has no page: the launch itself answers with the complete step and state 3.
    wire::PcRequest apple = PcRequest();
    apple.Add("app_order_id", "apple-1").Add("amount", 1.99).Add("currency", "USD");
    json a = Pay("payments/apple_pay", std::move(apple));
    ASSERT_EQ(a["status"], 1) << a;
    EXPECT_EQ(a["data"]["step"], "complete");
    EXPECT_EQ(a["data"]["app_order_id"], "apple-1");
    EXPECT_EQ(a["data"]["status"], 3);
}

// A sandbox that writes its request log to a file, and keeps its orders in one.
class LoggedSandbox : public SandboxTest {
protected:
    // This reads dir, a member of the derived class, so it must be called after construction, as
    // from SetUp, and not from a base constructor, where the override would not be reached either.
    SandboxOptions Options() override {
        SandboxOptions o = SandboxTest::Options();
        o.quiet = false;
        o.logPath = dir.Path("requests.log");
        o.dbPath = dir.Path("orders.sqlite3");
        return o;
    }
    // The file is opened anew on each call, so the text is the log as written so far. A missing
    // file gives an empty string, which is why the tests first assert that an expected entry is
    // there.
    std::string LogText() {
        std::ifstream in(dir.Path("requests.log"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // One directory lasts for the whole test, so a second call of Options() names the same log and
    // the same database.
    TempDir dir;
};

TEST_F(LoggedSandbox, RequestLogHoldsNoKeysSecretsOrCardData) {
    json launch = Pay("payments/credit_card", CardLaunch("logged-card", "5555555555554444"));
    ASSERT_EQ(launch["status"], 1);
    wire::Call signedGame = wire::GameServerCall(wire::GsForm::Envelope, "charge/create/",
                                                 {{"name", "paypal"}, {"charge_id", "1"}}, kNow, Keys());
    EXPECT_EQ(SendJson(signedGame)["code"], 0);
    std::string log = LogText();
    // Without this the searches below would pass on an empty log, since nothing can be found in
    // it.
    ASSERT_NE(log.find("payments/credit_card"), std::string::npos) << log;
    EXPECT_NE(log.find("************4444"), std::string::npos) << "the last four digits stay";
    // The cvc is looked for with its field name, because 987 alone could turn up inside a time or
    // another number. The keys of both servers are covered, as both kinds of call were logged.
    for (const std::string& secret :
         {std::string("5555555555554444"), std::string("cvc=987"), std::string("Ada"),
          std::string("ada@kitchen"), Keys().appKey, Keys().appSecret, Keys().authKey, Keys().envelopeKey})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " leaked into\n" << log;
    auto sig = signedGame.body.find("\"signature\":\"");
    // The searched text, from the opening quote of the name to the quote before the value, is 13
    // characters long, so the 40 characters after it are taken from the signature itself.
    std::string signature = signedGame.body.substr(sig + 13, 40);
    EXPECT_EQ(log.find(signature), std::string::npos);
}

// Well-formed UTF-8 by the standard's table of byte ranges.
bool WellFormedUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        // Past the end this gives 0, which lies in none of the ranges for following bytes. A
        // sequence cut off by the end of the text is therefore refused without reading beyond it.
        auto b = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
        unsigned c = b(i);
        auto in = [](unsigned v, unsigned lo, unsigned hi) { return v >= lo && v <= hi; };
        // The lead byte decides the length and how narrow the second byte's range is. C0 and C1,
        // E0 before A0 and F0 before 90 would be overlong forms; ED stops at 9F to keep surrogates
        // out, and F4 at 8F to end at U+10FFFF. So ED A0 80, which would be U+D800, matches no
        // branch and is refused.
        if (c < 0x80)
            i += 1;
        else if (in(c, 0xC2, 0xDF) && in(b(i + 1), 0x80, 0xBF))
            i += 2;
        else if (((c == 0xE0 && in(b(i + 1), 0xA0, 0xBF)) ||
                  (in(c, 0xE1, 0xEC) && in(b(i + 1), 0x80, 0xBF)) ||
                  (c == 0xED && in(b(i + 1), 0x80, 0x9F)) ||
                  (in(c, 0xEE, 0xEF) && in(b(i + 1), 0x80, 0xBF))) &&
                 in(b(i + 2), 0x80, 0xBF))
            i += 3;
        else if (((c == 0xF0 && in(b(i + 1), 0x90, 0xBF)) ||
                  (in(c, 0xF1, 0xF3) && in(b(i + 1), 0x80, 0xBF)) ||
                  (c == 0xF4 && in(b(i + 1), 0x80, 0x8F))) &&
                 in(b(i + 2), 0x80, 0xBF) && in(b(i + 3), 0x80, 0xBF))
            i += 4;
        else
            return false;
    }
    return true;
}

TEST_F(LoggedSandbox, InvalidUtf8InNamesIsReplacedOnTheWayIn) {
    // After a valid é come a lead byte followed by '(', a byte that UTF-8 does not use, a
    // surrogate, a value one past U+10FFFF and, at the very end, a three-byte sequence missing its
    // last byte.
    const std::string broken = "caf\xC3\xA9 \xC3\x28 \xFF \xED\xA0\x80 \xF4\x90\x80\x80 \xE2\x82";
    ASSERT_FALSE(WellFormedUtf8(broken));
    json order = Game("charge/create/", {{"name", broken}, {"charge_id", "2"}})["data"];
    std::string key = order["order_id"];
    // The name sent by the game server is kept as the order's channel, so the stored text is
    // checked here before the page that shows it.
    std::string channel = server->Context().orders.Find(key)->channel;
    EXPECT_TRUE(WellFormedUtf8(channel)) << channel;
    EXPECT_NE(channel.find("caf\xC3\xA9"), std::string::npos) << "well-formed text stays as it was";
    EXPECT_NE(channel.find("\xEF\xBF\xBD"), std::string::npos) << "the rest becomes U+FFFD";
    auto page = client->Get(("/checkout/" + key).c_str());
    ASSERT_TRUE(page);
    EXPECT_TRUE(WellFormedUtf8(page->body)) << page->body;
    EXPECT_NE(page->body.find("caf\xC3\xA9"), std::string::npos) << page->body;

    // The order number is signed with its broken bytes in it. NoSuchOrder shows that the call
    // passed the signature check and failed at the lookup.
    wire::PcRequest q = PcRequest();
    q.Add("order_no", "PC" + broken);
    ExpectRefused(Pay("client/orders/query", std::move(q)), PayCenterError::NoSuchOrder);
    // The answer does not matter here; the request is made so that its broken path reaches the
    // log.
    client->Get(("/checkout/" + broken).c_str());
    std::string log = LogText();
    ASSERT_NE(log.find("client/orders/query"), std::string::npos) << log;
    EXPECT_TRUE(WellFormedUtf8(log)) << log;
}

TEST_F(LoggedSandbox, OrdersAndNoncesOutliveARestart) {
    wire::Call launch =
        wire::PayCenterCall(PcForm::Form, "payments/paypal", PaypalLaunch("kept"), kNow, Keys());
    json first = SendJson(launch);
    ASSERT_EQ(first["status"], 1);
    std::string orderNo = first["data"]["order_no"];

    StopServer();
    // The new server opens the same database file, so what it knows about the launch must come
    // from there and not from memory.
    StartServer(Options());
    EXPECT_EQ(QueryOrder(orderNo)["data"]["status"], 1);
    // The stored nonce has to do this. Without it the repeated launch would count as a retry, find
    // its order and answer status 1.
    ExpectRefused(SendJson(launch), PayCenterError::ReplayedNonce);
}

} // namespace
