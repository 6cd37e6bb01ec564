// Every road of a purchase through the real screens against the real sandbox: PayPal and card,
// with the PayPal setting as shipped (game server) and switched to the payment centre, each
// paid, cancelled, failed or left before the end. A paid pack is credited exactly once, in the
// store, at the back end that made the order; an unpaid one is credited nothing; the player is
// told which.
#include <fstream>

#include <nlohmann/json.hpp>

#include "deposit/credit_card_ui.h"
#include "deposit/deposit_fixture.h"
#include "deposit/notice_input_field.h"

namespace {

enum class Outcome { Paid, Cancelled, Failed, ClosedEarly };

struct Road {
    const char* name;
    bool shippedSetting; // else isPayCenter is switched on
    PayChannel channel;
    Outcome outcome;
};

bool ShippedIsPayCenter() {
    std::ifstream in(std::string(KT_CONTENT_DIR) + "/settings.json");
    return nlohmann::json::parse(in).value("isPayCenter", true);
}

class PurchaseOutcomeTest : public DepositTest, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override {
        DepositTest::SetUp();
        form = BuildCreditCardUI(*canvas)->GetComponent<CreditCardUI>();
        functions->isPayCenter = GetParam().shippedSetting ? ShippedIsPayCenter() : true;
    }

    // From the deposit screen to an open checkout page, as a player goes.
    void OpenTheCheckout() {
        deposit->Show(pack);
        if (GetParam().channel == PayChannel::PayPal) {
            ASSERT_TRUE(Tap("UI/DepositInfoUI/Channels/OnPaypal"));
        } else {
            ASSERT_TRUE(Tap("UI/DepositInfoUI/Channels/OnCredit"));
            Seconds(0.1); // the form opens
            const std::string content = "UI/CreditCardUI/No_Main/ScrollView/Content/InputField_";
            const std::pair<const char*, const char*> typed[] = {{"Number", "4242424242424242"},
                                                                 {"Date", "122031"},
                                                                 {"CVC", "123"},
                                                                 {"First", "Ada"},
                                                                 {"Last", "Cook"},
                                                                 {"Email", "Ada@Kitchen.com"}};
            for (const auto& [field, text] : typed) {
                std::string error;
                ASSERT_TRUE(platform::TypeIntoFieldAtPath(*engine, content + field, text, &error)) << error;
            }
            Seconds(0.05);
            ASSERT_TRUE(Tap("UI/CreditCardUI/No_Main/OnConfirm"));
        }
        ASSERT_TRUE(RunUntil([this] { return Page() != nullptr && !Page()->loaded.empty(); }));
        ASSERT_TRUE(RunUntilIdle());
    }

    // What the player does in the page, and what the page's back end records.
    void Finish() {
        const auto at = static_cast<std::int64_t>(kClientStart);
        switch (GetParam().outcome) {
        case Outcome::Paid:
            ASSERT_TRUE(sandbox->Context().orders.ForceState(OrderKey(), OrderState::PaySuccess, at));
            EndPage("/paid");
            break;
        case Outcome::Cancelled:
            ASSERT_TRUE(sandbox->Context().orders.ForceState(OrderKey(), OrderState::PayCancel, at));
            EndPage("/cancelled");
            break;
        case Outcome::Failed:
            ASSERT_TRUE(sandbox->Context().orders.ForceState(OrderKey(), OrderState::PayFailed, at));
            EndPage("/cancelled");
            break;
        case Outcome::ClosedEarly:
            ASSERT_TRUE(Tap("UI/WebViewCanvas/MobilePlatform/Toolbar/Close"));
            break;
        }
        ASSERT_TRUE(Settled());
    }

    CreditCardUI* form = nullptr;
};

