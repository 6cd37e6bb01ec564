// Checkouts in a real headless Chromium against the real sandbox: pay or cancel by clicking in
// the page, close before the end, a card checkout through its 3-D Secure page, markers in the
// wrong letter case, and the browser killed mid-checkout. Waits on the browser poll with a
// deadline and paced frames; nothing asserts a duration of real time.
#include <signal.h>

#include <chrono>
#include <thread>

#include "checkout/browser_deposit_fixture.h"
#include "deposit/card_form_seam.h"
#include "paycenter/pay_center_requests.h"

namespace {

// The PayPal checkout, opened as the player opens it, and the end of the page as the game sees it.
class CheckoutBrowserTest : public BrowserDepositTest {
protected:
    bool AtEnd() const { return View() && checkout->webViewParams.CheckChargeEnd(View()->Url()); }
    // Opens the PayPal checkout through the deposit screen and waits for its page.
    void OpenInBrowser(bool payCenter) {
        functions->isPayCenter = payCenter;
        deposit->Show(pack);
        ASSERT_TRUE(Tap("UI/DepositInfoUI/Channels/OnPaypal"));
        ASSERT_TRUE(RunUntil([this] { return checkout->hasParams && checkout->gameObject().ActiveSelf(); }));
        ASSERT_TRUE(Paced([this] { return PageFinished(checkout->webViewParams.url); }))
            << "the checkout page did not load";
    }
};

class PaidCheckoutTest : public CheckoutBrowserTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PaidCheckoutTest, PayInThePageIsSeenWithinASecondAndCreditedOnce) {
    OpenInBrowser(GetParam());
    Click("pay");
    ASSERT_TRUE(Paced([this] { return AtEnd() || checkout->CheckedURL(); })) << "Pay led nowhere";
    // The end check runs once a second of game time.
    const double seen = clock->GameTime();
    ASSERT_TRUE(Paced([this] { return checkout->CheckedURL(); }));
    EXPECT_LE(clock->GameTime() - seen, 1.1);
    Settle();
    EXPECT_EQ(Settlements(), 1);
    ASSERT_EQ(credited.size(), 1u);
    EXPECT_EQ(credited[0].id, pack.id);
    EXPECT_TRUE(failed.empty());
    EXPECT_FALSE(Shown("UI/DepositInfoUI")) << "a credit closes the deposit screen";
    EXPECT_FALSE(Shown("UI/WebViewCanvas"));
    ASSERT_TRUE(Paced([this] { return browser->Browsers() == 0; })) << "the browser is closed and reaped";
}

INSTANTIATE_TEST_SUITE_P(BackEnds, PaidCheckoutTest, ::testing::Bool(),
                         [](const auto& row) { return std::string(row.param ? "PayCenter" : "GameServer"); });

TEST_F(CheckoutBrowserTest, CancelInThePageFailsOnce) {
    OpenInBrowser(true);
    Click("cancel");
    Settle();
    EXPECT_EQ(Settlements(), 1);
    EXPECT_TRUE(credited.empty());
    EXPECT_EQ(failed.size(), 1u);
    EXPECT_EQ(Notice(), "Payment cancelled.");
}

TEST_F(CheckoutBrowserTest, ClosedBeforeTheEndIsCommittedWithNothingPaid) {
    OpenInBrowser(false);
    ASSERT_TRUE(Tap("UI/WebViewCanvas/MobilePlatform/Toolbar/Close"));
    Settle();
    EXPECT_EQ(Settlements(), 1);
    EXPECT_EQ(failed.size(), 1u);
    EXPECT_EQ(SandboxOrder()->state, OrderState::Paying);
}

TEST_F(CheckoutBrowserTest, MarkerInAnotherLetterCaseDoesNotEndTheCheckout) {
    OpenInBrowser(true);
    for (std::string& marker : checkout->webViewParams.sub_string)
        for (char& c : marker)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Click("pay");
    const std::string paid = checkout->webViewParams.url + "/paid";
    ASSERT_TRUE(Paced([&] { return View() && View()->Url() == paid && !View()->IsLoading(); }));
    const double at = clock->GameTime();
    ASSERT_TRUE(Paced([&] { return clock->GameTime() - at > 2.5; }));
    EXPECT_EQ(checkout->buyStatus, WebViewCanvas::BuyStatus::Open);
    EXPECT_EQ(Settlements(), 0);
    // Closing it still settles the order, which was paid.
    checkout->OnClose(true);
    Settle();
    EXPECT_EQ(credited.size(), 1u);
}

