// The answer records of the game server: parsing by field name, the derived values and their
// edge cases, the parser bindings, and the codes of exchanges that did not finish.
#include <nlohmann/json.hpp>

#include "foundation/server_time_tool.h"
#include "net/charge_requests.h"
#include "net/charge_responses.h"
#include "net/http_manager.h"
#include "net/http_resp_code.h"
#include "net/payment_responses.h"
#include "net/response_parser.h"
#include "net/signing_fixture.h"
#include "platform/http.h"

namespace {

using namespace NetWork;
using json = nlohmann::ordered_json; // the answers keep the order they are written in

// Builds a typed record the way the client does: the path picks the parser and As<T> narrows the
// result, so T has to be the type bound to that path. The failures raised here do not stop the
// test, which is why callers that go on to dereference the result mostly assert on it first. A
// SerializeFail answer is reported with its error text, as a bare code would not show which field
// broke.
template <class T> std::shared_ptr<T> Parse(const std::string& api, const json& answer) {
    auto parsed = ResponseParser::ToObjectEx(api, answer.dump());
    EXPECT_TRUE(parsed);
    if (parsed && parsed->code == HttpRespCode::SerializeFail)
        ADD_FAILURE() << parsed->error;
    return As<T>(parsed);
}

// Wraps the item as the single entry of a mall answer, so it passes through the real parser. The
// result is a copy, since the parsed answer goes away on return, and an empty list gives a default
// Commodity.
Commodity CommodityOf(const json& item) {
    auto mall = Parse<ChargeMallResponse>("charge/mall", {{"code", 0}, {"data", {{"list", {item}}}}});
    return mall && !mall->data.list.empty() ? mall->data.list[0] : Commodity{};
}

using RecordsTest = SigningTest;

TEST_F(RecordsTest, CommodityMapReadingsGiveZeroWhenTheMapOrTheKeyIsMissing) {
    // There is no extra_items object at all here, so the readings have no map to look in. The next
    // item has the map but not the key for cash.
    const Commodity bare = CommodityOf({{"id", 4}, {"amount", 19.99}});
    EXPECT_EQ(bare.id, 4);
    for (double reading : {bare.RewardCash(), bare.RewardDiamond(), bare.StartTime()})
        EXPECT_EQ(reading, 0);
    EXPECT_EQ(bare.PackId(), 0);
    EXPECT_EQ(bare.CardNum(), 0);

    const Commodity diamonds = CommodityOf({{"extra_items", {{"2", 120}}}});
    EXPECT_EQ(diamonds.RewardDiamond(), 120);
    EXPECT_EQ(diamonds.RewardCash(), 0);

    // Fractions are cut toward zero: 7.9 gives 7, and -2.5 gives -2 where rounding down would give
    // -3.
    const Commodity pack =
        CommodityOf({{"extra_items", {{"pack_id", 7.9}, {"card_number", -2.5}, {"start_time", 99}}}});
    EXPECT_EQ(pack.PackId(), 7);
    EXPECT_EQ(pack.CardNum(), -2);
    EXPECT_EQ(pack.StartTime(), 99);
    // 1e12 does not fit an int, so the reading stops at the largest int. A plain cast of such a
    // double would be undefined.
    EXPECT_EQ(CommodityOf({{"extra_items", {{"pack_id", 1e12}}}}).PackId(), 2147483647);
}

TEST_F(RecordsTest, FirstBuyAndRecommendationNeedAPositiveValue) {
    // A missing field, a zero and an explicit null must read alike as false, and the null must not
    // make parsing fail.
    const std::pair<json, bool> firstBuy[] = {{json::object(), false},
                                              {{{"first_buy", 0}}, false},
                                              {{{"first_buy", nullptr}}, false},
                                              {{{"first_buy", 1}}, true}};
    for (const auto& [item, expected] : firstBuy)
        EXPECT_EQ(CommodityOf(item).IsFirstBuy(), expected) << item;
    // The stored 3 comes back as 1: the reading is a yes or no, not the value itself.
    EXPECT_EQ(CommodityOf({{"extra_recommend", 3}}).UseChannelRecommend(), 1);
    EXPECT_EQ(CommodityOf({{"extra_recommend", 0}}).UseChannelRecommend(), 0);
    // The JSON key and the member share this exact spelling. Changing it on one side alone would
    // leave the value unread.
    EXPECT_EQ(CommodityOf({{"posision", 5}}).posision, 5);
}

TEST_F(RecordsTest, CreationIsInRiskOnlyWhileItsEndLiesAfterTheServerSecond) {
    // The second is read once and the cases are built around it, so the now + 1 case holds only
    // while the server clock does not move on during the loop.
    const int now = ServerTimeTool::ServerTimeSpanSecondsInt32();
    struct Case {
        const char* step;
        std::optional<int> end;
        bool inRisk;
    };
    // The end has to be strictly later: now + 1 is in risk, now itself is not. A missing end
    // counts as no risk, and a step other than risk_control gives false even with 100 seconds
    // left.
    const Case cases[] = {{"risk_control", now + 1, true},  {"risk_control", now, false},
                          {"risk_control", now - 5, false}, {"risk_control", std::nullopt, false},
                          {"webview", now + 100, false},    {"", now + 100, false}};
    for (const Case& c : cases) {
        json data = {{"step", c.step}};
        // For nullopt the key is left out of the answer altogether, rather than sent as null.
        if (c.end)
            data["risk_charge_end_time"] = *c.end;
        auto created = Parse<ChargeCreateResponse>("charge/create/", {{"code", 0}, {"data", data}});
        ASSERT_TRUE(created);
        EXPECT_EQ(created->data.IsInRisk(), c.inRisk) << data;
        // Both creation records carry the same rule, so the same data is read through each of
        // them. A change to one has to be made to the other.
        auto order = Parse<CraeteOrderPayCResponse>("payment/order", {{"code", 0}, {"data", data}});
        ASSERT_TRUE(order);
        EXPECT_EQ(order->data.IsInRisk(), c.inRisk) << data;
    }
}

TEST_F(RecordsTest, ExtraParamsGetTheDeviceMembersOnce) {
    auto order =
        Parse<CraeteOrderPayCResponse>("payment/order", {{"code", 0}, {"data", {{"step", "risk_user"}}}});
    ASSERT_TRUE(order);
    EXPECT_TRUE(order->data.IsRiskUser());
    EXPECT_FALSE(order->data.extra_params);
    // The call creates the missing extra_params object and fills it with seven members, in the
    // order of this text.
    EXPECT_EQ(order->data.GetExtraParamJson(),
              "{\"user_agent\":\"Linux 6.1.0 #1 SMP\",\"platform\":\"Android\",\"app_vesion\":\"1.0.0\","
              "\"device_model\":\"Test Bench\",\"mobile_uid\":0,\"language\":\"English\",\"client_ips\":0}");
    // The members are now present, so adding them again is refused with an exception instead of
    // overwriting or doubling them.
    EXPECT_THROW(order->data.GetExtraParamJson(), std::logic_error);
    EXPECT_EQ(order->data.extra_params->members.size(), 7u) << "a refused second call adds nothing";

    // Only language clashes here, and it comes sixth in the order the members are written. That
    // the count stays at two shows that the clash is found before anything is added, so a refused
    // call leaves the server's object as it was.
    auto given = Parse<CraeteOrderPayCResponse>(
        "payment/order", {{"code", 0}, {"data", {{"extra_params", {{"ref", {1, 2}}, {"language", "x"}}}}}});
    ASSERT_TRUE(given);
    EXPECT_THROW(given->data.GetExtraParamJson(), std::logic_error);
    EXPECT_EQ(given->data.extra_params->members.size(), 2u);
}

TEST_F(RecordsTest, CreditChannelNameFallsBackToTheOrderIdAndIsKept) {
    struct Case {
        const char* channel;
        const char* orderId;
        const char* name;
    };
    // With no channel the name is the order id up to its last underscore: abc_12_9 gives abc_12,
    // and _9 gives an empty name. An id without an underscore gives an empty name too, not the
    // whole id. A channel that was sent wins over the id.
    const Case cases[] = {{"", "abc_12_9", "abc_12"},   {"", "_9", ""},         {"", "abc", ""},
                          {"visa", "abc_12_9", "visa"}, {"", "card_1", "card"}, {"", "", ""}};
    for (const Case& c : cases) {
        auto credit = Parse<ChargeCreateCreditResponse>(
            "charge/create/credit_card",
            {{"code", 0}, {"data", {{"_channel", c.channel}, {"order_id", c.orderId}}}});
        ASSERT_TRUE(credit);
        EXPECT_EQ(credit->data.ChannelName(), c.name) << c.orderId;
        // ChannelName() stores its result in the record, so this check has to follow the call
        // above.
        EXPECT_EQ(credit->data._channel, c.name) << "kept once worked out";
    }
}

TEST_F(RecordsTest, CreditErrorsAndTheFormStep) {
    auto parse = [](const json& data) {
        return Parse<ChargeCreateCreditResponse>("charge/create/credit_card", {{"code", 0}, {"data", data}});
    };
    // The error text alone does not make a failure. Without an error_code the record counts as
    // good and the text is not passed on.
    auto none = parse({{"error", "ignored without a code"}});
    EXPECT_FALSE(none->data.Failed());
    EXPECT_EQ(none->data.ErrorEx(), "");
    // Code 400 swaps the server's text for the fixed word Fail, while another code such as 502
    // lets the text through.
    auto fourHundred = parse({{"error_code", 400}, {"error", "card declined"}});
    EXPECT_TRUE(fourHundred->data.Failed());
    EXPECT_EQ(fourHundred->data.ErrorEx(), "Fail");
    auto other = parse({{"error_code", 502}, {"error", "gateway down"}});
    EXPECT_EQ(other->data.ErrorCode(), 502);
    EXPECT_EQ(other->data.ErrorEx(), "gateway down");

    // Waiting for a form takes both the wait_form step and at least one field. The two checks
    // below each take one of these away.
    EXPECT_TRUE(parse({{"step", "wait_form"}, {"fields", {{{"key", "otp"}}}}})->data.WaitForm());
    EXPECT_FALSE(parse({{"step", "wait_form"}, {"fields", json::array()}})->data.WaitForm());
    EXPECT_FALSE(parse({{"step", "webview"}, {"fields", {{{"key", "otp"}}}}})->data.WaitForm());
    // The form commit answers with the same record.
    auto form =
        Parse<ChargeFormCommitResponse>("charge/form/commit", {{"code", 0}, {"data", {{"error_code", 400}}}});
    ASSERT_TRUE(form);
    EXPECT_EQ(form->data.ErrorEx(), "Fail");
}

TEST_F(RecordsTest, ChannelListKeepsTheServersOrder) {
    // zeta is put before alpha on purpose: a container sorted by key would turn them round and
    // fail the checks below. A channel with no methods must still be listed, with an empty method
    // list.
    auto channels = Parse<ChargeChannelPayCResponse>(
        "payment/user/channel",
        {{"code", 0}, {"data", {{"channel_list", {{"zeta", {"z"}}, {"alpha", json::array()}}}}}});
    ASSERT_TRUE(channels);
    const auto list = channels->ToChargeChannels();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "zeta");
    EXPECT_EQ(list[1].name, "alpha");
    EXPECT_TRUE(list[0].method.empty());
    // With no channel_list in the data the result is an empty list, so a caller can loop over it
    // without a check.
    auto none =
        Parse<ChargeChannelPayCResponse>("payment/user/channel", {{"code", 0}, {"data", json::object()}});
    EXPECT_TRUE(none->ToChargeChannels().empty());
}

