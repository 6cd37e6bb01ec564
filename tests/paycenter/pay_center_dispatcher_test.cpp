// The payment-centre dispatcher against a real kt-sandbox: the three wire forms, the catalogue,
// de-duplication, the synthetic answer to an HTTP failure, silence on a transport failure, and a
// retry signed afresh.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "checkout_pages.h"
#include "foundation/crypto/base64.h"
#include "net/client_fixture.h"
#include "pay_center.h"
#include "paycenter/pay_center_requests.h"
#include "paycenter/pay_center_responses.h"

namespace {

using namespace NetWorkPayC;
using nlohmann::json;

// Sends real requests through the dispatcher and checks both ends of each trip. A test builds a
// request whose callback collects answers as text, sends it, runs the client until it is idle and
// parses the answer into a typed record. The sandbox's order store is then read directly, to
// compare what the server kept with what the client was told. Scenario rules, set before the send,
// change the server's delay, status or step. For a server that is not there, the dispatcher is
// pointed at a loopback port that was bound, read back and closed again.
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero from the initialisation, which asks the kernel to pick a free one.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    // The picked port can be read only while the socket is open, so this comes before the close.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

class PayCenterTest : public ClientTest {
protected:
    // A PayPal launch with the deposit screen's four parameters.
    std::shared_ptr<LaunchPaypalRequest> Paypal(TextAnswers& answers, const std::string& appOrderId,
                                                double amount = 4.99) {
        // Nothing is sent here, so a test can still change timeout, repeat, useRawData or the wait
        // name before it calls Post or Get.
        auto r = std::make_shared<LaunchPaypalRequest>(answers.Callback());
        r->AddParam("app_order_id", appOrderId);
        r->AddParam("amount", amount);
        r->AddParam("callback_url", "http://");
        r->AddParam("currency", "USD");
        return r;
    }

    // Demands exactly one answer, so a lost callback and a doubled one both fail the test. On a
    // wrong count it returns an empty T instead of indexing a list that may have no element.
    template <class T> T One(const TextAnswers& answers) {
        // ASSERT_EQ returns void and cannot stand in a function that returns T, hence the separate
        // check below.
        EXPECT_EQ(answers.size(), 1u);
        if (answers.size() != 1)
            return T{};
        return PayCenterResponse::ToObject<T>(answers.list[0]);
    }

