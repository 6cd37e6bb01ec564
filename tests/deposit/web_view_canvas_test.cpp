// The checkout screen with the scripted web view against the real sandbox: the once-a-second end
// check, the single hand-over to the purchase model (buyStatus), closing in every way, the
// browser failing, the page scripts, and which screens a success closes.
#include "deposit/deposit_fixture.h"

namespace {

// Searching backwards from position 0 can match at index 0 alone, so this tests the start of the
// text without scanning the rest. An empty head matches any text.
bool StartsWith(const std::string& text, const std::string& head) {
    return text.rfind(head, 0) == 0;
}

// The parameter picks the back end: true is the payment centre, false the game server. Each TEST_P
// below therefore runs twice, and where the two answer differently the test branches on
// PayCenter().
class CheckoutTest : public DepositTest, public ::testing::WithParamInterface<bool> {
protected:
    bool PayCenter() const { return GetParam(); }
};

// The returned word becomes part of the test's name, so it must be unique per value and hold only
// letters, digits or underscores.
std::string BackEndName(const ::testing::TestParamInfo<bool>& row) {
    return row.param ? "PayCenter" : "GameServer";
}

TEST_P(CheckoutTest, PaidPageEndsWithinASecondAndCreditsOnce) {
    // Taken before the checkout opens, so the later checks compare a difference: with 500 diamonds
    // at the start, 620 must be both in memory and in the store.
    const int before = data->database.diamond;
    ASSERT_TRUE(OpenCheckout(PayCenter()));
    PayOnThePage();
    Page()->PlayStarted(checkout->webViewParams.url + "/paid");
    Page()->PlayFinished(checkout->webViewParams.url + "/paid");
    // 1.1 seconds leaves room for one full period of the check plus a few frames, but not for a
    // second period.
    ASSERT_TRUE(RunUntil([this] { return checkout->CheckedURL(); }, 1.1))
        << "the end check runs once a second";
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Settlements(), 1);
    EXPECT_EQ(checkout->buyStatus, WebViewCanvas::BuyStatus::Settled);
    ASSERT_EQ(credited.size(), 1u);
    EXPECT_EQ(credited[0].id, pack.id);
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(data->database.diamond, before + 120);
    EXPECT_EQ(StoredDiamonds(), before + 120) << "credited only once it is in the store";
    EXPECT_EQ(Notice(), "Received <color=#00FFDFFF>120</color> diamonds");
    EXPECT_FALSE(Shown("UI/WebViewCanvas"));
    EXPECT_TRUE(views.LiveViews().empty()) << "the view is gone";
    EXPECT_FALSE(Shown("UI/DepositInfoUI")) << "a credit closes the deposit screen";
    // The two back ends keep different traces of the settlement: the payment centre the pay status
    // it was queried with, the game server the end address it was sent.
    if (PayCenter()) {
        EXPECT_EQ(SandboxOrder()->payStatus, 1) << "the end check queries with pay status 1";
    } else {
        EXPECT_EQ(SandboxOrder()->endUrl, checkout->webViewParams.url + "/paid")
            << "committed with its end address";
    }
    // The prefix keeps the orders of the two back ends apart in the ledger, even if both gave out
    // the same order number.
    const std::string key = (PayCenter() ? "payc:" : "bs:") + OrderKey();
    EXPECT_EQ(checkout->webViewParams.purchase, key);
    EXPECT_TRUE(Stored().Open().empty());
    EXPECT_TRUE(Stored().IsCredited(key));

    // Closing afterwards, seeing the end again, asking again or the order coming in again sends
    // and credits nothing more.
    checkout->OnClose(true);
    checkout->CheckChargeEnd(checkout->webViewParams.url + "/paid");
    // These two calls go to the purchase model directly, past the checkout's buyStatus. What must
    // stop a second credit here is the key already being marked as credited.
    purchases->Settle(key);
    purchases->Begin(*Bought());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Settlements(), 1);
    EXPECT_EQ(credited.size(), 1u);
    EXPECT_EQ(StoredDiamonds(), before + 120);
}