TEST_F(RecordsTest, QueryTipsFallBackToTheErrorMessage) {
    auto parse = [](const json& data) {
        return Parse<QueryOrderPayCResponse>("payment/query", {{"code", 0}, {"data", data}});
    };
    // tips_msg wins when it is present, error_msg stands in when it is not, and with neither the
    // text is empty.
    EXPECT_EQ(parse({{"error_msg", "declined"}})->data.TipsMsg(), "declined");
    EXPECT_EQ(parse({{"error_msg", "declined"}, {"tips_msg", "try again"}})->data.TipsMsg(), "try again");
    EXPECT_EQ(parse(json::object())->data.TipsMsg(), "");
    EXPECT_EQ(parse({{"source_name", "paypal"}})->data.ChannelName(), "paypal");
}

TEST_F(RecordsTest, CommonAnswerKeepsItsExtrasAndWritesItselfBack) {
    const json answer = {{"code", 0},
                         {"time", 42},
                         {"message", "ok"},
                         {"tag", {{"vip", true}, {"box", {{"n", 1}}}}},
                         {"popup_notice", {{"id", 3}, {"title", "Sale"}}},
                         {"notification", {{{"name", "mail"}}}},
                         {"data", {{"channel", "paypal"}}}};
    auto parsed = Parse<ChargeRecommendChannelResponse>("charge/recommend/channel", answer);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->TimeSpan(), 42);
    EXPECT_TRUE(parsed->HasPopupNotice());
    EXPECT_EQ(parsed->popup_notice->title, "Sale");
    ASSERT_TRUE(parsed->notification);
    EXPECT_EQ((*parsed->notification)[0].name, "mail");
    ASSERT_NE(parsed->tag.Find("box"), nullptr);
    // A nested object inside tag is held as its compact JSON text.
    EXPECT_EQ(*parsed->tag.Find("box"), "{\"n\":1}");
    EXPECT_EQ(parsed->Error(), "");

    const json written = json::parse(parsed->ToJson());
    // Writing back must turn the stored text of box into an object again. Written as a string it
    // would no longer equal the original tag.
    EXPECT_EQ(written["tag"], answer["tag"]);
    EXPECT_EQ(written["data"]["channel"], "paypal");
    EXPECT_EQ(written["popup_notice"]["id"], 3);

    // A missing time reads as 0 but is not written back, so the record keeps absent apart from
    // zero. Writing a 0 here would change the answer's meaning.
    auto bare = Parse<ChargeRecommendChannelResponse>("charge/recommend/channel", {{"code", 7}});
    EXPECT_EQ(bare->TimeSpan(), 0);
    EXPECT_FALSE(bare->HasPopupNotice());
    EXPECT_FALSE(json::parse(bare->ToJson()).contains("time"));
}

