// A card payment through the card form and a real headless Chromium against the real sandbox:
// the player types a test card, confirms, clicks Pay in the page, and the 3-D Secure page is
// passed by the injected script alone. The diamonds are credited once and no log line holds the
// card's number, CVC or expiry. Waits on the browser with a deadline; no duration is asserted.
#include <regex>

#include "checkout/browser_deposit_fixture.h"
#include "deposit/credit_card_ui.h"
#include "deposit/notice_input_field.h"

namespace {

const std::string kContent = "UI/CreditCardUI/No_Main/ScrollView/Content/";

class CardFormBrowserTest : public BrowserDepositTest {
protected:
    void SetUp() override {
        BrowserDepositTest::SetUp();
        if (HasFatalFailure())
            return;
        form = BuildCreditCardUI(*canvas)->GetComponent<CreditCardUI>();
        functions->isPayCenter = false; // as shipped
    }
    void TypeInto(const std::string& field, const std::string& text) {
        std::string error;
        EXPECT_TRUE(platform::TypeIntoFieldAtPath(*engine, kContent + "InputField_" + field, text, &error))
            << error;
    }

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
    ASSERT_TRUE(Paced([&] { return PageFinished(url); })) << "the checkout page did not load";
    Click("pay");
    Settle();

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
