// The card form through its fields and buttons against the real sandbox: the confirm button
// following every field, closing back to the deposit screen, every launch step ("complete",
// "browser" settled on the return to the app, "wait_form", "webview" through the checkout), a
// failed launch that still settles its order, and no card data left in logs or the save.
#include <regex>

#include "deposit/credit_card_ui.h"
#include "deposit/deposit_fixture.h"
#include "deposit/notice_input_field.h"
#include "platform/browser.h"

namespace {

using nlohmann::json;
// Each test opens the form from the deposit screen, fills it from one table of entries, confirms,
// and lets frames run until nothing is on the wire or being settled. A Scenario set before the
// payment decides how the sandbox answers the launch; without one it answers with the web
// checkout. Outcomes are read from the fixture's credited and failed lists, the log lines that
// count order queries, and the screens still showing. The typed card values reappear in later
// checks, so the table and those checks must change together.
const std::string kForm = "UI/CreditCardUI";
const std::string kContent = kForm + "/No_Main/ScrollView/Content/";
// Compared with the whole notice, colour tag included.
const std::string kFailed = "<color=#00FFDFFF>Failed</color>";
const char* const kLaunchPath = "/api/v1/payments/credit_card";

// A field with one text the form accepts and one it refuses. An empty message means the refused
// text brings up no notice.
struct Entry {
    const char* field; // after "InputField_"
    const char* valid;
    const char* invalid;
    std::string_view message;
};

// The two card numbers differ only in the last digit: the usual card checksum adds up to 30 for
// the first, a multiple of ten, and to 31 for the second. The valid CVC 7319 and year 2030 are
// searched for in the last test, and the number's last four digits are compared with the stored
// order, so a change here must be carried there too.
const Entry kEntries[6] = {
    {"Number", "4111111111111111", "4111111111111112", NoticeInputField::kMsgCardNumber},
    {"Date", "122030", "122020", NoticeInputField::kMsgYear},
    {"CVC", "7319", "73", NoticeInputField::kMsgCVC},
    {"First", "Ada", "", {}},
    {"Last", "Lovelace", "", {}},
    {"Email", "Ada.Lovelace@Kitchen.co.uk", "ada@kitchen.info", NoticeInputField::kMsgEmail},
};

class CardFormTest : public DepositTest {
protected:
    void SetUp() override {
        // The base comes first, because it creates the canvas, the deposit screen and the
        // functions object used below.
        DepositTest::SetUp();
        form = BuildCreditCardUI(*canvas)->GetComponent<CreditCardUI>();
        // As shipped: the PayPal setting says game server, yet every card order is the payment
        // centre's and is settled there.
        functions->isPayCenter = false;
    }

    void Open() {
        deposit->Show(pack);
        ASSERT_TRUE(Tap("UI/DepositInfoUI/Channels/OnCredit"));
        Seconds(0.1);
    }
    // The field name completes the path, so "CVC" types into
    // UI/CreditCardUI/No_Main/ScrollView/Content/InputField_CVC.
    void TypeInto(const std::string& field, const std::string& text) {
        std::string error;
        EXPECT_TRUE(platform::TypeIntoFieldAtPath(*engine, kContent + "InputField_" + field, text, &error))
            << error;
    }
    void FillValid() {
        for (const Entry& e : kEntries)
            TypeInto(e.field, e.valid);
        Seconds(0.05);
    }
    platform::Button* Confirm() const {
        return engine->Find(kForm + "/No_Main/OnConfirm")->GetComponent<platform::Button>();
    }
    // Gives false without tapping when the confirm button is still disabled. True means only that
    // the launch was tapped and no request or settlement is pending, not that the order was paid:
    // it also comes back true after a failed launch or with a checkout page still open.
    bool Pay() {
        FillValid();
        if (!Confirm()->interactable)
            return false;
        return Tap(kForm + "/No_Main/OnConfirm") && Settled();
    }
    // Counts queries by the client's log line, so a change to that line's wording would make this
    // return 0 and the tests that expect no query pass for nothing.
    int Queries() {
        int n = 0;
        for (const auto& [level, line] : Logged())
            if (line.find("【PayCenterRequest client/orders/query】") != std::string::npos)
                ++n;
        return n;
    }
    void FieldsAreEmpty() {
        for (NoticeInputField* f : form->Fields())
            EXPECT_EQ(f->Value(), "");
    }