TEST_F(CheckoutBrowserTest, CardCheckoutPassesItsVerificationPageByTheInjectedScriptAlone) {
    functions->isPayCenter = false; // as shipped: the card order is still the payment centre's
    // What the card form does: launch the card charge, then open its page with its scripts.
    std::optional<NetWorkPayC::LaunchCreditCardResponse> launch;
    auto request = std::make_shared<NetWorkPayC::LaunchCreditCardRequest>([&launch](const std::string& text) {
        launch = NetWorkPayC::PayCenterResponse::ToObject<NetWorkPayC::LaunchCreditCardResponse>(text);
    });
    request->AddParam("app_order_id", std::string("2026-5-10-1778414400000-123456-1042"));
    request->AddParam("amount", NetWork::ParamValue(pack.amount));
    request->AddParam("callback_url", std::string("http://"));
    request->AddParam("currency", std::string("USD"));
    request->AddParam("country", std::string("US"));
    request->AddParam("card_number", std::string("4111111111111111"));
    request->AddParam("cvc", std::string("123"));
    request->AddParam("year", std::string("2030"));
    request->AddParam("month", std::string("12"));
    request->AddParam("first_name", std::string("Ada"));
    request->AddParam("last_name", std::string("Cook"));
    request->AddParam("email", std::string("ada@kitchen.example"));
    request->AddParam("white_list", std::string(""));
    request->Post();
    ASSERT_TRUE(RunUntil([&] { return launch.has_value(); }));
    ASSERT_FALSE(launch->IsFailed()) << launch->ToJson();
    ASSERT_EQ(launch->data.step, "webview");
    WebViewParams params;
    params.deposite_type = "credit_card";
    params.order_no = launch->data.order_no;
    params.order_id = launch->data.app_order_id;
    params.url = launch->data.url;
    params.sub_string = launch->data.monitor.sub_string;
    params.javascripts = launch->data.HelperToJavaScript().value_or(std::vector<NetWork::JavaScript>{});
    ASSERT_FALSE(params.javascripts.empty());
    Purchase bought = Purchase::Of(pack, OrderBackend::PayCenter, PayChannel::Card);
    bought.order_id = params.order_id;
    bought.order_no = params.order_no;
    params.purchase = purchases->Begin(bought);
    checkout->Show(pack, params);
    ASSERT_TRUE(Paced([&] { return PageFinished(params.url); }));
    Click("pay"); // the player's one click; the verification page is the script's
    Settle();
    EXPECT_EQ(credited.size(), 1u);
    EXPECT_TRUE(failed.empty());
    std::optional<Order> order = sandbox->Context().orders.Find(params.order_no);
    ASSERT_TRUE(order);
    EXPECT_TRUE(order->helperRan) << "the verification was passed by the injected script";
}

TEST_F(CheckoutBrowserTest, BrowserKilledMidCheckoutSettlesTheOrderOnce) {
    OpenInBrowser(true);
    // Paid, but the page has not got to its end address when the browser dies (a new page's
    // address is checked at once, so the payment is made at the centre here).
    PayOnThePage();
    ASSERT_EQ(checkout->buyStatus, WebViewCanvas::BuyStatus::Open);
    for (pid_t pid : browser->BrowserPids())
        if (pid > 0)
            ::kill(pid, SIGKILL);
    // Still no frame: the poll tells the checkout that its browser has gone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!checkout->CheckedURL() && std::chrono::steady_clock::now() < deadline) {
        browser->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(checkout->buyStatus, WebViewCanvas::BuyStatus::Sent)
        << "the browser's death closes the checkout";
    Settle();
    EXPECT_EQ(Settlements(), 1);
    EXPECT_EQ(credited.size(), 1u);
    EXPECT_EQ(SandboxOrder()->payStatus, 0) << "queried as a checkout closed before its end";
    EXPECT_TRUE(LoggedContaining(platform::LogLevel::Error, "went away"));
}

} // namespace