    // Makes one full query round trip. It runs the client until idle, so whatever else is still in
    // flight finishes here too.
    QueryOrderResponse Query(const std::string& orderNo) {
        TextAnswers answers;
        std::make_shared<QueryOrderRequest>(orderNo, answers.Callback())->Get();
        EXPECT_TRUE(RunUntilIdle());
        return One<QueryOrderResponse>(answers);
    }
};

// Json is also sent by Post, only with useRawData set. The numeric value ends the app order id, so
// each form launches an order of its own.
enum class Form { Post, Json, Get };

// The base is already a test fixture, so only the parameter interface is mixed in; TestWithParam
// would bring in a second testing::Test.
class PayCenterForms : public PayCenterTest, public ::testing::WithParamInterface<Form> {};

TEST_P(PayCenterForms, LaunchReachesTheCentreSignedAndComesBackAsText) {
    TextAnswers answers;
    // For Form::Json, whose value is 1, the id ends in "-123456-1".
    auto launch =
        Paypal(answers, "2026-5-10-1778414400000-123456-" + std::to_string(static_cast<int>(GetParam())));
    switch (GetParam()) {
    case Form::Post:
        launch->Post();
        break;
    case Form::Json:
        // Has to be set before Post, which picks the body's form from it.
        launch->useRawData = true;
        launch->Post();
        break;
    case Form::Get:
        launch->Get();
        break;
    }
    ASSERT_TRUE(RunUntilIdle());
    const auto answer = One<LaunchPaypalResponse>(answers);
    ASSERT_FALSE(answer.IsFailed()) << answer.ErrorString();
    EXPECT_EQ(answer.data.step, "webview");
    EXPECT_EQ(answer.data.order_no.size(), 20u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(answer.data.order_no.rfind("PC", 0), 0u);
    EXPECT_EQ(answer.data.url, BaseUrl() + "/checkout/" + answer.data.order_no);
    EXPECT_EQ(answer.data.monitor.sub_string.size(), 2u);
    // Reads the stored order rather than the answer, which shows that amount and player survived
    // this wire form.
    const auto order = sandbox->Context().orders.Find(answer.data.order_no);
    ASSERT_TRUE(order);
    EXPECT_DOUBLE_EQ(order->amount, 4.99);
    EXPECT_EQ(order->userId, data->database.userId);
}

INSTANTIATE_TEST_SUITE_P(
    ThreeForms, PayCenterForms, ::testing::Values(Form::Post, Form::Json, Form::Get), [](const auto& row) {
        // Test name suffixes must be unique and may hold only letters, digits and underscores.
        return std::string(row.param == Form::Post ? "Form" : row.param == Form::Json ? "Json" : "Get");
    });

// Takes one order through its states by forcing each in the sandbox and querying again, so a
// client that kept an earlier answer would fail.
TEST_F(PayCenterTest, QueryFollowsTheOrderStateAndTellsCancelledFromFailed) {
    TextAnswers answers;
    Paypal(answers, "order-states")->Post();
    ASSERT_TRUE(RunUntilIdle());
    const std::string orderNo = One<LaunchPaypalResponse>(answers).data.order_no;

    const auto open = Query(orderNo);
    ASSERT_FALSE(open.IsFailed()) << open.ErrorString();
    EXPECT_EQ(open.data.State(), QueryOrderState::Paying);
    // The amount was sent as a number but comes back as text.
    EXPECT_EQ(open.data.amount, "4.99");

    const std::pair<OrderState, QueryOrderState> settled[] = {
        {OrderState::PaySuccess, QueryOrderState::PaySuccess},
        {OrderState::PayCancel, QueryOrderState::PayCancel},
        {OrderState::PayFailed, QueryOrderState::PayFailed}};
    for (const auto& [forced, seen] : settled) {
        ASSERT_TRUE(
            sandbox->Context().orders.ForceState(orderNo, forced, static_cast<std::int64_t>(kClientStart)));
        const auto queried = Query(orderNo);
        EXPECT_EQ(queried.data.State(), seen);
        // IsPaid is false for both a cancelled and a failed order, so only State tells those two
        // apart.
        EXPECT_EQ(queried.data.IsPaid(), seen == QueryOrderState::PaySuccess);
    }

    // The web view's query carries the pay status, which the centre records.
    TextAnswers fromWebView;
    // Built by hand because the Query helper has no room for an extra parameter, which must be
    // added before Get signs and sends the request.
    auto query = std::make_shared<QueryOrderRequest>(orderNo, fromWebView.Callback());
    query->AddParam("pay_status", 1);
    query->Get();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(sandbox->Context().orders.Find(orderNo)->payStatus, 1);
}

TEST_F(PayCenterTest, UnknownOrderIsAFailedAnswerWithTheCentresMessage) {
    const auto missing = Query("PC000000000000000000");
    EXPECT_TRUE(missing.IsFailed());
    ASSERT_TRUE(missing.error);
    // This code comes from the centre's own answer. An answer made up by the client, as in the
    // HTTP failure and time-out tests, carries 0.
    EXPECT_EQ(missing.error->error_code, 4040);
    EXPECT_EQ(missing.ErrorStringToUser(), missing.error->error_msg);
}

TEST_F(PayCenterTest, CardLaunchHandsOutItsPageScriptEncryptedUnderTheSecret) {
    TextAnswers answers;
    auto card = std::make_shared<LaunchCreditCardRequest>(answers.Callback());
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"app_order_id", "card-order-1"}}) // order of the card form
        card->AddParam(key, value);
    // The amount is a double and the other fields are text, so it is added between two text lists
    // to keep the form's field order.
    card->AddParam("amount", 9.99);
    for (const auto& [key, value] :
         std::vector<std::pair<const char*, const char*>>{{"callback_url", "http://"},
                                                          {"currency", "USD"},
                                                          {"country", "US"},
                                                          {"card_number", "4111111111111111"},
                                                          {"cvc", "987"},
                                                          {"year", "2030"},
                                                          {"month", "12"},
                                                          {"first_name", "Ada"},
                                                          {"last_name", "Cook"},
                                                          {"email", "ada@kitchen.example"},
                                                          {"white_list", ""}})
        card->AddParam(key, value);
    // Must precede Post: the wait screen is already open when Post returns, before a single frame
    // has run.
    card->waitName("CreditCardUI");
    card->Post();
    // The overlay knows the screen by its prefixed name, not by the one passed to waitName.
    EXPECT_EQ(overlay->usedCells.count("PayC_CreditCardUI"), 1u);
    EXPECT_TRUE(overlay->HasOpenedUI());
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(overlay->HasOpenedUI());

    const auto launch = One<LaunchCreditCardResponse>(answers);
    ASSERT_FALSE(launch.IsFailed()) << launch.ErrorString();
    EXPECT_EQ(launch.data.step, "webview");
    const auto scripts = launch.data.HelperToJavaScript();
    ASSERT_TRUE(scripts);
    ASSERT_EQ(scripts->size(), 1u);
    // The script is bound to one page of this very order: order PCx gets "/checkout/PCx/3ds".
    EXPECT_EQ((*scripts)[0].sub_string, "/checkout/" + launch.data.order_no + "/3ds");
    // The page script travels as Base64, which the web view decodes before injecting it.
    EXPECT_EQ(HelperFuncs::Base64StringToString((*scripts)[0].script),
              CardVerificationScript(sandbox->Context().orders.Find(launch.data.order_no)->verifyCode));
}

