// Plain HTTP walks through the checkout pages: Pay and Cancel settle the order, the end pages'
// addresses carry the order's end markers, and the commit and the query then say what happened.
#include "sandbox/sandbox_fixture.h"

#include <regex>

namespace {

using nlohmann::json;

class CheckoutTest : public SandboxTest {
protected:
    // Opens the checkout page at url, presses the named button and follows the redirect. Returns
    // the address of the end page (as a web view would see it).
    std::string Walk(const std::string& url, const std::string& button, const std::string& formBody = "") {
        const std::string base = "http://" + Options().host + ":" + std::to_string(port);
        EXPECT_EQ(url.rfind(base, 0), 0u) << url;
        auto page = client->Get(url.substr(base.size()).c_str());
        EXPECT_TRUE(page);
        if (!page)
            return {};
        EXPECT_EQ(page->status, 200);
        std::smatch m;
        std::regex form("<form method=\"post\" action=\"([^\"]+)\" id=\"kt-" + button +
                        "-form\"><button type=\"submit\" id=\"" + button + "\">");
        if (!std::regex_search(page->body, m, form)) {
            ADD_FAILURE() << "no " << button << " button on\n" << page->body;
            return {};
        }
        auto pressed = client->Post(m[1].str().c_str(), formBody, "application/x-www-form-urlencoded");
        EXPECT_TRUE(pressed);
        if (!pressed)
            return {};
        EXPECT_EQ(pressed->status, 303);
        std::string location = pressed->get_header_value("Location");
        auto end = client->Get(location.c_str());
        EXPECT_TRUE(end);
        if (end) {
            EXPECT_EQ(end->status, 200);
        }
        return base + location;
    }

    // The markers come straight from the answer's JSON array. One match anywhere in the address is
    // enough, and an empty array gives false.
    static bool EndsCheckout(const std::string& address, const json& markers) {
        for (const auto& m : markers)
            if (address.find(std::string(m)) != std::string::npos)
                return true;
        return false;
    }

    // The paid test expects 4.99 for this charge_id, so changing the id here means changing that
    // amount too.
    json CreateGameOrder() {
        json created = Game("charge/create/", {{"name", "paypal"}, {"charge_id", "2"}});
        EXPECT_EQ(created["code"], 0) << created;
        return created["data"];
    }