    CreditCardUI* form = nullptr;
};

TEST_F(CardFormTest, OpensFromTheDepositScreenEmptyWithConfirmDisabled) {
    Open();
    EXPECT_TRUE(Shown(kForm));
    EXPECT_FALSE(Shown("UI/DepositInfoUI/No_Main"));
    FieldsAreEmpty();
    EXPECT_TRUE(Shown(kForm + "/No_Main/OnConfirm"));
    EXPECT_FALSE(Confirm()->interactable);
    EXPECT_EQ(Label(kContent + "InputField_Date/Title"), "Valid Thru");
    EXPECT_FALSE(Shown(kContent + "InputField_Number/Notice")) << "an empty field shows no notice";
}

class ConfirmFollowsFieldTest : public CardFormTest, public ::testing::WithParamInterface<Entry> {};

TEST_P(ConfirmFollowsFieldTest, DisabledWhileTheFieldIsWrongEnabledOnceItIsRight) {
    Open();
    // With every other field valid, only the field under test can decide the button's state.
    FillValid();
    ASSERT_TRUE(Confirm()->interactable);
    const std::string path = kContent + "InputField_" + GetParam().field;
    for (NoticeInputField* f : form->Fields())
        if (f->Object() == engine->Find(path)) {
            // Emptied without a notification and with lastLength back at 0, so that the next text
            // is typed as into a fresh field and not on top of what the old text left behind.
            f->ValueNoNotify("");
            f->lastLength = 0;
        }
    TypeInto(GetParam().field, GetParam().invalid);
    // A few frames for the button to follow the field.
    Seconds(0.05);
    EXPECT_FALSE(Confirm()->interactable);
    if (!GetParam().message.empty()) {
        EXPECT_TRUE(Shown(path + "/Notice/W"));
        EXPECT_FALSE(Shown(path + "/Notice/R"));
        EXPECT_EQ(Label(path + "/Notice/Text"), GetParam().message);
    } else {
        EXPECT_FALSE(Shown(path + "/Notice")) << "an empty field shows no notice";
    }
    // The invalid text is cleared in the same way before the valid one is typed.
    for (NoticeInputField* f : form->Fields())
        if (f->Object() == engine->Find(path)) {
            f->ValueNoNotify("");
            f->lastLength = 0;
        }
    TypeInto(GetParam().field, GetParam().valid);
    Seconds(0.05);
    EXPECT_TRUE(Confirm()->interactable);
    EXPECT_TRUE(Shown(path + "/Notice/R"));
}

INSTANTIATE_TEST_SUITE_P(Fields, ConfirmFollowsFieldTest, ::testing::ValuesIn(kEntries),
                         [](const auto& row) { return std::string(row.param.field); });

TEST_F(CardFormTest, CloseGoesBackToTheDepositScreenWithTheSamePackAndEmptiesTheFields) {
    Open();
    FillValid();
    ASSERT_TRUE(Tap(kForm + "/No_Main/_OnClose_"));
    EXPECT_FALSE(Shown(kForm));
    EXPECT_TRUE(Shown("UI/DepositInfoUI/No_Main"));
    // The form must leave the deposit screen's commodity alone, so the player can still pay for
    // the same pack another way.
    EXPECT_EQ(deposit->commodity.id, pack.id);
    FieldsAreEmpty();
    // Closing before any launch is not a failed charge, so the listener must hear nothing.
    EXPECT_TRUE(failed.empty());
}

TEST_F(CardFormTest, CvcHelpGrowsStaysAndShrinksAway) {
    Open();
    ASSERT_TRUE(Tap(kContent + "InputField_CVC/Title/HelpBtn"));
    platform::GameObject* bubble = engine->Find(kContent + "InputField_CVC/FloatCVC");
    EXPECT_TRUE(bubble->ActiveSelf());
    EXPECT_TRUE(Shown(kForm + "/ClickCVC"));
    // The bubble is at full size by 0.4 s. Checked again at 0.4 + 2.4 = 2.8 s, it has stayed its 2
    // s and shrunk away.
    Seconds(0.4);
    EXPECT_NEAR(bubble->localScale.y, 1.0f, 1e-4);
    Seconds(2.4);
    EXPECT_FALSE(bubble->ActiveSelf()) << "gone 2 s after it grew";
    EXPECT_TRUE(Shown(kForm + "/ClickCVC")) << "only the bubble hides";
    ASSERT_TRUE(Tap(kContent + "InputField_CVC/Title/HelpBtn"));
    Seconds(0.1);
    // Tapped 0.1 s after the bubble opens and checked 0.3 s later, far sooner than the 2 s stay
    // would end, so it is the tap that hides it.
    ASSERT_TRUE(Tap(kForm + "/ClickCVC"));
    Seconds(0.3);
    EXPECT_FALSE(bubble->ActiveSelf());
}

TEST_F(CardFormTest, CompleteStepQueriesTheOrderCreditsOnceAndCloses) {
    Scenario({{"path", kLaunchPath}, {"step", "complete"}});
    Open();
    ASSERT_TRUE(Pay());
    ASSERT_EQ(credited.size(), 1u);
    // The 120 is the amount in the fixture pack's extra_items.
    EXPECT_GE(data->database.diamond, 120);
    platform::GameObject* overlay = engine->Find(kForm + "/Waitting_CreditCardUI");
    ASSERT_NE(overlay, nullptr) << "the launch and the query wait over the form";
    // The overlay stays in the form as an object and is only switched off once the answers are in.
    EXPECT_FALSE(overlay->ActiveSelf());
    EXPECT_EQ(Queries(), 1);
    EXPECT_FALSE(Shown(kForm));
    EXPECT_FALSE(Shown("UI/DepositInfoUI/No_Main")) << "a paid form does not go back to the deposit screen";
    FieldsAreEmpty();
    ASSERT_TRUE(form->launchCreditCardPayResponse);
    const std::optional<Order> order =
        sandbox->Context().orders.Find(form->launchCreditCardPayResponse->data.order_no);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->channel, "credit_card");
    EXPECT_EQ(order->cardLast4, "1111");
    EXPECT_DOUBLE_EQ(order->amount, 4.99);
    // The app's order id ends in the user id, which the fixture sets to 1042.
    EXPECT_TRUE(order->appOrderId.ends_with("-1042")) << order->appOrderId;
    EXPECT_TRUE(failed.empty());
    // Stored() waits for the writes and reads the ledger back from the preferences, so this shows
    // that the credit was recorded in the store and not just in memory.
    EXPECT_TRUE(Stored().IsCredited(Purchase::Key(OrderBackend::PayCenter, order->key)));
}

