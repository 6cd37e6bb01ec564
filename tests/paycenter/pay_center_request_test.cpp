// The payment centre's request record: its first parameters, the nonce, the MD5 signature over
// Base64 pairs, the stamp refreshed on every body, and the three wire forms.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "net/signing_fixture.h"
#include "paycenter/pay_center_requests.h"
#include "platform/http.h"

namespace {

using namespace NetWorkPayC;
using nlohmann::ordered_json;

// Checks how a request is prepared, without sending any. The tests add typed parameters and then
// make a form, JSON or query body, which stamps and signs the request along the way. Signing
// reorders the parameter list, so reading it by index depends on what has run before. The
// fixture's known clock and secret and its captured log let the results be compared with literal
// text. Req only gives the base request a short path, which the log line shows.
class Req : public PayCenterRequest {
public:
    Req() { api = "x/y"; }
};

using PayCenterRequestTest = SigningTest;

TEST_F(PayCenterRequestTest, NewRequestStartsWithNonceAppKeyAndPlayer) {
    auto r = std::make_shared<Req>();
    // Fatal, because the lines below index the list.
    ASSERT_EQ(r->Params.size(), 3u);
    EXPECT_EQ(r->Params[0].key, "nonce");
    EXPECT_EQ(r->Params[1].key, "app_key");
    EXPECT_EQ(r->Params[2].key, "app_user_id");
    const std::string nonce = NetWork::ParamText(r->Params[0].value);
    EXPECT_EQ(nonce.size(), 16u);
    EXPECT_TRUE(std::all_of(nonce.begin(), nonce.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    })) << nonce;
    EXPECT_EQ(NetWork::ParamText(r->Params[1].value), "K");
    // The player id must stay an integer in the list, since a JSON body writes each value by its
    // own kind.
    ASSERT_TRUE(std::holds_alternative<std::int32_t>(r->Params[2].value));
    EXPECT_EQ(std::get<std::int32_t>(r->Params[2].value), data->database.userId);
    // Keeps the comparison above from passing on two zeros.
    EXPECT_NE(data->database.userId, 0);
    // A second request must draw a nonce of its own.
    EXPECT_NE(NetWork::ParamText(std::make_shared<Req>()->Params[0].value), nonce);
}

TEST_F(PayCenterRequestTest, SignatureIsTheMd5OfBase64PairsAndTheSecret) {
    auto r = std::make_shared<Req>();
    // Removes the random nonce, without which the digest could not be compared with a literal.
    r->Params.clear();
    // Added in reverse alphabetical order, so that the sort done by signing is visible afterwards.
    r->AddParam("nonce", "N");
    r->AddParam("app_key", "K");
    // Key and value are encoded separately and joined with nothing between them: "app_key" gives
    // YXBwX2tleQ== and "K" gives Sw==. The equals signs are Base64 padding, "&" separates the
    // pairs and the secret comes last. No timestamp is added by this call alone.
    r->GenSignature();
    // md5("YXBwX2tleQ==Sw==&bm9uY2U=Tg==&test-secret-0123")
    EXPECT_EQ(r->signature, "bffc6c109fdd0067b3e700bfb92b40e9");
    EXPECT_EQ(r->Params[0].key, "app_key") << "signing sorts the list";
    EXPECT_TRUE(
        LoggedContaining(platform::LogLevel::Plain, "<color=purple>【PayCenterRequest x/y】</color>"));
    // Neither the secret nor the digest over it.
    for (const std::string& line : Lines()) {
        EXPECT_EQ(line.find("test-secret-0123"), std::string::npos) << line;
        EXPECT_EQ(line.find(r->signature), std::string::npos) << line;
    }
}