TEST_P(PurchaseOutcomeTest, CreditedOnceOrNotAtAllAtTheBackEndThatMadeTheOrder) {
    const Road& road = GetParam();
    const int before = StoredDiamonds();
    ASSERT_NO_FATAL_FAILURE(OpenTheCheckout());
    ASSERT_NE(Bought(), nullptr);
    // Card orders are always the payment centre's; PayPal's follow the setting.
    const bool atPayCenter = road.channel == PayChannel::Card || functions->isPayCenter;
    EXPECT_EQ(Bought()->backend, atPayCenter ? OrderBackend::PayCenter : OrderBackend::GameServer);
    EXPECT_EQ(SandboxOrder()->server, atPayCenter ? "paycenter" : "game");
    EXPECT_EQ(Stored().Open().size(), 1u) << "the order is on disk before it is paid";

    ASSERT_NO_FATAL_FAILURE(Finish());
    const bool paid = road.outcome == Outcome::Paid;
    EXPECT_EQ(credited.size(), paid ? 1u : 0u);
    EXPECT_EQ(failed.size(), paid ? 0u : 1u);
    EXPECT_EQ(StoredDiamonds(), before + (paid ? 120 : 0));
    EXPECT_EQ(data->database.diamond, before + (paid ? 120 : 0));
    EXPECT_TRUE(Stored().Open().empty());
    EXPECT_EQ(Stored().IsCredited(Bought()->Key()), paid);
    EXPECT_FALSE(LoggedContaining(platform::LogLevel::Warning, "no such order"))
        << "settled where it was made";

    std::string told = Notice();
    switch (road.outcome) {
    case Outcome::Paid:
        EXPECT_EQ(Bought()->state, PurchaseState::Credited);
        EXPECT_EQ(told, "Received <color=#00FFDFFF>120</color> diamonds");
        EXPECT_FALSE(Shown("UI/DepositInfoUI")) << "a credit closes the deposit screen";
        EXPECT_FALSE(Shown("UI/CreditCardUI"));
        break;
    case Outcome::Cancelled:
    case Outcome::ClosedEarly:
        EXPECT_EQ(Bought()->state, PurchaseState::Cancelled);
        EXPECT_EQ(told.rfind("Payment cancelled", 0), 0u) << told;
        break;
    case Outcome::Failed:
        EXPECT_EQ(Bought()->state, PurchaseState::Failed);
        EXPECT_EQ(told.rfind("Payment failed", 0), 0u) << told;
        break;
    }
    if (road.channel == PayChannel::Card) {
        for (NoticeInputField* f : form->Fields())
            EXPECT_EQ(f->Value(), "") << "the card's details are not kept";
    }

    // Nothing later credits it again: another look, the order handed in anew, a next start.
    purchases->Settle(Bought()->Key());
    purchases->Begin(*Bought());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(StoredDiamonds(), before + (paid ? 120 : 0));
}

std::vector<Road> AllRoads() {
    std::vector<Road> roads;
    static const char* names[2][2][4] = {
        {{"Shipped_PayPal_Paid", "Shipped_PayPal_Cancelled", "Shipped_PayPal_Failed",
          "Shipped_PayPal_ClosedEarly"},
         {"Shipped_Card_Paid", "Shipped_Card_Cancelled", "Shipped_Card_Failed", "Shipped_Card_ClosedEarly"}},
        {{"PayCenter_PayPal_Paid", "PayCenter_PayPal_Cancelled", "PayCenter_PayPal_Failed",
          "PayCenter_PayPal_ClosedEarly"},
         {"PayCenter_Card_Paid", "PayCenter_Card_Cancelled", "PayCenter_Card_Failed",
          "PayCenter_Card_ClosedEarly"}}};
    for (int setting = 0; setting < 2; ++setting)
        for (int channel = 0; channel < 2; ++channel)
            for (int outcome = 0; outcome < 4; ++outcome)
                roads.push_back({names[setting][channel][outcome], setting == 0,
                                 channel == 0 ? PayChannel::PayPal : PayChannel::Card,
                                 static_cast<Outcome>(outcome)});
    return roads;
}

INSTANTIATE_TEST_SUITE_P(Roads, PurchaseOutcomeTest, ::testing::ValuesIn(AllRoads()),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ShippedSettings, PayPalGoesToTheGameServer) {
    // The table's "Shipped" rows are the game server's PayPal path only while this holds.
    EXPECT_FALSE(ShippedIsPayCenter());
}

} // namespace
