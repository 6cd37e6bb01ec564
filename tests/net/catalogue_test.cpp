// Every call of the game server's catalogue against kt-sandbox, parsed into its answer record,
// and the GET query that carries any value whole.
#include "net/charge_requests.h"
#include "net/charge_responses.h"
#include "net/client_fixture.h"
#include "net/kyc_requests.h"
#include "net/kyc_responses.h"
#include "net/payment_requests.h"
#include "net/payment_responses.h"
#include "sandbox_context.h"

namespace {

using namespace NetWork;
using nlohmann::json;

// Sends requests to a running sandbox and checks the typed fields of what comes back. Call does
// the round trip for every test: it hooks the callback, sends, runs the client until idle and
// casts the single answer to the expected record, or returns null, so callers assert the pointer
// before using it. Several tests chain calls, passing an order id from one answer into the next
// request. Where an answer alone is not enough, they read or change the sandbox's orders through
// its context, or set a scenario before calling.
class CatalogueTest : public ClientTest {
protected:
    // Sends the request (as a GET when asked), waits for its one answer, and returns it as T.
    template <class T> std::shared_ptr<T> Call(std::shared_ptr<HttpRequest> request, bool get = false) {
        // The callback fills this local, so the client has to be idle again before Call returns.
        Answers answers;
        request->OnResult = answers.Callback();
        if (get)
            request->Get();
        else
            request->Post();
        EXPECT_TRUE(RunUntilIdle());
        EXPECT_EQ(answers.size(), 1u) << request->api;
        // The ASSERT macros work only in functions returning void, so the checks here are EXPECTs
        // and the count needs its own way out before list[0] is read.
        if (answers.size() != 1)
            return nullptr;
        EXPECT_EQ(answers.Last().code, 0) << request->api << ": " << answers.Last().error;
        auto typed = As<T>(answers.list[0]);
        EXPECT_TRUE(typed) << request->api << " did not parse into its record";
        return typed;
    }
};

TEST_F(CatalogueTest, ChargePathsParseIntoTheirRecords) {
    auto channels = Call<ChargeChannelResponse>(std::make_shared<ChargeChannelRequest>(nullptr));
    ASSERT_TRUE(channels);
    ASSERT_EQ(channels->data.size(), 2u);
    EXPECT_EQ(channels->data[0].name, "paypal");
    EXPECT_EQ(channels->data[1].method, "credit_card");

    auto mall = Call<ChargeMallResponse>(std::make_shared<ChargeMallRequest>(nullptr));
    ASSERT_TRUE(mall);
    EXPECT_EQ(mall->data.list.size(), 6u);
    EXPECT_TRUE(mall->data.season_card_list.empty());

    auto recommend =
        Call<ChargeRecommendChannelResponse>(std::make_shared<ChargeRecommendChannelRequest>(nullptr));
    ASSERT_TRUE(recommend);
    EXPECT_EQ(recommend->data.channel, "paypal");

    auto form = Call<ChargeFormCommitResponse>(std::make_shared<ChargeFormCommitRequest>(nullptr));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->data.step, "complete");
    EXPECT_FALSE(form->data.Failed());
}