TEST_F(CardFormTest, BrowserStepQueriesOnceWhenTheAppComesBack) {
    // Has to exist before the payment so that it receives the address the launch opens.
    platform::RecordingBrowser browser;
    // With paid_on_query the order turns paid when it is asked about, so nothing can be credited
    // before the app returns and sends its query.
    Scenario({{"path", kLaunchPath}, {"step", "browser"}, {"paid_on_query", true}});
    Open();
    ASSERT_TRUE(Pay());
    ASSERT_EQ(browser.opened.size(), 1u);
    EXPECT_NE(browser.opened[0].find("/checkout/"), std::string::npos);
    // A static flag, so it does not go away with the form. It is set while the player is in the
    // browser and must be cleared on the return, or the second pause and resume below would query
    // again.
    EXPECT_TRUE(CreditCardUI::IsBrowserMode);
    EXPECT_EQ(Queries(), 0);
    EXPECT_TRUE(credited.empty());
    // Away in the browser, then back.
    engine->NotifyPause(true);
    clock->Jump(90);
    engine->NotifyPause(false);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(credited.size(), 1u);
    EXPECT_EQ(Queries(), 1);
    EXPECT_FALSE(CreditCardUI::IsBrowserMode);
    EXPECT_FALSE(Shown(kForm));
    engine->NotifyPause(true);
    engine->NotifyPause(false);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Queries(), 1) << "one query per launch";
    EXPECT_EQ(credited.size(), 1u);
}

TEST_F(CardFormTest, WaitFormStepFailsOnceAndTheFormStays) {
    Scenario({{"path", kLaunchPath}, {"step", "wait_form"}});
    Open();
    // True although the launch fails, since nothing is left to settle.
    ASSERT_TRUE(Pay());
    EXPECT_EQ(Notice(), "Payment failed: the card asks for a further step.");
    EXPECT_EQ(failed.size(), 1u);
    EXPECT_TRUE(credited.empty());
    EXPECT_TRUE(Shown(kForm));
    EXPECT_EQ(Queries(), 0);
    // The spelling has to match the logged line letter for letter; 2 is the fixture pack's id.
    EXPECT_TRUE(LoggedContaining(platform::LogLevel::Plain, "OnChargeFailed commondity id = 2"));
}