TEST_F(RecordsTest, CreationPathsBindByPrefixAndTheCreditPathExactly) {
    const json answer = {{"code", 0}, {"data", {{"step", "webview"}}}};
    for (const char* api : {"charge/create/", "charge/create/paypal", "charge/create/alipay"})
        EXPECT_TRUE(As<ChargeCreateResponse>(ResponseParser::ToObjectEx(api, answer.dump()))) << api;
    // This path also begins with charge/create/, so its exact binding has to win over the prefix.
    // Otherwise the answer would come back as a ChargeCreateResponse and the cast would not hold.
    EXPECT_TRUE(As<ChargeCreateCreditResponse>(
        ResponseParser::ToObjectEx("charge/create/credit_card", answer.dump())));
    // The slash belongs to the prefix, so charge/creates does not match it. An unbound path gives
    // a record with its own code and a message naming the path, not a null pointer.
    const auto stray = ResponseParser::ToObjectEx("charge/creates", answer.dump());
    EXPECT_EQ(stray->code, 100000);
    EXPECT_EQ(stray->error, "[charge/creates]: error=未注册解析器");
    EXPECT_TRUE(ResponseParser::ToObject("kyc/status", answer.dump()));
}

TEST_F(RecordsTest, ActivityEndCodes) {
    for (int code : {1140, 1145})
        EXPECT_TRUE(HttpRespCode::IsActivityEndCode(code));
    // The neighbours 1141 and 1144 show that the two end codes are single values and not the ends
    // of a range.
    for (int code : {0, 1139, 1141, 1144, 1146})
        EXPECT_FALSE(HttpRespCode::IsActivityEndCode(code));
}

