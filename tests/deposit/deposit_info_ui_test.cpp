// The deposit screen through its buttons against the real sandbox: the price label, both back
// ends' order creation, the refusals, the order query of a completed launch and the support mail.
#include "deposit/deposit_fixture.h"
#include "foundation/server_time_tool.h"

#include <algorithm>

#include "platform/browser.h"

namespace {

using nlohmann::json;
// Drives the deposit screen from the button tap to the final outcome. A test picks the back end
// with isPayCenter, shows a pack, taps a control by its path and lets the requests run out. It
// then compares labels, the sandbox's order, the credited and failed lists and the log. Scenario
// rules and clock changes have to be in place before the tap, because the tap sends the request
// they act on. The two parameterised suites cover price texts and refused launches, while the
// single tests follow one purchase, notice or mail link.
const std::string kFailed = "<color=#00FFDFFF>Failed</color>";

// The name becomes part of the generated test name, so googletest needs it to be unique and made
// of letters and digits. The label is the exact text expected, currency mark included.
struct PriceCase {
    const char* name;
    double amount;
    std::string label;
};

class DepositPriceTest : public DepositTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(DepositPriceTest, LabelShowsTheRoundedPrice) {
    // The price has to be set before Show, which fills the labels from the pack it is given.
    pack.amount = GetParam().amount;
    deposit->Show(pack);
    EXPECT_TRUE(Shown("UI/DepositInfoUI/No_Main"));
    EXPECT_EQ(Label("UI/DepositInfoUI/No_Main/Info/Amount/Value"), GetParam().label);
    // The diamonds do not depend on the price: the count stays 120 in the rows whatever the
    // amount.
    EXPECT_EQ(Label("UI/DepositInfoUI/No_Main/Info/Diamonds/Value"), "120");
}

INSTANTIATE_TEST_SUITE_P(Prices, DepositPriceTest,
                         ::testing::Values(PriceCase{"Cents", 4.99, "$4.99"}, PriceCase{"Whole", 5, "$5"},
                                           PriceCase{"OneDecimal", 2.5, "$2.5"},
                                           PriceCase{"RoundedUpToTheCent", 1.231, "$1.24"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(DepositTest, CloseHidesAndANewPackReplacesTheOld) {
    deposit->Show(pack);
    NetWork::Commodity other = pack;
    other.amount = 9.99;
    // Shown a second time without closing first. The copy differs from the first pack in its
    // amount alone, so the price label tells which pack the screen holds.
    deposit->Show(other);
    EXPECT_EQ(Label("UI/DepositInfoUI/No_Main/Info/Amount/Value"), "$9.99");
    ASSERT_TRUE(Tap("UI/DepositInfoUI/No_Main/OnClose"));
    EXPECT_FALSE(Shown("UI/DepositInfoUI"));
    // Closing the screen before any order exists is not reported as a failed purchase.
    EXPECT_TRUE(failed.empty());
}

TEST_F(DepositTest, GameServerPaypalCreatesAnOrderAndOpensItsCheckout) {
    ASSERT_TRUE(OpenCheckout(false));
    std::optional<Order> order = SandboxOrder();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->server, "game");
    EXPECT_EQ(order->channel, "paypal");
    EXPECT_EQ(order->method, "") << "the PayPal method is empty";
    EXPECT_EQ(order->chargeId, pack.id);
    // Comparing with a list of one also proves that the page loaded nothing before or after the
    // checkout address.
    EXPECT_EQ(Page()->loaded, std::vector<std::string>{checkout->webViewParams.url});
    EXPECT_EQ(checkout->webViewParams.deposite_type, "paypal");
    // The game server leaves order_no empty and hands its order's key over as order_id in
    // chargeCreateResponse; the payment centre test below expects the key in order_no.
    EXPECT_EQ(checkout->webViewParams.order_no, "");
    EXPECT_FALSE(checkout->webViewParams.sub_string.empty());
    // The response is reached through the class, not through this screen. Matching its order_id
    // with this test's order key shows that it belongs to this purchase.
    ASSERT_TRUE(DepositInfoUI::chargeCreateResponse);
    EXPECT_EQ(DepositInfoUI::chargeCreateResponse->data.order_id, OrderKey());
    EXPECT_TRUE(Shown("UI/WebViewCanvas"));
    EXPECT_GT(checkout->gameObject().GetSiblingIndex(), deposit->gameObject().GetSiblingIndex())
        << "the checkout lies over the deposit screen";
}

TEST_F(DepositTest, PaymentCentrePaypalLaunchesWithTheChargeData) {
    ASSERT_TRUE(OpenCheckout(true));
    std::optional<Order> order = SandboxOrder();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->server, "paycenter");
    EXPECT_DOUBLE_EQ(order->amount, 4.99);
    EXPECT_EQ(order->currency, "USD");
    // date (three parts), milliseconds, random digits, the player: five hyphens, the player last.
    EXPECT_EQ(std::count(order->appOrderId.begin(), order->appOrderId.end(), '-'), 5) << order->appOrderId;
    EXPECT_EQ(order->appOrderId.substr(order->appOrderId.rfind('-') + 1), "1042");
    // Two numbers travel together: order_no is the key the sandbox keeps the order under, and
    // order_id is the appOrderId that ends in the player's number. Swapping them would fail both
    // lines.
    EXPECT_EQ(checkout->webViewParams.order_no, order->key);
    EXPECT_EQ(checkout->webViewParams.order_id, order->appOrderId);
    EXPECT_EQ(checkout->webViewParams.currency, "USD");
    EXPECT_TRUE(
        LoggedContaining(platform::LogLevel::Plain, "LaunchPaypalCharge_PayC.order_no => " + order->key));
}

// The rule is handed to the sandbox: its path picks the request and its other keys shape the
// answer. payCenter has to agree with that path, or the launch goes to the other back end and
// never meets the rule.
struct RefusalCase {
    const char* name;
    bool payCenter;
    json rule;
    bool notice;       // "Failed" shown
    std::string error; // a line the error log holds ("" for none)
};

class DepositRefusalTest : public DepositTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DepositRefusalTest, NoCheckoutOpensAndTheScreenStays) {
    Scenario(GetParam().rule);
    functions->isPayCenter = GetParam().payCenter;
    deposit->Show(pack);
    ASSERT_TRUE(Tap("UI/DepositInfoUI/Channels/OnPaypal"));
    // The answer comes back after the tap. Without this run, the checks that nothing opened would
    // pass before the refusal had arrived.
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(views.made.size(), 0u) << "no web view";
    EXPECT_EQ(Notice(), GetParam().notice ? kFailed : "");
    EXPECT_TRUE(Shown("UI/DepositInfoUI"));
    EXPECT_TRUE(failed.empty()) << "no failure report without an order";
    EXPECT_TRUE(credited.empty());
    // An empty error means that the log is not examined, not that it must be empty.
    if (!GetParam().error.empty()) {
        EXPECT_TRUE(LoggedContaining(platform::LogLevel::Error, GetParam().error));
    }
}

// The first two rows refuse at the game server's order creation, the last two at the payment
// centre's launch. wait_form is different from the HTTP 500 row: the centre answers, but with a
// step the game does not know, so it is logged without a notice.
INSTANTIATE_TEST_SUITE_P(
    Cases, DepositRefusalTest,
    ::testing::Values(
        RefusalCase{"OrderInRisk", false, {{"path", "/api/charge/create/"}, {"risk_seconds", 600}}, true, ""},
        RefusalCase{"CreationRefused", false, {{"path", "/api/charge/create/"}, {"code", 1000}}, true, ""},
        RefusalCase{
            "LaunchRefused", true, {{"path", "/api/v1/payments/paypal"}, {"http_status", 500}}, true, ""},
        RefusalCase{"UnknownStep",
                    true,
                    {{"path", "/api/v1/payments/paypal"}, {"step", "wait_form"}},
                    false,
                    "payc_response.data.step = wait_form"}),
    [](const auto& row) { return std::string(row.param.name); });

// A device clock an hour ahead, before the game has heard the servers' time: both back ends refuse
// the order for its time stamp; the player is told the clock is off, and the servers' time is
// asked for again.
TEST_F(DepositTest, ALaunchRefusedForItsTimestampSaysTheClockIsOff) {
    int asked = 0;
    purchases->onClockOff.Subscribe(this, [&asked] { ++asked; });
    for (const bool payCenter : {false, true}) {
        // Set again for each back end, so the second one also starts 3600 seconds ahead, whatever
        // the first refusal did to the time.
        ServerTimeTool::Set(clock->UnixTime() + 3600);
        functions->isPayCenter = payCenter;
        deposit->Show(pack);
        ASSERT_TRUE(Tap("UI/DepositInfoUI/Channels/OnPaypal"));
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_EQ(Notice(),
                  "<color=#00FFDFFF>Failed</color>: the device's clock is off. Try again in a moment.")
            << (payCenter ? "payment centre" : "game server");
        EXPECT_EQ(views.made.size(), 0u);
        // The count runs on across the loop: 1 after the game server, 2 after the payment centre,
        // so each refusal asks exactly once.
        EXPECT_EQ(asked, payCenter ? 2 : 1);
    }
    // The text is Chinese for "signature error". Both rounds have run by now, so the check covers
    // both back ends.
    EXPECT_FALSE(LoggedContaining(platform::LogLevel::Error, "签名错误")) << "not called a signature fault";
    EXPECT_TRUE(LoggedContaining(platform::LogLevel::Error, "the device clock is off"));
    // The time is set through the class and not on a fixture object, so it is put back for the
    // tests that follow.
    ServerTimeTool::Set(clock->UnixTime());
}

TEST_F(DepositTest, CompletedLaunchIsQueriedAndCreditedWithoutAWebView) {
    // The step "complete" leaves no page to visit, so the game goes straight on to asking for the
    // order's result.
    Scenario({{"path", "/api/v1/payments/paypal"}, {"step", "complete"}});
    functions->isPayCenter = true;
    deposit->Show(pack);
    ASSERT_TRUE(Tap("UI/DepositInfoUI/Channels/OnPaypal"));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(views.made.size(), 0u);
    ASSERT_EQ(credited.size(), 1u);
    EXPECT_EQ(credited[0].RewardDiamond(), 120);
    EXPECT_FALSE(Shown("UI/DepositInfoUI")) << "a paid order hides the screen";
    EXPECT_TRUE(failed.empty());
    EXPECT_TRUE(Stored().Open().empty());
}

TEST_F(DepositTest, CompletedLaunchThatNeverGetsPaidIsGivenUpOnceWithItsNumber) {
    // The launch reports "complete" while "unpaid" keeps the order from being confirmed, so the
    // queries go on until the game gives up.
    Scenario({{"path", "/api/v1/payments/paypal"}, {"step", "complete"}, {"unpaid", true}});
    functions->isPayCenter = true;
    functions->serverEmail = "help@kitchen-tower.test";
    deposit->Show(pack);
    ASSERT_TRUE(Tap("UI/DepositInfoUI/Channels/OnPaypal"));
    // Stops after the first query, while the purchase is still pending. The empty test comes first
    // because All()[0] needs an entry.
    ASSERT_TRUE(RunUntil([this] { return !purchases->All().empty() && purchases->All()[0].tries > 0; }));
    EXPECT_EQ(Notice(), "Payment pending: the game keeps asking for its result.");
    EXPECT_TRUE(Stored().Open().size() == 1u) << "kept while the centre says it is being paid";
    // 4 * 3600 is 14400 seconds, time enough for the purchase to use up its kGiveUpAfter tries.
    ASSERT_TRUE(Settled(4 * 3600));
    const Purchase bought = purchases->All()[0];
    EXPECT_EQ(bought.state, PurchaseState::GivenUp);
    EXPECT_EQ(bought.tries, Purchases::kGiveUpAfter);
    EXPECT_TRUE(credited.empty());
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].id, pack.id);
    EXPECT_TRUE(Shown("UI/PurchaseNotice/Panel"));
    EXPECT_EQ(Label("UI/PurchaseNotice/Panel/Text"),
              "Your payment for order " + bought.order_no +
                  " could not be confirmed.\nIf you were charged, write to help@kitchen-tower.test with this "
                  "order number.");
    EXPECT_TRUE(Stored().Open().empty());
    // Created before the Contact tap so that its opened list receives the link.
    platform::RecordingBrowser browser;
    Seconds(0.5); // the panel has opened
    ASSERT_TRUE(Tap("UI/PurchaseNotice/Panel/Contact"));
    ASSERT_EQ(browser.opened.size(), 1u);
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with".
    EXPECT_EQ(browser.opened[0].rfind("mailto:help@kitchen-tower.test", 0), 0u);
    ASSERT_TRUE(Tap("UI/PurchaseNotice/Panel/OK"));
    Seconds(1);
    EXPECT_FALSE(Shown("UI/PurchaseNotice"));
    // Told once: nothing brings it back.
    Seconds(60);
    EXPECT_FALSE(Shown("UI/PurchaseNotice"));
}