TEST_F(CatalogueTest, PaypalCreationThenCommitFollowTheOrder) {
    // The deposit screen's call: an empty method and the channel "paypal".
    auto created =
        Call<ChargeCreateResponse>(std::make_shared<ChargeCreateRequest>("", "paypal", 2, nullptr));
    ASSERT_TRUE(created);
    const ChargeCreateResponse::Data& order = created->data;
    EXPECT_EQ(order.step, "webview");
    EXPECT_EQ(order.charge_id, 2);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(order.order_id.rfind("paypal_", 0), 0u) << order.order_id;
    EXPECT_EQ(order.url, BaseUrl() + "/checkout/" + order.order_id);
    ASSERT_EQ(order.monitor.sub_string.size(), 2u);
    EXPECT_FALSE(order.IsInRisk());

    auto unpaid = Call<ChargeWebviewCommitResponse>(
        std::make_shared<ChargeWebviewCommitRequest>(order.order_id, "", "", nullptr));
    ASSERT_TRUE(unpaid);
    EXPECT_EQ(unpaid->data.status, 1);
    EXPECT_EQ(unpaid->data.order_id, order.order_id);

    // Nobody opens the checkout page here, so the payment is set by hand. The same commit call
    // then reports status 3 where it gave 1 before.
    ASSERT_TRUE(sandbox->Context().orders.ForceState(order.order_id, OrderState::PaySuccess, 0));
    const std::string endUrl = order.url + "/paid";
    auto paid = Call<ChargeWebviewCommitResponse>(
        std::make_shared<ChargeWebviewCommitRequest>(order.order_id, endUrl, "a=1&b=2", nullptr));
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->data.status, 3);
    EXPECT_DOUBLE_EQ(paid->data.charge_amount.money, 4.99);
    EXPECT_EQ(paid->data.net_amount, "4.99");
    // The answer does not carry the end address or the parameters, so the sandbox's own order
    // shows whether they arrived. The "&" and "=" in the parameters must not split them into
    // separate fields.
    const auto kept = sandbox->Context().orders.Find(order.order_id);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->endUrl, endUrl);
    EXPECT_EQ(kept->urlParams, "a=1&b=2");
}

TEST_F(CatalogueTest, CreditCardCreationParsesIntoTheCreditRecordWhicheverRequestAsks) {
    auto plain = Call<ChargeCreateCreditResponse>(std::make_shared<ChargeCreateCreditRequest>(nullptr));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->data.ChannelName(), "credit_card");
    EXPECT_FALSE(plain->data.Failed());
    EXPECT_EQ(plain->data.ErrorEx(), "");

    auto viaCreate = Call<ChargeCreateCreditResponse>(
        std::make_shared<ChargeCreateRequest>("credit_card", "credit_card", 3, nullptr));
    ASSERT_TRUE(viaCreate);
    EXPECT_EQ(viaCreate->data.charge_id, 3);
    // The sandbox names its orders by the channel's letters: "creditcard_" and 16 digits.
    viaCreate->data._channel.clear();
    // With _channel empty the name comes from the order id, up to the underscore, so the result is
    // "creditcard" and not the "credit_card" seen above. The call also stores it in _channel, as
    // the next check shows.
    EXPECT_EQ(viaCreate->data.ChannelName(), "creditcard") << viaCreate->data.order_id;
    EXPECT_EQ(viaCreate->data._channel, "creditcard");
}

TEST_F(CatalogueTest, PaymentPathsParseIntoTheirRecords) {
    auto channels = Call<ChargeChannelPayCResponse>(std::make_shared<ChargeChannelPayCRequest>(nullptr));
    ASSERT_TRUE(channels);
    // Turns the payment answer into the same ChargeChannel type the charge path uses, so both can
    // be read alike.
    const std::vector<ChargeChannel> list = channels->ToChargeChannels();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "paypal");
    EXPECT_EQ(list[1].name, "credit_card");

    auto order =
        Call<CraeteOrderPayCResponse>(std::make_shared<CraeteOrderPayCRequest>("paypal", 1, 0, nullptr));
    ASSERT_TRUE(order);
    EXPECT_FALSE(order->data.app_order_id.empty());
    EXPECT_EQ(order->data.kyc_info.kyc_level, "L0");
    EXPECT_FALSE(order->data.IsInRisk());
    EXPECT_FALSE(order->data.IsRiskUser());

    // Asks about the order just created, which nobody has paid: status 1 and the tip text both say
    // so.
    auto query = Call<QueryOrderPayCResponse>(
        std::make_shared<QueryOrderPayCRequest>(order->data.app_order_id, nullptr));
    ASSERT_TRUE(query);
    EXPECT_EQ(query->data.app_order_id, order->data.app_order_id);
    EXPECT_EQ(query->data.status, 1);
    EXPECT_EQ(query->data.ChannelName(), "paypal");
    EXPECT_EQ(query->data.TipsMsg(), "the order has not been paid");
    EXPECT_EQ(query->data.recommend_charge.id, 1);
}