// The final states the transport can report, each with its code; the sandbox can only make a
// few of them happen, so the dispatcher is handed each state directly.
TEST_F(RecordsTest, UnfinishedExchangeGivesMinusItsStateOrMinusThreeForInitial) {
    auto* manager = engine->CreateObject("HttpManager")->AddComponent<HttpManager>();
    const std::pair<platform::HttpState, int> cases[] = {
        {platform::HttpState::Initial, -3},    {platform::HttpState::Queued, -1},
        {platform::HttpState::Processing, -2}, {platform::HttpState::Error, -4},
        {platform::HttpState::Aborted, -5},    {platform::HttpState::ConnectionTimedOut, -6},
        {platform::HttpState::TimedOut, -7}};
    for (const auto& [state, code] : cases) {
        std::vector<std::shared_ptr<Response>> told;
        auto task = std::make_shared<ChargeMallRequest>(
            [&](const std::shared_ptr<Response>& r) { told.push_back(r); });
        task->repeat = 0; // the last attempt: the one that tells the callback
        platform::HttpResponse answer;
        answer.state = state;
        answer.errorText = "broken pipe";
        EXPECT_FALSE(manager->DoResponse(task, answer));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0]->code, code);
        EXPECT_EQ(told[0]->error.find("error=broken pipe"), told[0]->error.size() - 17);
    }
    auto silent = std::make_shared<ChargeMallRequest>(nullptr);
    platform::HttpResponse quiet;
    quiet.state = platform::HttpState::Aborted;
    EXPECT_FALSE(manager->DoResponse(silent, quiet));
}

} // namespace
