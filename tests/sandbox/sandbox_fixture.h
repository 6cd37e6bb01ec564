#pragma once
// An in-process kt-sandbox on a free loopback port with its own keys and a frozen clock, and a
// plain HTTP client to talk to it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "sandbox/wire_builder.h"
#include "sandbox_context.h"
#include "sandbox_server.h"

// 2026-05-10 12:00:00 UTC: where the sandbox clock stands in these tests.
inline constexpr std::int64_t kSandboxNow = 1778414400;

class SandboxTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kNow = kSandboxNow;

    static SandboxSettings TestSettings() {
        SandboxSettings s;
        s.payCenterUrl = "http://127.0.0.1:1";
        s.timeServerUrl = s.payCenterUrl;
        s.payCenterAppKey = "test-app-key";
        s.payCenterAppSecret = "test-secret-0123";        // 16 bytes
        s.messageEncryptKey = "test-envelope-key-012345"; // 24 bytes
        s.authKey = "test-auth-key";
        s.buildCode = "1.0.0";
        return s;
    }

    // SetUp reaches this through the virtual call, so an override takes effect before the server
    // is built. StartupScenario takes the base result and adds to it.
    virtual SandboxOptions Options() {
        SandboxOptions o;
        o.settings = TestSettings();
        o.quiet = true;
        o.startTime = static_cast<double>(kNow);
        o.frozenClock = true;
        return o;
    }

    void SetUp() override { StartServer(Options()); }
    void TearDown() override { StopServer(); }

    void StartServer(SandboxOptions options) {
        const std::string host = options.host;
        server = std::make_unique<SandboxServer>(std::move(options));
        port = server->Start();
        client = std::make_unique<httplib::Client>(host, port);
        client->set_url_encode(false);
        client->set_connection_timeout(5, 0);
        client->set_read_timeout(10, 0);
        // The controls want the token the server made; every call of the tests' client carries it.
        client->set_default_headers({{"X-Sandbox-Token", server->ControlToken()}});
    }
    void StopServer() {
        client.reset();
        if (server)
            server->Stop();
        server.reset();
    }

    // Taken from TestSettings, not from the running server; a fixture that changes the keys in
    // Options would also need its own version of this.
    wire::Keys Keys() const {
        SandboxSettings s = TestSettings();
        return {s.authKey, s.messageEncryptKey, s.payCenterAppKey, s.payCenterAppSecret};
    }

    // Any method other than GET goes out as POST.
    httplib::Result Send(const wire::Call& call) {
        if (call.method == "GET")
            return client->Get(call.target.c_str());
        return client->Post(call.target.c_str(), call.body, call.contentType.c_str());
    }

    // Sends and reads a 200 JSON answer.
    nlohmann::json SendJson(const wire::Call& call) {
        auto res = Send(call);
        EXPECT_TRUE(res) << "no answer to " << call.target;
        // ASSERT cannot be used in a function that returns a value. Indexing the null returned
        // here gives null again, so the caller's comparison fails instead of crashing.
        if (!res)
            return nullptr;
        EXPECT_EQ(res->status, 200) << call.target << ": " << res->body;
        auto doc = nlohmann::json::parse(res->body, nullptr, false);
        EXPECT_FALSE(doc.is_discarded()) << res->body;
        return doc;
    }

    nlohmann::json Game(const std::string& api, wire::Params params = {},
                        wire::GsForm form = wire::GsForm::SignedForm, std::int64_t timestamp = kNow) {
        return SendJson(wire::GameServerCall(form, api, std::move(params), timestamp, Keys()));
    }

    // The first nonce is "nonce1abcdefghijk", 17 characters. googletest builds a new fixture
    // object for each test, so the counter starts again there and does not repeat within one.
    std::string NextNonce() { return "nonce" + std::to_string(++nonceCounter) + "abcdefghijk"; }

    wire::PcRequest PcRequest() { return wire::PcRequest(NextNonce(), Keys().appKey, 1042); }

    nlohmann::json Pay(const std::string& api, wire::PcRequest req, wire::PcForm form = wire::PcForm::Form,
                       std::int64_t timestamp = kNow) {
        return SendJson(wire::PayCenterCall(form, api, std::move(req), timestamp, Keys()));
    }

    wire::PcRequest PaypalLaunch(const std::string& appOrderId, double amount = 4.99) {
        wire::PcRequest r = PcRequest();
        r.Add("app_order_id", appOrderId)
            .Add("amount", amount)
            .Add("callback_url", "http://")
            .Add("currency", "USD");
        return r;
    }

    wire::PcRequest CardLaunch(const std::string& appOrderId,
                               const std::string& cardNumber = "4111111111111111") {
        wire::PcRequest r = PcRequest();
        r.Add("app_order_id", appOrderId)
            .Add("amount", 9.99)
            .Add("callback_url", "https://www.example.org/")
            .Add("currency", "USD")
            .Add("country", "US")
            .Add("card_number", cardNumber)
            .Add("cvc", "987")
            .Add("year", "2030")
            .Add("month", "12")
            .Add("first_name", "Ada")
            .Add("last_name", "Cook")
            .Add("email", "ada@kitchen.example")
            .Add("white_list", "");
        return r;
    }

    nlohmann::json QueryOrder(const std::string& orderNo) {
        wire::PcRequest r = PcRequest();
        r.Add("order_no", orderNo);
        return Pay("client/orders/query", std::move(r), wire::PcForm::Get);
    }

    // Adds scenario rules through the admin control.
    void Scenario(const nlohmann::json& rules) {
        auto res = client->Post("/_sandbox/scenario", rules.dump(), "application/json");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
    }

    std::unique_ptr<SandboxServer> server;
    std::unique_ptr<httplib::Client> client;
    int port = 0;
    int nonceCounter = 0;
};
