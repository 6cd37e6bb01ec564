// A checkout whose page runs outside the game (another site's page in a tab of its own), so the
// game may never see the page's end: the order is looked at when the player comes back to the
// game and on a timer, through the real screens and the real purchase model against the real
// sandbox, on both back ends. A look that finds the order unpaid ends nothing and counts nothing,
// however long the player takes; a paid order is credited once, whichever of a look, the timer,
// the page's end or the closed tab finds it paid first.
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "deposit/deposit_fixture.h"

namespace {

constexpr const char* kNote = "UI/WebViewCanvas/MobilePlatform/WebView/Text";

class OutsideCheckoutTest : public DepositTest {
protected:
    void SetUp() override {
        DepositTest::SetUp();
        views.followPages = false;
    }
    bool Open(bool payCenter) {
        if (!OpenCheckout(payCenter))
            return false;
        key = checkout->webViewParams.purchase;
        return Bought() && Bought()->state == PurchaseState::AwaitingReturn;
    }
    // Calls about the order that went to its back end: looks and settlements.
    int Calls() {
        int n = 0;
        for (const auto& [level, line] : Logged())
            if (line.find("Purchases: looking at order " + key) != std::string::npos ||
                line.find("Purchases: asking the") != std::string::npos)
                ++n;
        return n;
    }
    // The order is open and waits for the player, with nothing counted toward ending it.
    void StillOpen(const std::string& when) {
        ASSERT_NE(Bought(), nullptr) << when;
        EXPECT_EQ(Bought()->state, PurchaseState::AwaitingReturn) << when;
        EXPECT_EQ(Bought()->tries, 0) << when;
        EXPECT_EQ(Bought()->failedCalls, 0) << when;
        EXPECT_TRUE(Shown("UI/WebViewCanvas")) << when;
        EXPECT_EQ(Notice(), "") << when;
        EXPECT_TRUE(credited.empty() && failed.empty()) << when;
        EXPECT_EQ(Stored().Open().size(), 1u) << when;
    }
    // Paid once: the store holds the diamonds and the credited mark, the checkout and its page
    // are gone, and nothing later credits it again.
    void CreditedOnce(int before) {
        ASSERT_TRUE(Settled());
        ASSERT_NE(Bought(), nullptr);
        EXPECT_EQ(Bought()->state, PurchaseState::Credited);
        EXPECT_EQ(credited.size(), 1u);
        EXPECT_EQ(StoredDiamonds(), before + 120);
        EXPECT_TRUE(Stored().IsCredited(key));
        EXPECT_TRUE(Stored().Open().empty());
        EXPECT_EQ(Notice(), "Received <color=#00FFDFFF>120</color> diamonds");
        EXPECT_FALSE(Shown("UI/WebViewCanvas"));
        EXPECT_TRUE(views.LiveViews().empty()) << "the checkout's page is closed";
        purchases->Look(key, "WebViewCanvas");
        purchases->Settle(key);
        purchases->Begin(*Bought());
        Seconds(Purchases::kLongestLookPause + 1); // the timer included
        ASSERT_TRUE(Settled());
        EXPECT_EQ(credited.size(), 1u);
        EXPECT_EQ(StoredDiamonds(), before + 120);
    }
    std::string key;
};

class OnBothBackEnds : public OutsideCheckoutTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OnBothBackEnds, TenMinutesUnpaidStayOpenOnLooksThatSlowDownThenALookCreditsThePaymentOnce) {
    const int before = StoredDiamonds();
    ASSERT_TRUE(Open(GetParam()));
    EXPECT_NE(Label(kNote).find("outside the game"), std::string::npos) << Label(kNote);
    // Ten minutes in which the player does not pay and does not come back: the timer looks.
    std::vector<double> looked;
    const double start = clock->RealtimeSinceStartup();
    auto since = [&] { return clock->RealtimeSinceStartup() - start; };
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Calls() > static_cast<int>(looked.size()))
                looked.push_back(since());
            return since() >= 600;
        },
        700, 30));
    ASSERT_NO_FATAL_FAILURE(StillOpen("after ten minutes unpaid"));
    ASSERT_GE(looked.size(), 4u);
    EXPECT_NEAR(looked[0], Purchases::kFirstLookPause, 0.5);
    for (std::size_t i = 1; i < looked.size(); ++i) {
        const double pause = looked[i] - looked[i - 1];
        const double previous = i == 1 ? looked[0] : looked[i - 1] - looked[i - 2];
        EXPECT_GE(pause, previous - 0.5) << "look " << i << " came sooner than the one before";
        EXPECT_LE(pause, Purchases::kLongestLookPause + 0.5) << "look " << i;
    }
    EXPECT_NEAR(looked.back() - looked[looked.size() - 2], Purchases::kLongestLookPause, 0.5)
        << "the pace settles at the longest pause";
    EXPECT_LE(looked.size(), 600 / Purchases::kLongestLookPause + 6) << "the back end is not hammered";

    // Paid at last, the player still away: the next look finds it.
    PayOnThePage();
    ASSERT_TRUE(RunUntil([this] { return Bought()->state != PurchaseState::AwaitingReturn; },
                         Purchases::kLongestLookPause + 5));
    ASSERT_NO_FATAL_FAILURE(CreditedOnce(before));
    EXPECT_FALSE(Shown("UI/DepositInfoUI")) << "a credit closes the deposit screen";
}

