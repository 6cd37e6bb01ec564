// The checkout's parameter functions: channel names, end markers, page scripts and keywords.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deposit/pay_center_call.h"
#include "deposit/web_view_canvas.h"
#include "deposit/webview_params.h"
#include "foundation/crypto/base64.h"
#include "platform/device.h"

namespace {

// Checks the checkout's parameter functions and the time zone lookup directly, without an engine
// or a sandbox. The table tests fill a fresh WebViewParams from each row and compare one answer,
// so a new case needs only a new row. The remaining tests call static functions. Of these the time
// zone lookup keeps state between calls, so its fixture clears the stored name and installs a
// device of its own around each test.
struct ChannelCase {
    const char* name;
    std::string orderId;
    std::string channel; // given beforehand
    std::string expected;
};

class ChannelNameTest : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(ChannelNameTest, ComesFromTheOrderIdOrTheChannel) {
    WebViewParams p;
    p.order_id = GetParam().orderId;
    p.channel = GetParam().channel;
    EXPECT_EQ(p.ChannelName(), GetParam().expected);
    // The answer is written back into the field, so a later call finds the channel already set.
    EXPECT_EQ(p.channel, GetParam().expected) << "the name found is kept";
}

// The name is the text before the last underscore: "card_12345" gives "card" and "abc_12_9" gives
// "abc_12". With no underscore, or one at the very start, it is empty. A channel set beforehand
// wins over the order id.
INSTANTIATE_TEST_SUITE_P(Cases, ChannelNameTest,
                         ::testing::Values(ChannelCase{"CardPrefix", "card_12345", "", "card"},
                                           ChannelCase{"NoUnderscore", "abc", "", ""},
                                           ChannelCase{"LeadingUnderscore", "_x", "", ""},
                                           ChannelCase{"LastUnderscoreWins", "abc_12_9", "", "abc_12"},
                                           ChannelCase{"ChannelAlreadySet", "card_1", "paypal", "paypal"}),
                         [](const auto& row) { return std::string(row.param.name); });

struct EndCase {
    const char* name;
    std::vector<std::string> markers;
    std::string url;
    bool ends;
};

class ChargeEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(ChargeEndTest, PlainCaseSensitiveSubstring) {
    WebViewParams p;
    p.sub_string = GetParam().markers;
    EXPECT_EQ(p.CheckChargeEnd(GetParam().url), GetParam().ends);
}

// One matching marker is enough, wherever it stands in the list. The empty marker needs its own
// rule: a plain search finds an empty string in every address, which would end the checkout on its
// first page.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChargeEndTest,
    ::testing::Values(EndCase{"MarkerInAddress", {"/paid", "/cancelled"}, "http://h/checkout/x/paid", true},
                      EndCase{"SecondMarker", {"/paid", "/cancelled"}, "http://h/checkout/x/cancelled", true},
                      EndCase{"OtherLetterCase", {"/paid"}, "http://h/checkout/x/PAID", false},
                      EndCase{"NoMarker", {"/paid"}, "http://h/checkout/x", false},
                      EndCase{"EmptyAddress", {"/paid"}, "", false},
                      EndCase{"AbsentList", {}, "http://h/checkout/x/paid", false},
                      EndCase{"EmptyMarkerNeverMatches", {""}, "http://h/checkout/x", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(WebViewParamsTest, CurrencyDefaultsToUsd) {
    WebViewParams p;
    EXPECT_EQ(p.Currency(), "USD");
    p.currency = "EUR";
    EXPECT_EQ(p.Currency(), "EUR");
}

TEST(WebViewParamsTest, PageScriptsAreDecodedAndPickedByAddress) {
    WebViewParams p;
    p.javascripts = {{"3ds", HelperFuncs::StringToBase64String("function all(){return 1;}")},
                     {"checkout", HelperFuncs::StringToBase64String("function all(){return 2;}")},
                     {"broken", "not base64 at all!"}};
    // Decoding changes the list itself and must come before the lookups, which return the stored
    // text as it is.
    p.DeBase64JS();
    ASSERT_EQ(p.javascripts.size(), 2u) << "a script that is not Base64 is dropped";
    // This address contains both "3ds" and "checkout", so the order of the list decides.
    EXPECT_EQ(p.CheckEvaluateJavaScript("http://h/checkout/x/3ds"), "function all(){return 1;}")
        << "the first matching script wins";
    EXPECT_EQ(p.CheckEvaluateJavaScript("http://h/checkout/x"), "function all(){return 2;}");
    EXPECT_EQ(p.CheckEvaluateJavaScript("http://h/other"), "") << "no script for a page that matches none";
    EXPECT_EQ(
        p.JavaScriptsToString(),
        " <size=36><color=#ff0000ff>sub_string=3ds</color></size>\nscript=function all(){return 1;}\n"
        " <size=36><color=#ff0000ff>sub_string=checkout</color></size>\nscript=function all(){return 2;}\n");
}

TEST(WebViewCanvasTest, KeywordsFollowTheirOwnOrderNotTheAddress) {
    // "3DS" is found in spite of its capitals, and "paypal" comes first although it stands later
    // in the address.
    EXPECT_EQ(WebViewCanvas::GetURLKeywords("https://bank.example/3DS/check?via=PayPal"), "paypal,3ds");
    EXPECT_EQ(WebViewCanvas::GetURLKeywords("https://shop.example/"), "");
    EXPECT_EQ(WebViewCanvas::GetURLKeywords("https://glocash.example/reddot/arcot"), "arcot,reddot,glocash");
}

TEST(WebViewCanvasTest, LoggedAddressesLoseQueryAndFragment) {
    EXPECT_EQ(WebViewCanvas::LoggableUrl("http://h/checkout/x?token=secret&sig=1"), "http://h/checkout/x");
    // A fragment is cut even when there is no query before it.
    EXPECT_EQ(WebViewCanvas::LoggableUrl("http://h/a#card=4111"), "http://h/a");
    EXPECT_EQ(WebViewCanvas::LoggableUrl("http://h/plain"), "http://h/plain");
}

class TimezoneTest : public ::testing::Test {
protected:
    // The stored name is static, so one left by an earlier test would be returned without asking
    // this device.
    void SetUp() override {
        PayCenterCall::timezone.clear();
        platform::SetActiveDevice(&device);
    }
    void TearDown() override {
        // The device is a member of the fixture, so the global pointer must be withdrawn before
        // the fixture is destroyed.
        platform::SetActiveDevice(nullptr);
        PayCenterCall::timezone.clear();
    }
    platform::FixedDevice device;
};

TEST_F(TimezoneTest, KnownAbbreviationIsMappedAndKept) {
    device.standardName = "CET";
    // The offset here goes unused, because a known abbreviation is answered from the map.
    device.displayName = "(UTC+01:00) Europe/Berlin";
    EXPECT_EQ(PayCenterCall::Timezone(), "Europe/Paris");
    device.standardName = "JST"; // kept: the device is not asked again
    EXPECT_EQ(PayCenterCall::Timezone(), "Europe/Paris");
    EXPECT_EQ(PayCenterCall::timezone, "Europe/Paris");
}

TEST_F(TimezoneTest, UnknownAbbreviationGivesTheOffsetEachTimeWithoutKeepingIt) {
    device.standardName = "XYZT";
    // With no map entry for the abbreviation, the answer is the text between the parentheses,
    // "UTC+08:00".
    device.displayName = "(UTC+08:00) Beijing";
    EXPECT_EQ(PayCenterCall::Timezone(), "UTC+08:00");
    EXPECT_EQ(PayCenterCall::timezone, "");
    device.displayName = "(UTC+09:00) Seoul";
    EXPECT_EQ(PayCenterCall::Timezone(), "UTC+09:00") << "worked out again on every call";
    // Without parentheses there is no offset to take, and the answer is empty rather than the
    // previous one.
    device.displayName = "no offset";
    EXPECT_EQ(PayCenterCall::Timezone(), "");
}

TEST(PayCenterCallTest, MapHoldsAllZones) {
    EXPECT_EQ(PayCenterCall::timezoneNames().size(), 48u);
    // at() throws for a missing abbreviation, which fails the test.
    EXPECT_EQ(PayCenterCall::timezoneNames().at("WIT"), "Asia/Jakarta");
    EXPECT_EQ(PayCenterCall::timezoneNames().at("IST"), "Asia/Calcutta");
}

} // namespace