TEST_F(PayCenterTest, CompleteStepSettlesAtOnceAndTheQueryReportsItPaid) {
    // The rule has to be in place before the launch is posted; it turns the usual "webview" step
    // into "complete".
    Scenario({{"path", "/api/v1/payments/paypal"}, {"step", "complete"}});
    TextAnswers answers;
    Paypal(answers, "settled-order")->Post();
    ASSERT_TRUE(RunUntilIdle());
    const auto launch = One<LaunchPaypalResponse>(answers);
    EXPECT_EQ(launch.data.step, "complete");
    // Asks the centre again, so the order must really be settled there and not just be called
    // complete in the launch answer.
    EXPECT_TRUE(Query(launch.data.order_no).data.IsPaid());
}

TEST_F(PayCenterTest, ApplePayAndMerchantParseIntoTheirRecords) {
    TextAnswers apple, merchant;
    // Both requests are out together, which works because their paths differ; two on the same path
    // would clash.
    std::make_shared<LaunchApplePayRequest>(apple.Callback())->Post();
    std::make_shared<GetMerchantRequest>("cards", merchant.Callback())->Post();
    ASSERT_TRUE(RunUntilIdle());
    const auto applePay = One<LaunchApplePayResponse>(apple);
    EXPECT_FALSE(applePay.IsFailed()) << applePay.ErrorString();
    EXPECT_EQ(applePay.data.step, "complete");
    const auto group = One<GetMerchantResponse>(merchant);
    EXPECT_FALSE(group.IsFailed()) << group.ErrorString();
    EXPECT_EQ(group.data.group, "cards");
    EXPECT_EQ(group.data.merchant_id, "kt-sandbox-merchant");
}

TEST_F(PayCenterTest, SecondRequestToAPathInFlightIsNotSentAndItsCallbackSaysSo) {
    TextAnswers first, second;
    Paypal(first, "dup-1")->Post();
    // The path alone decides: the second request is refused although its order id differs.
    Paypal(second, "dup-2")->Post();
    // No frame has run yet, so a callback made inside Post would show up here.
    EXPECT_EQ(second.size(), 0u) << "told from the next frame, never inside the call";
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    const auto refused = PayCenterResponse::ToObject<LaunchPaypalResponse>(second.list[0]);
    EXPECT_TRUE(refused.IsFailed());
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->error_msg, "not sent: a request on this path is already out");
    // The store has no such order, which proves that the second request never reached the centre.
    EXPECT_FALSE(sandbox->Context().orders.FindByAppOrderId("paycenter", "dup-2"));
}

TEST_F(PayCenterTest, TimedOutRequestWithOneAttemptEndsInOneFailedAnswer) {
    // The answer is held for 2.5 seconds against a time-out of 1, so the client gives up first.
    Scenario({{"path", "/api/v1/payments/paypal"}, {"delay_ms", 2500}});
    TextAnswers answers;
    auto launch = Paypal(answers, "late-order");
    // A launch has five attempts by default; with one, the first time-out is also the last.
    launch->repeat = 1;
    launch->timeout = 1;
    launch->waitName("DepositInfoUI");
    launch->Post();
    EXPECT_TRUE(overlay->HasOpenedUI());
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(answers.size(), 1u);
    const auto failed = PayCenterResponse::ToObject<LaunchPaypalResponse>(answers.list[0]);
    EXPECT_TRUE(failed.IsFailed());
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->error_code, 0);
    EXPECT_NE(failed.error->error_msg.find("the payment centre could not be reached"), std::string::npos);
    EXPECT_FALSE(overlay->HasOpenedUI());
    // The path must be released after a failure too, or the next PayPal launch would be refused as
    // a duplicate.
    EXPECT_TRUE(payCenter->uniqueAPIs.empty());
    EXPECT_TRUE(LoggedContaining(platform::LogLevel::Warning, "result=TimedOut"));
}

TEST_F(PayCenterTest, HttpFailureComesBackAsAFailedAnswerOfTheCentresShape) {
    Scenario({{"path", "/api/v1/client/orders/query"}, {"http_status", 404}, {"body", "no such page"}});
    const auto answer = Query("PC1");
    EXPECT_EQ(answer.Status(), 0);
    EXPECT_TRUE(answer.IsFailed());
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->error_code, 0);
    EXPECT_EQ(answer.error->error_msg,
              "Request Successfully, but server error. Status Code: 404-Not Found, Text: no such page");
    // The player gets a general text here, while the log text from ErrorString keeps the status
    // and the body.
    EXPECT_EQ(answer.ErrorStringToUser(), "Charge Failed");
    EXPECT_EQ(answer.ErrorString(), "error_code=0,error_msg=" + answer.error->error_msg);
    EXPECT_EQ(answer.info, "");
    // A rule serves one request. A query has five attempts, so a retry would have found the rule
    // gone and brought back the centre's own answer instead of this 404.
    EXPECT_EQ(RulesLeft("/api/v1/client/orders/query"), 0) << "an HTTP failure is not retried";
}