TEST_P(CheckoutTest, CancelledPageIsReportedOnceWithTheReason) {
    ASSERT_TRUE(OpenCheckout(PayCenter()));
    // The order must be cancelled at the back end before the page ends, because the outcome comes
    // from the answer to the settlement and not from the page's address.
    ASSERT_TRUE(sandbox->Context().orders.ForceState(OrderKey(), OrderState::PayCancel,
                                                     static_cast<std::int64_t>(kClientStart)));
    EndPage("/cancelled");
    EXPECT_EQ(Settlements(), 1);
    EXPECT_TRUE(credited.empty());
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(Bought()->state, PurchaseState::Cancelled);
    // The game server gives its reason; the payment centre's query gives none.
    EXPECT_EQ(Notice(), PayCenter() ? "Payment cancelled." : "Payment cancelled: the payment was cancelled.");
    EXPECT_FALSE(Shown("UI/WebViewCanvas"));
    EXPECT_TRUE(Stored().Open().empty()) << "an order answered unpaid is dropped";
}

TEST_P(CheckoutTest, MarkerInOtherLetterCaseDoesNotEndIt) {
    ASSERT_TRUE(OpenCheckout(PayCenter()));
    std::string shouting = checkout->webViewParams.url + "/PAID";
    Page()->PlayFinished(shouting);
    // Three seconds give the once-a-second check several chances to see the address, so a status
    // still Open means that it did not match, not that no check has run yet.
    Seconds(3);
    EXPECT_EQ(checkout->buyStatus, WebViewCanvas::BuyStatus::Open);
    EXPECT_EQ(Settlements(), 0);
    EXPECT_TRUE(Shown("UI/WebViewCanvas"));
}

TEST_P(CheckoutTest, ClosedBeforeTheEndIsStillSettledWithPayStatusZero) {
    ASSERT_TRUE(OpenCheckout(PayCenter()));
    // No end address has been seen at this point, so the payment centre is queried with pay status
    // 0, where a seen end gives 1.
    ASSERT_TRUE(Tap("UI/WebViewCanvas/MobilePlatform/Toolbar/Close"));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Settlements(), 1);
    if (PayCenter()) {
        EXPECT_EQ(SandboxOrder()->payStatus, 0);
    }
    EXPECT_EQ(failed.size(), 1u) << "an untouched order is not paid";
    EXPECT_EQ(Bought()->state, PurchaseState::Cancelled);
    EXPECT_EQ(Notice(), PayCenter() ? "Payment cancelled: no payment was made."
                                    : "Payment cancelled: the order has not been paid.");
    EXPECT_EQ(views.LiveViews().size(), 0u) << "the view was destroyed";
    // Destroying and freeing are two steps: the view leaves the live list first, and its entry in
    // made stays but reads null once the object is gone, for which two frames are allowed.
    Frames(2);
    EXPECT_EQ(views.made.back(), nullptr) << "and freed";
}

// The page never reaches an end address here, so the credit can come only from what the back end
// says about the order.
TEST_P(CheckoutTest, PlayerClosingTheWindowAfterPayingStillCredits) {
    ASSERT_TRUE(OpenCheckout(PayCenter()));
    PayOnThePage();
    Page()->PlayClose(); // before the end page was seen
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Settlements(), 1);
    EXPECT_EQ(credited.size(), 1u);
    EXPECT_TRUE(failed.empty());
}

TEST_P(CheckoutTest, BrowserDyingMidCheckoutSettlesTheOrderOnce) {
    ASSERT_TRUE(OpenCheckout(PayCenter()));
    PayOnThePage();
    Page()->PlayCrash("the browser process ended (signal 9)");
    ASSERT_TRUE(Settled());
    // The extra time lets the once-a-second check run again after the crash, which would show up
    // as a second settlement if the hand-over were not guarded.
    Seconds(2);
    EXPECT_EQ(Settlements(), 1);
    EXPECT_EQ(credited.size(), 1u);
    EXPECT_TRUE(LoggedContaining(platform::LogLevel::Error, "the browser process ended (signal 9)"));
}

TEST_P(CheckoutTest, NoBrowserShowsFailedAndStillSettlesTheOrder) {
    platform::GetServices().webViews = nullptr;
    ASSERT_TRUE(OpenCheckoutWithoutBrowser(PayCenter()));
    EXPECT_EQ(Settlements(), 1);
    // Only the start is compared, because the reason after it differs between the two back ends.
    EXPECT_TRUE(StartsWith(Notice(), "Payment cancelled")) << Notice();
    EXPECT_TRUE(LoggedContaining(platform::LogLevel::Error, "chromium"));
    EXPECT_FALSE(Shown("UI/WebViewCanvas"));
    EXPECT_EQ(failed.size(), 1u);
}

