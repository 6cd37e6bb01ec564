// Scenario controls: failing, stalling, coded, compressed, refused and stepped answers, how long
// a rule lasts, and the admin controls' own checks.
#include "sandbox/sandbox_fixture.h"

#include "foundation/crypto/zip_compress.h"

namespace {

using nlohmann::json;

// The time stamp is a parameter so that the clock test can send the same call as of two different
// days.
wire::Call CreateCall(std::int64_t now, const wire::Keys& keys) {
    return wire::GameServerCall(wire::GsForm::SignedForm, "charge/create/",
                                {{"name", "paypal"}, {"charge_id", "1"}}, now, keys);
}

TEST_F(SandboxTest, HttpStatusRuleFailsTheNextAnswersOnlyWithAShapedBody) {
    // With times at 2, the loop uses the rule up and the third call gets the normal answer.
    Scenario({{"path", "/api/charge/create/"}, {"http_status", 503}, {"times", 2}});
    for (int i = 0; i < 2; ++i) {
        auto res = Send(CreateCall(kNow, Keys()));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 503);
        EXPECT_TRUE(json::parse(res->body).contains("code")) << res->body;
    }
    EXPECT_EQ(SendJson(CreateCall(kNow, Keys()))["code"], 0);

    // A rule with its own body replaces the shaped one, so the answer is compared as plain text.
    Scenario({{"path", "/api/v1/payments/paypal"}, {"http_status", 500}, {"body", "gateway down"}});
    // Sent with Send because Pay goes through SendJson, which expects status 200 and JSON.
    auto pc = Send(
        wire::PayCenterCall(wire::PcForm::Form, "payments/paypal", PaypalLaunch("http-500"), kNow, Keys()));
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->status, 500);
    EXPECT_EQ(pc->body, "gateway down");
}

TEST_F(SandboxTest, CodeRuleAnswersTheChosenGameServerCode) {
    // Both rules match the same path and give no times, so each serves one answer: 1000 first,
    // then 1128, then the normal 0.
    Scenario(
        json::array({{{"path", "/api/charge/create/"}, {"code", 1000}},
                     {{"path", "/api/charge/create/"}, {"code", 1128}, {"message", "maintenance at noon"}}}));
    json first = SendJson(CreateCall(kNow, Keys()));
    EXPECT_EQ(first["code"], 1000);
    EXPECT_FALSE(first.contains("data"));
    json second = SendJson(CreateCall(kNow, Keys()));
    EXPECT_EQ(second["code"], 1128);
    EXPECT_EQ(second["message"], "maintenance at noon");
    EXPECT_EQ(SendJson(CreateCall(kNow, Keys()))["code"], 0) << "rules are used up in order";
}

TEST_F(SandboxTest, DelayRuleOutlastsAShortClientTimeout) {
    Scenario({{"path", "/api/charge/mall"}, {"delay_ms", 5000}});
    // A client of its own, because the fixture's waits 10 seconds and would sit through the
    // 5-second delay. It has no control token, which the game API does not ask for.
    httplib::Client impatient("127.0.0.1", port);
    // The arguments are seconds and microseconds: 0 s and 300,000 µs make 0.3 s, far below the
    // delay of 5 s.
    impatient.set_read_timeout(0, 300000);
    wire::Call call = wire::GameServerCall(wire::GsForm::SignedForm, "charge/mall", {}, kNow, Keys());
    auto res = impatient.Post(call.target.c_str(), call.body, call.contentType.c_str());
    EXPECT_FALSE(res) << "the answer should arrive after the client gave up";
    // A read error shows that the connection was made and the answer was what failed to come.
    EXPECT_EQ(res.error(), httplib::Error::Read);
    EXPECT_EQ(Game("charge/mall")["code"], 0) << "the next answer comes at once";
}

TEST_F(SandboxTest, CompressRuleCompressesUnasked) {
    Scenario({{"path", "/api/charge/channel"}, {"compress", true}});
    auto res = Send(wire::GameServerCall(wire::GsForm::SignedForm, "charge/channel", {}, kNow, Keys()));
    ASSERT_TRUE(res);
    // A JSON object would contain '{', so its absence shows that the answer is compressed even
    // though the call passed no parameters. SendJson could not parse it, hence the plain Send.
    EXPECT_EQ(res->body.find('{'), std::string::npos);
    EXPECT_EQ(json::parse(HelperFuncs::ZipDecompress(res->body))["code"], 0);
}

TEST_F(SandboxTest, PrefixRulesAndRulesUntilCleared) {
    // The star makes the path a prefix, and times 0 keeps the rule until it is deleted. Three
    // calls on two paths, one of them repeated, show both.
    Scenario({{"path", "/api/kyc/*"}, {"code", 1100}, {"times", 0}});
    for (const char* api : {"kyc/token", "kyc/status", "kyc/token"})
        EXPECT_EQ(Game(api, {{"kyc_level", "L1"}})["code"], 1100) << api;
    EXPECT_EQ(Game("charge/mall")["code"], 0) << "other paths are untouched";
    auto rules = client->Get("/_sandbox/scenario");
    ASSERT_TRUE(rules);
    // The rule is still listed after three uses; a rule with a limit would have been used up.
    EXPECT_EQ(json::parse(rules->body).size(), 1u);
    auto cleared = client->Delete("/_sandbox/scenario", "", "application/json");
    ASSERT_TRUE(cleared);
    ASSERT_EQ(cleared->status, 200) << cleared->body;
    EXPECT_EQ(Game("kyc/token", {{"kyc_level", "L1"}})["code"], 0);
}