// A centre that cannot be reached is retried while attempts are left; the caller hears of it once,
// after the last, as a failed answer (and tells the player itself: the transport shows no screen).
TEST_F(PayCenterTest, TransportFailureIsRetriedThenTheCallerIsToldOnce) {
    // Nothing listens on that port, so each attempt fails in the transport and no HTTP status ever
    // arrives.
    payCenter->APIURL = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/api/v1";
    TextAnswers answers;
    auto launch = Paypal(answers, "nowhere");
    launch->repeat = 3;
    launch->repeatSpace = 1;
    launch->Post();
    // The counter falls from 3 to 0 as attempts are used up. Stopping at 0 catches the moment when
    // the last one is spent but its failure has not yet been told.
    ASSERT_TRUE(RunUntil([&] { return launch->repeat == 0; }));
    EXPECT_EQ(answers.size(), 0u) << "told while an attempt is left";
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(PayCenterResponse::ToObject<LaunchPaypalResponse>(answers.list[0]).IsFailed());
    EXPECT_EQ(launch->repeat, 0);
    int attempts = 0;
    // Each failed attempt logs one warning, and the condition adds 1 for a matching line and 0 for
    // others.
    for (const auto& [level, line] : Logged())
        attempts += level == platform::LogLevel::Warning &&
                    line.find("【PayCenter Response payments/paypal】 result=Error") != std::string::npos;
    EXPECT_EQ(attempts, 3);
}

// A retry whose first attempt did reach the centre (its answer was lost to the time-out) is a new
// message: a fresh stamp, a fresh nonce and so a fresh signature. The centre then hands back the
// order the first attempt made instead of refusing a replay.
TEST_F(PayCenterTest, RetryIsSignedAfreshAndGetsTheOrderTheLostAttemptMade) {
    // Only the first attempt meets this delay; the rule is used up by then, so the retry is
    // answered normally.
    Scenario({{"path", "/api/v1/payments/paypal"}, {"delay_ms", 2500}});
    TextAnswers answers;
    auto launch = Paypal(answers, "lost-answer");
    launch->timeout = 1;
    launch->repeat = 2;
    launch->Post();
    // Post has already signed the request. These are copies because the retry overwrites the
    // values in the same request object.
    const std::string firstSignature = launch->signature;
    const std::string firstNonce = NetWork::ParamText(NetWork::FindParam(launch->Params, "nonce")->value);
    const int firstStamp = std::get<std::int32_t>(NetWork::FindParam(launch->Params, "timestamp")->value);

    // Hold the game's time until the first attempt has timed out and the centre has handled it.
    ASSERT_TRUE(RunUntil([&] { return payCenter->InFlight() == 0; }, 0.0));
    // The sandbox works in real time while the game's time stands still, so this wait needs the
    // real clock.
    const auto start = std::chrono::steady_clock::now();
    // The client giving up does not mean that the centre is done; the order may appear only after
    // the delay.
    while (!sandbox->Context().orders.FindByAppOrderId("paycenter", "lost-answer")) {
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        std::this_thread::yield();
    }
    const std::string madeOrder = sandbox->Context().orders.FindByAppOrderId("paycenter", "lost-answer")->key;

    ASSERT_TRUE(RunUntilIdle());
    const auto answer = One<LaunchPaypalResponse>(answers);
    ASSERT_FALSE(answer.IsFailed()) << answer.ErrorString();
    // Both attempts carry the same app order id, by which the centre finds the existing order
    // instead of making a second.
    EXPECT_EQ(answer.data.order_no, madeOrder);
    EXPECT_NE(launch->signature, firstSignature);
    EXPECT_NE(NetWork::ParamText(NetWork::FindParam(launch->Params, "nonce")->value), firstNonce);
    // The stamp counts whole seconds, so the retry must be signed at least one second later.
    EXPECT_GT(std::get<std::int32_t>(NetWork::FindParam(launch->Params, "timestamp")->value), firstStamp);
}

TEST_F(PayCenterTest, BaseAddressIsThePayCentresVersionedApi) {
    // The address ends without a slash, and request paths such as "payments/paypal" begin without
    // one.
    EXPECT_EQ(payCenter->APIURL, BaseUrl() + "/api/v1");
}

} // namespace