TEST_F(CatalogueTest, KycPathsParseIntoTheirRecords) {
    auto token = Call<KYCTokenResponse>(std::make_shared<KYCTokenRequest>("L1", nullptr));
    ASSERT_TRUE(token);
    EXPECT_EQ(token->data.token.rfind("kyc-", 0), 0u);
    auto submit = Call<KYCCompleteResponse>(std::make_shared<KYCCompleteRequest>("L1", 2, nullptr));
    ASSERT_TRUE(submit);
    EXPECT_EQ(submit->data.kyc_status, 1);
    auto info = Call<KYCOptionalInfoResponse>(std::make_shared<KYCOptionalInfoRequest>("L1", nullptr));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->data.kyc_level, "L1");
    auto reward =
        Call<KYCOptionalGetRewardResponse>(std::make_shared<KYCOptionalGetRewardRequest>("L1", nullptr));
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->data.status, 1);
    // Asks for L2 after the L1 calls, so an answer that merely repeated the earlier level would
    // fail.
    auto status = Call<KYCStatusResponse>(std::make_shared<KYCStatusRequest>("L2", nullptr));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->data.kyc_level, "L2");
}

TEST_F(CatalogueTest, RiskStepHoldsUntilItsEndSecondHasPassed) {
    // Has to be in place before the two orders are created, as the hold is part of their answers.
    // Each path gets its own entry.
    Scenario(json::array({{{"path", "/api/charge/create/"}, {"risk_seconds", 30}},
                          {{"path", "/api/payment/order"}, {"risk_seconds", 30}}}));
    auto created =
        Call<ChargeCreateResponse>(std::make_shared<ChargeCreateRequest>("", "paypal", 2, nullptr));
    auto order =
        Call<CraeteOrderPayCResponse>(std::make_shared<CraeteOrderPayCRequest>("paypal", 1, 0, nullptr));
    ASSERT_TRUE(created);
    ASSERT_TRUE(order);
    EXPECT_TRUE(created->data.IsRiskStep());
    EXPECT_TRUE(created->data.IsInRisk());
    EXPECT_TRUE(order->data.IsInRisk());
    // Set while the 30 s are still running, so the flag alone lifts the hold.
    order->data.except_risk_control = true;
    EXPECT_FALSE(order->data.IsInRisk());

    // One second more than the hold. IsRiskStep goes by the step in the answer and stays true,
    // while IsInRisk also looks at the time and turns false.
    Seconds(31);
    EXPECT_TRUE(created->data.IsRiskStep());
    EXPECT_FALSE(created->data.IsInRisk());
}

// The mend of the GET query: a value with a blank, "#", "+", "?", "=" or "&" (or anything else
// outside the unreserved characters) arrives whole and signed as it was meant.
TEST_F(CatalogueTest, GetQueryCarriesEveryValueWhole) {
    // Each value would break a query if sent as it is: "a#b" would be cut at the fragment, "a+b"
    // could come back with a blank, and "x&gz_compress=1" would add a second parameter. "100%"
    // needs its own percent sign escaped. The last value holds only unreserved characters, which
    // must come through unchanged too.
    for (const std::string level :
         {"a b", "a#b", "a+b", "a?b", "a=b", "a&b", "100%", "x&gz_compress=1", "\xC3\xA9t\xC3\xA9", "~-._"}) {
        auto status = Call<KYCStatusResponse>(std::make_shared<KYCStatusRequest>(level, nullptr), true);
        ASSERT_TRUE(status) << level;
        // The sandbox sends back the level it decoded, so equality covers the way there and the
        // way back.
        EXPECT_EQ(status->data.kyc_level, level);
    }
}

} // namespace