TEST_P(CheckoutTest, EmptyMarkerListNeverEndsByItself) {
    ASSERT_TRUE(OpenCheckout(PayCenter()));
    // The list is emptied after opening, which works because the end check reads the markers from
    // webViewParams when it runs, not from a copy made at the start.
    checkout->webViewParams.sub_string.clear();
    Page()->PlayFinished(checkout->webViewParams.url + "/paid");
    Seconds(3);
    EXPECT_EQ(Settlements(), 0);
    checkout->OnClose(true);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Settlements(), 1) << "only closing settles it";
}

INSTANTIATE_TEST_SUITE_P(BackEnds, CheckoutTest, ::testing::Bool(), BackEndName);

TEST_F(DepositTest, BuyStatusGuardsEveryWayOfEndingACheckout) {
    ASSERT_TRUE(OpenCheckout(false));
    PayOnThePage();
    // The end check, the developer Commit and both closes in one frame: one commit.
    checkout->CheckChargeEnd(checkout->webViewParams.url + "/paid");
    checkout->OnCommit();
    checkout->OnClose(true);
    checkout->OnClose(false);
    // No frame has run since the first call, so the answer cannot be in yet. The first call moved
    // the status from Open to Sent, and the other three found it no longer Open.
    EXPECT_EQ(checkout->buyStatus, WebViewCanvas::BuyStatus::Sent);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Settlements(), 1);
    EXPECT_EQ(checkout->buyStatus, WebViewCanvas::BuyStatus::Settled);
}

TEST_F(DepositTest, PageScriptIsInjectedOnItsPageOnly) {
    ASSERT_TRUE(OpenCheckout(true));
    WebViewParams params = checkout->webViewParams;
    // The key is the piece of address that a page must contain to get the script, and the script
    // itself is handed over in Base64.
    params.javascripts = {{"/3ds", HelperFuncs::StringToBase64String("function all(){}")}};
    checkout->Show(pack, params);
    platform::ScriptedWebView* page = Page();
    page->PlayFinished(params.url);
    Frames(2);
    EXPECT_EQ(std::count_if(page->calls.begin(), page->calls.end(),
                            [](const std::string& c) { return c.rfind("add ", 0) == 0; }),
              0)
        << "a page that matches no script gets none";
    // The evaluation fails once: all() is then called at once.
    page->scriptAnswers.push_back({"", "0", ""});
    // Answers are used up in order: the first goes to adding the script, this one to the
    // setTimeout evaluation. Its error is what brings on the direct all() call, giving the three
    // entries expected below.
    page->scriptAnswers.push_back({"", "-1", "all is not defined"});
    page->PlayFinished(params.url + "/3ds");
    Frames(3);
    std::vector<std::string> scripts;
    for (const std::string& c : page->calls)
        if (c.rfind("add ", 0) == 0 || c.rfind("eval ", 0) == 0)
            scripts.push_back(c);
    EXPECT_EQ(scripts, (std::vector<std::string>{"add function all(){}", "eval setTimeout(all,1000);",
                                                 "eval all();"}));
    for (const auto& [level, line] : Logged())
        EXPECT_EQ(line.find("function all"), std::string::npos) << "a script is never logged: " << line;
}

TEST_P(CheckoutTest, ANewPagesAddressIsCheckedAtOnceAndAnAddressChangedInsideAPageWithinASecond) {
    ASSERT_TRUE(OpenCheckout(PayCenter()));
    PayOnThePage();
    EXPECT_FALSE(checkout->CheckedURL());
    Page()->PlayStarted(checkout->webViewParams.url + "/paid");
    EXPECT_TRUE(checkout->CheckedURL()) << "no frame had to run";
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Settlements(), 1);

    // The page moves to its end inside itself (no new page): the once-a-second check sees it.
    ASSERT_TRUE(OpenCheckout(PayCenter()));
    PayOnThePage();
    // Setting the address directly raises no page event, unlike PlayStarted, so the periodic check
    // is the only thing left that can notice the change.
    Page()->url = checkout->webViewParams.url + "#paid-done";
    checkout->webViewParams.sub_string = {"#paid-done"};
    EXPECT_FALSE(checkout->CheckedURL());
    EXPECT_TRUE(RunUntil([this] { return checkout->CheckedURL(); }, 1.1));
}