    // Code 0 is expected for unpaid and cancelled orders as well: it says the commit was
    // understood, while data.status tells what became of the order.
    json Commit(const std::string& orderId, const std::string& endUrl) {
        json commit = Game("charge/webview/commit", {{"order_id", orderId}, {"end_url", endUrl}});
        EXPECT_EQ(commit["code"], 0) << commit;
        return commit["data"];
    }
};

TEST_F(CheckoutTest, GameServerOrderPaidOnThePageCommitsAsPaid) {
    json order = CreateGameOrder();
    std::string end = Walk(order["url"], "pay");
    EXPECT_TRUE(EndsCheckout(end, order["monitor"]["sub_string"])) << end;
    EXPECT_FALSE(EndsCheckout(order["url"], order["monitor"]["sub_string"]));
    json data = Commit(order["order_id"], end);
    EXPECT_EQ(data["status"], 3);
    EXPECT_EQ(data["error"], "");
    EXPECT_EQ(data["charge_amount"]["money"], 4.99);
    EXPECT_EQ(server->Context().orders.Find(order["order_id"])->endUrl, end)
        << "the commit's end address is kept";
}

// A cancelled order commits as 9 with an error text. One whose page was never opened stays at 1,
// so a commit alone settles nothing.
TEST_F(CheckoutTest, GameServerOrderCancelledOrUntouchedCommitsAsNotPaid) {
    json cancelled = CreateGameOrder();
    std::string end = Walk(cancelled["url"], "cancel");
    EXPECT_TRUE(EndsCheckout(end, cancelled["monitor"]["sub_string"])) << end;
    json c = Commit(cancelled["order_id"], end);
    EXPECT_EQ(c["status"], 9);
    EXPECT_FALSE(std::string(c["error"]).empty());

    json untouched = CreateGameOrder();
    EXPECT_EQ(Commit(untouched["order_id"], "")["status"], 1);
}

TEST_F(CheckoutTest, PaymentCentreOrdersQueryAsPaidCancelledOrPaying) {
    json paid = Pay("payments/paypal", PaypalLaunch("walk-paid"))["data"];
    std::string end = Walk(paid["url"], "pay");
    EXPECT_TRUE(EndsCheckout(end, paid["monitor"]["sub_string"])) << end;
    json q = QueryOrder(paid["order_no"]);
    EXPECT_EQ(q["data"]["status"], 3) << q;
    EXPECT_FALSE(std::string(q["data"]["pay_at"]).empty());

    json cancelled = Pay("payments/paypal", PaypalLaunch("walk-cancelled"))["data"];
    // The returned address is not needed here; Walk still checks that the button exists and that
    // the end page opens.
    Walk(cancelled["url"], "cancel");
    EXPECT_EQ(QueryOrder(cancelled["order_no"])["data"]["status"], 9);

    json untouched = Pay("payments/paypal", PaypalLaunch("walk-untouched"))["data"];
    EXPECT_EQ(QueryOrder(untouched["order_no"])["data"]["status"], 1);
}

TEST_F(CheckoutTest, ASettledOrderStaysSettled) {
    json order = CreateGameOrder();
    std::string url = order["url"];
    Walk(url, "pay");
    std::string key = order["order_id"];
    // Posted directly to its address, without going through the page, so the server itself has to
    // keep the paid state. The reply is the usual 303 redirect, which is why the commit below
    // decides.
    auto cancel =
        client->Post(("/checkout/" + key + "/cancel").c_str(), "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->status, 303);
    EXPECT_EQ(Commit(key, "")["status"], 3) << "a paid order cannot be cancelled afterwards";
    auto page = client->Get(("/checkout/" + key).c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body.find("id=\"pay\""), std::string::npos) << "no Pay button on a settled order";
}

TEST_F(CheckoutTest, ThePageNamesTheWayOfPaymentAsAPayerReadsIt) {
    const json paypal = CreateGameOrder();
    const json card = Game("charge/create/", {{"name", "credit_card"}, {"charge_id", "2"}})["data"];
    for (const auto& [order, named] : {std::pair{paypal, "via PayPal"}, std::pair{card, "via card"}}) {
        auto page = client->Get(("/checkout/" + std::string(order["order_id"])).c_str());
        ASSERT_TRUE(page);
        EXPECT_NE(page->body.find(named), std::string::npos) << page->body;
        EXPECT_EQ(page->body.find("credit_card"), std::string::npos) << page->body;
    }
}

TEST_F(CheckoutTest, UnpaidScenarioLeavesTheOrderPayingAfterPay) {
    // With this rule Pay still leads to an end page carrying a marker while the status stays 1.
    // Reaching the end address therefore proves no payment; only a commit or query does.
    Scenario({{"path", "/api/charge/create/"}, {"unpaid", true}});
    json order = CreateGameOrder();
    std::string end = Walk(order["url"], "pay");
    EXPECT_TRUE(EndsCheckout(end, order["monitor"]["sub_string"]));
    EXPECT_EQ(Commit(order["order_id"], end)["status"], 1);

    // The "complete" step involves no checkout page, so there is no Walk: the launch answers as
    // finished and the query still reports 1.
    Scenario({{"path", "/api/v1/payments/credit_card"}, {"unpaid", true}, {"step", "complete"}});
    json card = Pay("payments/credit_card", CardLaunch("unpaid-card"))["data"];
    EXPECT_EQ(card["step"], "complete");
    EXPECT_EQ(QueryOrder(card["order_no"])["data"]["status"], 1);
}

TEST_F(CheckoutTest, PagesOfNoOrderOrTheWrongMethodAreRefused) {
    json order = CreateGameOrder();
    std::string key = order["order_id"];
    // An unknown order or page gives 404, while a real address asked for with the wrong method
    // gives 405: /pay accepts a POST, not a GET.
    const std::pair<std::string, int> gets[] = {
        {"/checkout/paypal_0000000000000000", 404},
        {"/checkout/..%2F..%2Fetc", 404},
        {"/checkout/<script>", 404},
        {"/checkout/" + key + "/pay", 405},
        {"/checkout/" + key + "/elsewhere", 404},
    };
    for (const auto& [path, status] : gets) {
        auto res = client->Get(path.c_str());
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, status) << path;
        EXPECT_EQ(res->body.find("<script>"), std::string::npos) << "nothing from the address is echoed raw";
    }
    // Two of the addresses above name this real order, one of them its Pay address, so a GET there
    // must not count as pressing the button.
    EXPECT_EQ(Commit(key, "")["status"], 1) << "none of that touched the order";
}

// A sandbox listening on another address (a phone on the network reaches it there): the checkout
// pages it names are on that address, where the phone can open them.
class CheckoutOnAnotherAddress : public CheckoutTest {
protected:
    SandboxOptions Options() override {
        SandboxOptions o = CheckoutTest::Options();
        o.host = "127.0.0.2";
        return o;
    }
};

TEST_F(CheckoutOnAnotherAddress, BothBackEndsNameCheckoutPagesOnTheSandboxsOwnAddress) {
    json order = CreateGameOrder();
    std::string end = Walk(order["url"], "pay");
    EXPECT_TRUE(EndsCheckout(end, order["monitor"]["sub_string"])) << end;
    EXPECT_EQ(Commit(order["order_id"], end)["status"], 3);

    json launched = Pay("payments/paypal", PaypalLaunch("walk-elsewhere"))["data"];
    end = Walk(launched["url"], "pay");
    EXPECT_TRUE(EndsCheckout(end, launched["monitor"]["sub_string"])) << end;
    EXPECT_EQ(QueryOrder(launched["order_no"])["data"]["status"], 3);
}

} // namespace
