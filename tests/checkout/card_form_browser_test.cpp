// A card payment through the card form and a real headless Chromium against the real sandbox:
// the player types a test card, confirms, clicks Pay in the page, and the 3-D Secure page is
// passed by the injected script alone. The diamonds are credited once and no log line holds the
// card's number, CVC or expiry. Waits on the browser with a deadline; no duration is asserted.
#include <chrono>
#include <regex>
#include <thread>

#include "deposit/credit_card_ui.h"
#include "deposit/deposit_fixture.h"
#include "deposit/notice_input_field.h"
#include "platform/chromium/browser_process.h"
#include "platform/chromium/chromium_webviews.h"
#include "platform/temp_dir.h"

namespace {

const std::string kContent = "UI/CreditCardUI/No_Main/ScrollView/Content/";

class CardFormBrowserTest : public DepositTest {
protected:
    void SetUp() override {
        DepositTest::SetUp();
        std::string why;
        ASSERT_FALSE(platform::FindChromium("", why).empty())
            << "these tests drive a real Chromium; install it with: apt-get install chromium (" << why << ")";
        form = BuildCreditCardUI(*canvas)->GetComponent<CreditCardUI>();
        functions->isPayCenter = true;
        platform::ChromiumOptions options;
        options.headless = true;
        options.dataDir = temp.Path("data");
        browser = std::make_unique<platform::ChromiumWebViewFactory>(options);
        platform::GetServices().webViews = browser.get();
        engine->AddPoller(browser.get(), [this] { browser->Poll(); });
    }
    void TearDown() override {
        if (engine)
            engine->RemoveHooks(browser.get());
        engine.reset();
        browser.reset();
        DepositTest::TearDown();
    }
    // Frames paced at 60 a second of real time until done holds or the deadline passes.
    bool Paced(const std::function<bool()>& done, double realSeconds = 20) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            engine->RunFrame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return true;
    }
    void TypeInto(const std::string& field, const std::string& text) {
        std::string error;
        EXPECT_TRUE(platform::TypeIntoFieldAtPath(*engine, kContent + "InputField_" + field, text, &error))
            << error;
    }

    TempDir temp;
    std::unique_ptr<platform::ChromiumWebViewFactory> browser;
    CreditCardUI* form = nullptr;
};

TEST_F(CardFormBrowserTest, TypedCardPaysThroughTheVerificationPageAndCreditsOnce) {
    deposit->Show(pack);
    ASSERT_TRUE(Tap("UI/DepositInfoUI/Channels/OnCredit"));
    TypeInto("Number", "4242424242424242");
    TypeInto("Date", "112031");
    TypeInto("CVC", "7319");
    TypeInto("First", "Ada");
    TypeInto("Last", "Cook");
    TypeInto("Email", "Ada@Kitchen.com");
    Seconds(0.05);
    ASSERT_TRUE(Tap("UI/CreditCardUI/No_Main/OnConfirm"));
    ASSERT_TRUE(RunUntil([this] { return checkout->hasParams && checkout->gameObject().ActiveSelf(); }));
    const std::string url = checkout->webViewParams.url;
    ASSERT_TRUE(Paced([&] { return checkout->currPageFinishedUrl == url; }))
        << "the checkout page did not load";
    bool answered = false;
    checkout->webView()->EvaluateJavaScript("document.getElementById('pay').click(); true",
                                            [&answered](const platform::WebViewResult&) { answered = true; });
    ASSERT_TRUE(Paced([&] { return answered; }));
    ASSERT_TRUE(Paced([this] { return checkout->buyStatus == 3 && http->InFlight() == 0; }));
    ASSERT_TRUE(RunUntilIdle());

    EXPECT_EQ(credited.size(), 1u);
    EXPECT_TRUE(failed.empty());
    EXPECT_FALSE(Shown("UI/CreditCardUI")) << "a paid checkout closes the card form";
    EXPECT_FALSE(Shown("UI/DepositInfoUI/No_Main"));
    for (NoticeInputField* f : form->Fields())
        EXPECT_EQ(f->Value(), "");
    std::optional<Order> order = sandbox->Context().orders.Find(checkout->webViewParams.order_no);
    ASSERT_TRUE(order);
    EXPECT_TRUE(order->helperRan) << "the verification was passed by the injected script";
    EXPECT_EQ(order->cardLast4, "4242");

    data->SaveDatabase();
    std::vector<std::string> texts;
    for (const auto& [level, line] : Logged())
        texts.push_back(line);
    texts.push_back(prefs->GetString(config.general.dataName).value_or(""));
    texts.push_back(prefs->GetString(PurchaseLedger::kPrefsKey).value_or(""));
    const std::regex cvc(R"((^|\D)7319(\D|$))");
    const std::regex year(R"((^|\D)2031(\D|$))");
    for (const std::string& t : texts) {
        EXPECT_EQ(t.find("4242424242424242"), std::string::npos) << t;
        EXPECT_EQ(t.find("4242 4242"), std::string::npos) << t;
        EXPECT_FALSE(std::regex_search(t, cvc)) << t;
        EXPECT_FALSE(std::regex_search(t, year)) << t;
        EXPECT_EQ(t.find("11/2031"), std::string::npos) << t;
    }
}

} // namespace