// The warning is checked straight after the tap, with no run in between: this channel answers at
// once and leaves the screen open.
TEST_F(DepositTest, CardChannelWithoutTheCardFormOnlyLogs) {
    deposit->Show(pack);
    ASSERT_TRUE(Tap("UI/DepositInfoUI/Channels/OnCredit"));
    EXPECT_TRUE(Shown("UI/DepositInfoUI"));
    EXPECT_TRUE(LoggedContaining(platform::LogLevel::Warning, "card form not available"));
}

TEST_F(DepositTest, SupportMailOpensAnEncodedMailtoLink) {
    platform::RecordingBrowser browser;
    // Blanks, # and & are chosen because they would damage a mailto link if left as they are: #
    // begins a fragment and & begins the next field.
    device.operatingSystem = "Linux 6.1 #1 SMP & more";
    deposit->Show(pack);
    ASSERT_TRUE(Tap("UI/DepositInfoUI/No_Main/Contact/Button"));
    ASSERT_EQ(browser.opened.size(), 1u);
    const std::string& link = browser.opened[0];
    EXPECT_EQ(link.rfind("mailto:" + functions->serverEmail + "?subject=Contact%20us&body=", 0), 0u) << link;
    // %3A is a colon, %0A a line break, %20 a blank, %23 the # and %26 the &, so "#1 SMP & more"
    // becomes %231%20SMP%20%26%20more. Searching for a part leaves the wording after "Please tell
    // us" free to change.
    EXPECT_NE(
        link.find("ID%3A1042%0AVersion%3A1.0.0%0AModel%3ATest%20Bench%0ALinux%206.1%20%231%20SMP%20%26%20more"
                  "%0A------------------------------%0APlease%20tell%20us"),
        std::string::npos)
        << link;
    EXPECT_TRUE(Shown("UI/DepositInfoUI")) << "the screen stays";
}

} // namespace