TEST_F(PayCenterRequestTest, ACardLaunchLogsItsPathAndWaitNameButNoDigest) {
    auto r = std::make_shared<LaunchCreditCardRequest>(nullptr);
    r->AddParam("card_number", "4111111111111111");
    r->AddParam("cvc", "737");
    r->AddParam("year", "2030");
    r->AddParam("month", "12");
    r->waitName("CreditCardUI");
    platform::HttpRequest outgoing;
    r->SetFormFields(outgoing);
    // Fatal, because an empty signature would be found in every line and make the search below
    // meaningless.
    ASSERT_EQ(r->signature.size(), 32u) << "the request is still signed";
    EXPECT_TRUE(LoggedContaining(
        platform::LogLevel::Plain,
        "<color=purple>【PayCenterRequest payments/credit_card】</color> wait=PayC_CreditCardUI"));
    for (const std::string& line : Lines()) {
        for (const char* secret : {"4111111111111111", "737", "2030", r->signature.c_str()})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

TEST_F(PayCenterRequestTest, EveryBodyCarriesTheServerSecondOfItsOwnMaking) {
    auto r = std::make_shared<Req>();
    r->AddParam("order_no", "PC1");
    platform::HttpRequest first;
    r->SetFormFields(first);
    // Three starting parameters, order_no, and the timestamp and signature that making the body
    // adds.
    ASSERT_EQ(first.fields.size(), 6u);
    EXPECT_EQ(first.fields[4].name, "timestamp");
    EXPECT_EQ(first.fields[4].value, kSignStamp);
    EXPECT_EQ(first.fields[5].name, "signature");
    const std::string firstSignature = r->signature;

    // Moves the server's clock on from kSignStamp, so the second stamp must end in 404 and the
    // signature must change with it.
    Seconds(4);
    platform::HttpRequest second;
    r->SetFormFields(second);
    // Looked up by name, so the check does not depend on where the stamp stands after the list has
    // been signed twice.
    const auto stamp = std::find_if(second.fields.begin(), second.fields.end(),
                                    [](const platform::HttpFormField& f) { return f.name == "timestamp"; });
    ASSERT_NE(stamp, second.fields.end());
    EXPECT_EQ(stamp->value, "1778414404");
    EXPECT_NE(r->signature, firstSignature);
    EXPECT_EQ(second.fields.back().value, r->signature);
}

TEST_F(PayCenterRequestTest, JsonBodyKeepsEachValueOfItsOwnKind) {
    auto r = std::make_shared<Req>();
    r->AddParam("amount", 4.99);
    // Widened to double, 4.99f would print as about 4.98999977, which would no longer match the
    // text that was signed.
    r->AddParam("rate", 4.99f);
    r->AddParam("count", 3);
    // 2 to the 40th does not fit in 32 bits, so a narrowing on the way would change it.
    r->AddParam("big", std::int64_t{1} << 40);
    r->AddParam("flag", true);
    r->AddParam("currency", "USD");
    // The ordered kind keeps the keys as they were written. Plain json sorts them, which would put
    // "timestamp" after "signature" and break the last check.
    const ordered_json body = ordered_json::parse(r->GenPostJsonData());
    EXPECT_TRUE(body["amount"].is_number_float());
    EXPECT_EQ(body["amount"].dump(), "4.99");
    EXPECT_EQ(body["rate"].dump(), "4.99") << "a float goes out as the number it is signed as";
    EXPECT_TRUE(body["count"].is_number_integer());
    EXPECT_EQ(body["big"].get<std::int64_t>(), std::int64_t{1} << 40);
    EXPECT_TRUE(body["flag"].is_boolean());
    EXPECT_EQ(body["currency"], "USD");
    EXPECT_TRUE(body["timestamp"].is_number_integer());
    EXPECT_EQ(body["signature"], r->signature);
    EXPECT_EQ(std::prev(body.end()).key(), "signature");
}

TEST_F(PayCenterRequestTest, GetQueryListsSortedPairsPercentEncoded) {
    auto r = std::make_shared<Req>();
    r->Params.clear();
    // The blank must become %20 and the ampersand %26; a bare ampersand would end the value and
    // start a new pair.
    r->AddParam("order_no", "PC 1&2");
    const std::string query = r->GenGetParams();
    // The signature leads the query here, while form and JSON bodies end with it.
    EXPECT_EQ(query, "signature=" + r->signature + "&order_no=PC%201%262&timestamp=" + kSignStamp);
}

TEST_F(PayCenterRequestTest, RefreshedNonceKeepsItsPlace) {
    auto r = std::make_shared<Req>();
    const std::string before = NetWork::ParamText(r->Params[0].value);
    r->RefreshNonce();
    EXPECT_EQ(r->Params[0].key, "nonce");
    EXPECT_NE(NetWork::ParamText(r->Params[0].value), before);
    // The count is unchanged, so the nonce was replaced and not added a second time.
    EXPECT_EQ(r->Params.size(), 3u);
}

TEST_F(PayCenterRequestTest, WaitNameIsKeptWithThePayCentrePrefix) {
    auto r = std::make_shared<Req>();
    // The overload with an argument stores the name with its prefix; the one without returns what
    // was stored.
    r->waitName("CreditCardUI");
    EXPECT_EQ(r->waitName(), "PayC_CreditCardUI");
    EXPECT_EQ(r->_waitName, "PayC_CreditCardUI");
    device.displayName = "(UTC-03:30) America/St_Johns";
    // Takes the text between the brackets of the device's zone name. The first call in the process
    // fixes the result, so the name has to be set before it.
    EXPECT_EQ(PayCenterRequest::Timezone(), "UTC-03:30");
    device.displayName = "Somewhere";
    EXPECT_EQ(PayCenterRequest::Timezone(), "UTC-03:30") << "worked out once";
}

TEST_F(PayCenterRequestTest, CatalogueRequestsFixTheirPathsAndOptions) {
    // The plain record makes one attempt; the launches and the order query below raise that to
    // five.
    PayCenterRequest plain;
    EXPECT_EQ(plain.repeat, 1);
    EXPECT_EQ(plain.repeatSpace, 0);
    EXPECT_EQ(plain.timeout, 30);
    EXPECT_EQ(plain.failDesc, "Fail");

    // No callback is needed, as these requests are only inspected and never sent.
    const LaunchPaypalRequest paypal(nullptr);
    const LaunchCreditCardRequest card(nullptr);
    const LaunchApplePayRequest apple(nullptr);
    // The three types differ, so each address is cast to the base pointer to share one list.
    for (const PayCenterRequest* launch :
         {static_cast<const PayCenterRequest*>(&paypal), static_cast<const PayCenterRequest*>(&card),
          static_cast<const PayCenterRequest*>(&apple)}) {
        EXPECT_EQ(launch->repeat, 5) << launch->api;
        EXPECT_FLOAT_EQ(launch->repeatSpace, 1.0f);
        EXPECT_EQ(launch->Params.size(), 3u);
    }
    EXPECT_EQ(paypal.api, "payments/paypal");
    EXPECT_EQ(card.api, "payments/credit_card");
    EXPECT_EQ(apple.api, "payments/apple_pay");

    const QueryOrderRequest query("PC9", nullptr);
    EXPECT_EQ(query.api, "client/orders/query");
    // Index 3 is the first place after the nonce, app key and player that every request starts
    // with.
    EXPECT_EQ(query.Params[3].key, "order_no");
    EXPECT_EQ(query.repeat, 5);
    EXPECT_FLOAT_EQ(query.repeatSpace, 2.0f);
    EXPECT_EQ(query.timeout, 60);

    const GetMerchantRequest merchant("cards", nullptr);
    EXPECT_EQ(merchant.api, "pay/merchant");
    EXPECT_EQ(NetWork::ParamText(merchant.Params[3].value), "cards");
    EXPECT_EQ(merchant.Params[4].key, "version");
    // The version is taken from the running build, not fixed in the request.
    EXPECT_EQ(NetWork::ParamText(merchant.Params[4].value), functions->buildCode);
}

TEST_F(PayCenterRequestTest, DigestHelpers) {
    // The two MD5 helpers differ only in the case of their hex digits.
    EXPECT_EQ(PayCenterRequest::GetMD5x2("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(PayCenterRequest::GetMD5X2("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // Hash is SHA-1 in upper case, so it gives 40 digits where MD5 gives 32.
    EXPECT_EQ(PayCenterRequest::Hash("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

} // namespace