TEST_P(OnBothBackEnds, BackBeforePayingShowsTheCheckAndStaysOpenBackAfterCancellingEndsTheCheckout) {
    ASSERT_TRUE(Open(GetParam()));
    for (int back = 1; back <= 5; ++back) {
        const std::string when = "return " + std::to_string(back);
        Page()->PlayBack();
        EXPECT_EQ(Label(kNote), "Checking your payment…") << when;
        EXPECT_TRUE(overlay->HasOpenedUI()) << when << ": the look holds the screen while it is out";
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_FALSE(overlay->HasOpenedUI()) << when;
        EXPECT_NE(Label(kNote).find("not confirmed yet"), std::string::npos) << when << ": " << Label(kNote);
        ASSERT_NO_FATAL_FAILURE(StillOpen(when));
    }
    EXPECT_EQ(Calls(), 5) << "one look per return";

    ASSERT_TRUE(sandbox->Context().orders.ForceState(OrderKey(), OrderState::PayCancel,
                                                     static_cast<std::int64_t>(kClientStart)));
    Page()->PlayBack();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Bought()->state, PurchaseState::Cancelled);
    EXPECT_EQ(Notice().rfind("Payment cancelled", 0), 0u) << Notice();
    EXPECT_EQ(failed.size(), 1u);
    EXPECT_TRUE(credited.empty());
    EXPECT_FALSE(Shown("UI/WebViewCanvas"));
    EXPECT_TRUE(views.LiveViews().empty());
    EXPECT_TRUE(Stored().Open().empty());
}

TEST_P(OnBothBackEnds, LooksThatDoNotGetThroughCountNothingAndTheClosedTabStillSettlesThePayment) {
    const int before = StoredDiamonds();
    ASSERT_TRUE(Open(GetParam()));
    const char* path = GetParam() ? "/api/v1/client/orders/query" : "/api/charge/webview/commit";
    Scenario({{"path", path}, {"http_status", 500}, {"times", 0}});
    Page()->PlayBack();
    ASSERT_TRUE(RunUntil([this] { return Calls() >= 4; }, 300, 30));
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_NO_FATAL_FAILURE(StillOpen("with the back end failing"));
    DeleteRules();
    PayOnThePage();
    Page()->PlayClose();
    ASSERT_NO_FATAL_FAILURE(CreditedOnce(before));
}

TEST_P(OnBothBackEnds, ATabClosedWhileALookIsOutIsSettledAfterIt) {
    ASSERT_TRUE(Open(GetParam()));
    Page()->PlayBack();
    Page()->PlayClose(); // unpaid: the look finds nothing, the closed checkout ends the order
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Bought()->state, PurchaseState::Cancelled);
    EXPECT_EQ(failed.size(), 1u);
    EXPECT_TRUE(credited.empty());
    EXPECT_TRUE(Stored().Open().empty());
    EXPECT_EQ(Notice().rfind("Payment cancelled", 0), 0u) << Notice();
}

INSTANTIATE_TEST_SUITE_P(Backends, OnBothBackEnds, ::testing::Bool(),
                         [](const auto& row) { return row.param ? "PayCenter" : "GameServer"; });

// What reaches the game together with a payment made outside it, all in one frame.
class ArrivingTogether;
struct Together {
    const char* name;
    void (*play)(ArrivingTogether& t);
};

void PrintTo(const Together& together, std::ostream* out) {
    *out << together.name;
}

class ArrivingTogether : public OutsideCheckoutTest,
                         public ::testing::WithParamInterface<std::tuple<bool, Together>> {
public:
    void Back() { Page()->PlayBack(); }
    void EndPage() {
        Page()->PlayStarted(checkout->webViewParams.url + "/paid");
        Page()->PlayFinished(checkout->webViewParams.url + "/paid");
    }
    void CloseTab() { Page()->PlayClose(); }
    // The timer's look falls due (no frame runs).
    void LookDue() { clock->Jump(Purchases::kLongestLookPause); }
    void Frame() { Frames(1); }
};

const Together kTogether[] = {
    {"ReturnTimerAndEndMarker",
     [](ArrivingTogether& t) {
         t.LookDue();
         t.Back();
         t.EndPage();
     }},
    {"EndMarkerThenReturn",
     [](ArrivingTogether& t) {
         t.EndPage();
         t.Back();
     }},
    {"ReturnThenTabClosed",
     [](ArrivingTogether& t) {
         t.Back();
         t.CloseTab();
     }},
    {"TimerThenReturnsAndTabClosed",
     [](ArrivingTogether& t) {
         t.LookDue();
         t.Frame(); // the timer's look goes out
         t.Back();
         t.Back();
         t.CloseTab();
     }},
};

TEST_P(ArrivingTogether, CreditOnceWithOneCallOut) {
    const auto& [payCenter, together] = GetParam();
    const int before = StoredDiamonds();
    ASSERT_TRUE(Open(payCenter));
    PayOnThePage();
    together.play(*this);
    ASSERT_NO_FATAL_FAILURE(CreditedOnce(before));
    EXPECT_EQ(Calls(), 1) << "whoever asks first finds it paid; nothing else is sent";
}

INSTANTIATE_TEST_SUITE_P(Payments, ArrivingTogether,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kTogether)),
                         [](const auto& row) {
                             return std::string(std::get<0>(row.param) ? "PayCenter_" : "GameServer_") +
                                    std::get<1>(row.param).name;
                         });

} // namespace