TEST_F(DepositTest, LoadTimesAreKeptPerAddress) {
    ASSERT_TRUE(OpenCheckout(false));
    const std::string url = checkout->webViewParams.url;
    Page()->PlayStarted(url);
    Seconds(0.5);
    Page()->PlayFinished(url);
    ASSERT_EQ(checkout->loadUrlTimes.size(), 1u);
    EXPECT_NEAR(checkout->loadUrlTimes[0].end, 0.5, 0.05);
    // Only the text from the fifth character on is compared: an underscore and the full address.
    EXPECT_EQ(checkout->loadUrlTimes[0].ToString().substr(4), "_" + url);
    checkout->OnClose(true);
    ASSERT_TRUE(RunUntilIdle());
    // The totals are read after closing, when the single 0.5 second load has been added up.
    EXPECT_EQ(checkout->allUrlLoadCount, 1);
    EXPECT_NEAR(checkout->allUrlLoadTime, 0.5, 0.05);
}

TEST_F(DepositTest, PageAddressesAreLoggedWithoutTheirQuery) {
    ASSERT_TRUE(OpenCheckout(false));
    Page()->PlayStarted(checkout->webViewParams.url + "?token=s3cr3t");
    // Markers no port or order number can contain by chance.
    Page()->PlayFinished(checkout->webViewParams.url + "#card=x4111x");
    for (const auto& [level, line] : Logged()) {
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
        EXPECT_EQ(line.find("x4111x"), std::string::npos) << line;
    }
    // This keeps the test from passing on an empty log: the address itself must still be written,
    // cut off before the fragment.
    EXPECT_TRUE(
        LoggedContaining(platform::LogLevel::Plain, "OnPageFinished: 200 " + checkout->webViewParams.url));
}

TEST_F(DepositTest, DeveloperPanelOpensTheBrowserAndCommitsByHand) {
    platform::RecordingBrowser browser;
    // The flag is static and so shared by all checkouts. It matters while the checkout opens, and
    // the panel stays up after it is set back below.
    WebViewCanvas::developerPanel = true;
    ASSERT_TRUE(OpenCheckoutWithoutBrowser(false, /*settled=*/false));
    WebViewCanvas::developerPanel = false;
    EXPECT_EQ(browser.opened, std::vector<std::string>{checkout->webViewParams.url});
    EXPECT_EQ(views.made.size(), 0u) << "no web view is made";
    EXPECT_TRUE(Shown("UI/WebViewCanvas/Editor"));
    EXPECT_FALSE(Shown("UI/WebViewCanvas/MobilePlatform"));
    PayOnThePage();
    platform::GameObject* endUrl = engine->Find("UI/WebViewCanvas/Editor/end_url");
    ASSERT_TRUE(endUrl);
    // The typed address differs from the page's own, so finding it on the order at the end proves
    // that Commit sent the field's text.
    endUrl->GetComponent<platform::InputField>()->SetText("http://127.0.0.1/hand/paid");
    ASSERT_TRUE(Tap("UI/WebViewCanvas/Editor/Commit"));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Settlements(), 1);
    EXPECT_EQ(credited.size(), 1u);
    EXPECT_EQ(SandboxOrder()->endUrl, "http://127.0.0.1/hand/paid");
}

} // namespace

namespace {

TEST_F(DepositTest, DeveloperToolbarIsHiddenForPlayersAndLoadsAndGoesBack) {
    // ActiveSelf reads the object's own flag whatever its parents are, so the toolbar can be
    // checked before the checkout screen is shown.
    EXPECT_FALSE(engine->Find("UI/WebViewCanvas/MobilePlatform/Toolbar/InputField")->ActiveSelf());
    EXPECT_FALSE(engine->Find("UI/WebViewCanvas/MobilePlatform/Toolbar/Go")->ActiveSelf());
    EXPECT_TRUE(engine->Find("UI/WebViewCanvas/MobilePlatform/Toolbar/Close")->ActiveSelf());
    ASSERT_TRUE(OpenCheckout(false));
    // Turns on the developer tools, without which the address field and Go stay hidden and could
    // not be used.
    checkout->SetDevp();
    ASSERT_TRUE(Tap("UI/WebViewCanvas/MobilePlatform/Toolbar/Back"));
    checkout->inputField->SetText("http://127.0.0.1/elsewhere");
    ASSERT_TRUE(Tap("UI/WebViewCanvas/MobilePlatform/Toolbar/Go"));
    EXPECT_EQ(Page()->calls.back(), "load http://127.0.0.1/elsewhere");
    // The load came after it, so "back" is looked for anywhere in the calls rather than at their
    // end.
    EXPECT_NE(std::find(Page()->calls.begin(), Page()->calls.end(), "back"), Page()->calls.end());
}

} // namespace