TEST_F(SandboxTest, PaypalLaunchStepIsChosenByRule) {
    Scenario({{"path", "/api/v1/payments/paypal"}, {"step", "complete"}});
    // The rule gives no times, so it covers this launch, and the second launch below gets the
    // default step, "webview".
    json done = Pay("payments/paypal", PaypalLaunch("paypal-complete"));
    EXPECT_EQ(done["data"]["step"], "complete");
    // The order number from the launch is looked up in a separate query, which shows that the
    // chosen step also changed the stored order.
    EXPECT_EQ(QueryOrder(done["data"]["order_no"])["data"]["status"], 3);
    EXPECT_EQ(Pay("payments/paypal", PaypalLaunch("paypal-default"))["data"]["step"], "webview");
}

TEST_F(SandboxTest, AdminControlsRefuseRulesTheyCannotUse) {
    // Each entry breaks one thing: syntax, a missing or malformed path, a value out of range or of
    // the wrong type, two settings that exclude each other, or an unknown key. The last one puts a
    // usable rule before a bad element.
    const char* bad[] = {
        "not json",
        R"({"times": 1})",
        R"({"path": "api/no-slash"})",
        R"({"path": "/api/x", "http_status": 42})",
        R"({"path": "/api/x", "delay_ms": -5})",
        R"({"path": "/api/x", "step": "teleport"})",
        R"({"path": "/api/x", "unpaid": "yes"})",
        R"({"path": "/api/x", "unpaid": true, "paid_on_query": true})",
        R"({"path": "/api/x", "colour": "red"})",
        R"([{"path": "/api/x"}, 7])",
    };
    for (const char* body : bad) {
        auto res = client->Post("/_sandbox/scenario", body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << body;
        EXPECT_FALSE(json::parse(res->body)["error"].get<std::string>().empty()) << body;
    }
    auto rules = client->Get("/_sandbox/scenario");
    ASSERT_TRUE(rules);
    // The usable rule in the last batch must not have been kept, so a batch is taken whole or not
    // at all.
    EXPECT_EQ(rules->body, "[]") << "a refused batch adds nothing";
}

TEST_F(SandboxTest, ClockControlMovesWhatTimeStampsAreJudgedBy) {
    // 86,400 seconds is one day, so the clock moves from 1778414400 to 1778500800.
    const std::int64_t later = kNow + 86400;
    auto set =
        client->Post("/_sandbox/clock", json{{"unix", later}, {"frozen", true}}.dump(), "application/json");
    ASSERT_TRUE(set);
    ASSERT_EQ(set->status, 200) << set->body;
    EXPECT_EQ(client->Get("/index.php?index=get_time")->body, std::to_string(later));
    // The call is signed correctly and differs from the next one only in its time stamp, so 1099
    // comes from its age of one day.
    EXPECT_EQ(SendJson(CreateCall(kNow, Keys()))["code"], 1099) << "yesterday's time stamp is stale now";
    EXPECT_EQ(SendJson(CreateCall(later, Keys()))["code"], 0);
    auto bad = client->Post("/_sandbox/clock", R"({"unix": "noon"})", "application/json");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
}

TEST_F(SandboxTest, AdminOrderControlForcesAState) {
    json order = Game("charge/create/", {{"name", "paypal"}, {"charge_id", "3"}})["data"];
    std::string key = order["order_id"];
    // The path is a temporary string that lives until the end of the whole statement, so its c_str
    // stays valid during the call.
    auto forced = client->Post(("/_sandbox/orders/" + key).c_str(), R"({"state": 2})", "application/json");
    ASSERT_TRUE(forced);
    EXPECT_EQ(json::parse(forced->body)["state"], 2);
    // The forced state is read back through the game's own call, where it appears as "status".
    EXPECT_EQ(Game("charge/webview/commit", {{"order_id", key}})["data"]["status"], 2);
    // State 3 is sent to an order that does not exist, giving 404; below, state 7 is sent to one
    // that does, giving 400. Each request has just one thing wrong.
    auto unknown = client->Post("/_sandbox/orders/none", R"({"state": 3})", "application/json");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    auto badState = client->Post(("/_sandbox/orders/" + key).c_str(), R"({"state": 7})", "application/json");
    ASSERT_TRUE(badState);
    EXPECT_EQ(badState->status, 400);
}

class StartupScenario : public SandboxTest {
protected:
    // The rule has to be in the options before the server is built, so it cannot go through
    // Scenario, which needs a running one.
    SandboxOptions Options() override {
        SandboxOptions o = SandboxTest::Options();
        o.scenarioJson = R"([{"path": "/api/charge/mall", "code": 1129}])";
        return o;
    }
};

TEST_F(StartupScenario, RulesGivenAtStartApply) {
    EXPECT_EQ(Game("charge/mall")["code"], 1129);
    // The second answer is normal again: a rule given at start also lasts for one answer unless it
    // says otherwise.
    EXPECT_EQ(Game("charge/mall")["code"], 0);
}

// Does without the fixture because the constructor itself has to throw, before any call to Start.
// The rule is valid JSON, but its path is a number.
TEST(SandboxStartup, UnusableScenarioTextStopsTheStart) {
    SandboxOptions o;
    o.quiet = true;
    o.settings.authKey = "k";
    o.scenarioJson = R"({"path": 5})";
    EXPECT_THROW(SandboxServer server(o), std::runtime_error);
}

} // namespace