TEST_F(CardFormTest, AFailedLaunchStillSettlesTheOrderTheCentreMade) {
    const std::string made = "PC100000000000000042";
    // The order is already in the sandbox and paid before the form launches, so the query that
    // follows the failure finds a finished payment.
    ASSERT_TRUE(PaidCardOrderAtTheCentre(made, "made-before-the-failure"));
    // The HTTP status below is 200, so the failure shows only in the body: status 0 and an error
    // code. The data still names the order, and that number is what the form needs to query it.
    const json body = {{"info", ""},
                       {"status", 0},
                       {"error", {{"error_code", 4000}, {"error_msg", "card declined after the order"}}},
                       {"data", {{"order_no", made}, {"step", ""}}}};
    Scenario({{"path", kLaunchPath}, {"http_status", 200}, {"body", body.dump()}});
    Open();
    ASSERT_TRUE(Pay());
    EXPECT_TRUE(LoggedContaining(platform::LogLevel::Plain, "OnConfirm_PayC: status=0 error_code=4000"));
    EXPECT_EQ(Queries(), 1);
    EXPECT_EQ(credited.size(), 1u) << "the order was paid after all";
    EXPECT_FALSE(Shown(kForm));
}

TEST_F(CardFormTest, AFailedLaunchWithoutAnOrderOnlyShowsFailed) {
    // The same failure but with no data, so there is no order number to query.
    Scenario({{"path", kLaunchPath},
              {"http_status", 200},
              {"body", json{{"status", 0}, {"error", {{"error_code", 4000}, {"error_msg", "no"}}}}.dump()}});
    Open();
    ASSERT_TRUE(Pay());
    EXPECT_TRUE(LoggedContaining(platform::LogLevel::Plain, "ConfirmCommit_PayC order_no = null"));
    EXPECT_EQ(Notice(), kFailed);
    EXPECT_EQ(Queries(), 0);
    EXPECT_TRUE(failed.empty()) << "no order, so no failure report";
    EXPECT_TRUE(Shown(kForm));
}

TEST_F(CardFormTest, WebviewStepOpensTheCheckoutWithItsScriptsAndItsSuccessClosesTheForm) {
    Open();
    ASSERT_TRUE(Pay());
    // Settled() is content while the checkout page is open, because an order waiting for the
    // player is neither settling nor crediting.
    ASSERT_NE(Page(), nullptr);
    const WebViewParams& params = checkout->webViewParams;
    EXPECT_EQ(params.deposite_type, "credit_card");
    EXPECT_EQ(params.order_no, form->launchCreditCardPayResponse->data.order_no);
    EXPECT_FALSE(params.sub_string.empty());
    ASSERT_EQ(params.javascripts.size(), 1u);
    EXPECT_NE(params.javascripts[0].script.find("function all()"), std::string::npos);
    // Comparing the whole list shows that the page was loaded once, at the launch's address.
    EXPECT_EQ(Page()->loaded, std::vector<std::string>{params.url});
    // The order must be paid first, because EndPage moves to the end address and runs on until the
    // order is settled.
    PayOnThePage();
    EndPage();
    EXPECT_EQ(credited.size(), 1u);
    EXPECT_FALSE(Shown(kForm));
    EXPECT_FALSE(Shown("UI/DepositInfoUI/No_Main"));
    FieldsAreEmpty();
}

TEST_F(CardFormTest, NoCardNumberCvcOrExpiryInAnyLogOrTheSaveAfterAPayment) {
    Scenario({{"path", kLaunchPath}, {"step", "complete"}});
    Open();
    ASSERT_TRUE(Pay());
    ASSERT_EQ(credited.size(), 1u);
    data->SaveDatabase();
    // Log lines and stored texts go into one list so that they all face the same searches.
    std::vector<std::string> texts;
    for (const auto& [level, line] : Logged())
        texts.push_back(line);
    for (const std::string& key : {config.general.dataName, std::string(PurchaseLedger::kPrefsKey)}) {
        const std::optional<std::string> stored = prefs->GetString(key);
        // A missing entry must fail here, or there would be nothing to search and the test would
        // pass.
        ASSERT_TRUE(stored) << key;
        texts.push_back(*stored);
    }
    // The digits count only when they stand alone: "cvc=7319," matches, while a longer number such
    // as 173190 that happens to contain them does not. The year below works the same way.
    const std::regex cvc(R"((^|\D)7319(\D|$))");
    const std::regex year(R"((^|\D)2030(\D|$))");
    for (const std::string& t : texts) {
        EXPECT_EQ(t.find("4111111111111111"), std::string::npos) << t;
        // Also catches the number, or just its first half, when written in groups of four.
        EXPECT_EQ(t.find("4111 1111"), std::string::npos) << t;
        EXPECT_FALSE(std::regex_search(t, cvc)) << t;
        EXPECT_FALSE(std::regex_search(t, year)) << t;
        EXPECT_EQ(t.find("12/2030"), std::string::npos) << t;
        // The request field's name must be absent too, which would reveal a logged request body
        // even if its values were masked.
        EXPECT_EQ(t.find("card_number"), std::string::npos) << t;
    }
}

} // namespace
