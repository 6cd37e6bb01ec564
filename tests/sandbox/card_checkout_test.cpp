// Card checkouts pass through a 3-D Secure page that nobody can get past by pressing buttons:
// only the page script handed out with the order knows the one-time code. Walked here with plain
// HTTP, the code read out of the script as the web view would receive it; the end markers show up
// only on the end pages.
#include "sandbox/sandbox_fixture.h"

#include <functional>
#include <regex>

#include "checkout_pages.h"
#include "foundation/crypto/aes_tool.h"
#include "foundation/crypto/base64.h"

namespace {

using nlohmann::json;

// What a card launch hands to the web view, whichever back end made the order.
struct CardOrder {
    std::string key;
    std::string url;
    std::vector<std::string> markers;
    std::string scriptFor; // the page script's sub_string
    std::string script;    // plain script text
};

// Selects which API makes and reports the order. Launch and StateOf treat everything that is not
// PayCentre as the game server, so a third value would need its own branch in both.
enum class Backend { PayCentre, GameServer };

class CardCheckout : public SandboxTest, public testing::WithParamInterface<Backend> {
protected:
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }

    // Folds two answer shapes into one CardOrder so the tests need not know the back end:
    // order_no, helpers and content from the payment centre become order_id, javascript and script
    // from the game server.
    CardOrder Launch(const std::string& appOrderId) {
        CardOrder o;
        if (GetParam() == Backend::PayCentre) {
            json d = Pay("payments/credit_card", CardLaunch(appOrderId))["data"];
            EXPECT_EQ(d["step"], "webview") << d;
            o.key = d["order_no"];
            o.url = d["url"];
            o.markers = d["monitor"]["sub_string"].get<std::vector<std::string>>();
            EXPECT_EQ(d["helpers"].size(), 1u) << d;
            o.scriptFor = d["helpers"][0]["sub_string"];
            std::string content = d["helpers"][0]["content"];
            // The content is the IV, a '#', then the ciphertext. "abc#XYZ" gives the IV "abc" and,
            // from index 3 + 1, the ciphertext "XYZ". Without a '#' the IV would be the whole text
            // and the second substr would throw.
            std::string iv = content.substr(0, content.find('#'));
            AESTool tool{Keys().appSecret, iv, AESTool::kModeCbc, AESTool::kPaddingPkcs7};
            // Decrypting yields Base64, not the script itself, so a second decoding is needed. The
            // game server's branch has only the Base64 layer.
            o.script = HelperFuncs::Base64StringToString(tool.Decipher(content.substr(iv.size() + 1)));
        } else {
            json d = Game("charge/create/credit_card", {{"name", "credit_card"}, {"charge_id", "3"}})["data"];
            EXPECT_EQ(d["step"], "webview") << d;
            o.key = d["order_id"];
            o.url = d["url"];
            o.markers = d["monitor"]["sub_string"].get<std::vector<std::string>>();
            EXPECT_EQ(d["javascript"].size(), 1u) << d;
            o.scriptFor = d["javascript"][0]["sub_string"];
            o.script = HelperFuncs::Base64StringToString(d["javascript"][0]["script"].get<std::string>());
        }
        return o;
    }

    // The order state as the back end that made it reports it.
    int StateOf(const CardOrder& o) {
        // Tests ask this in the middle of a checkout and then carry on with the same order, so
        // asking must not settle it. They expect 1 while it is unpaid, 3 once paid and 9 once
        // cancelled.
        if (GetParam() == Backend::PayCentre)
            return QueryOrder(o.key)["data"]["status"];
        return Game("charge/webview/commit", {{"order_id", o.key}})["data"]["status"];
    }

    // One marker found anywhere in the address is enough. An empty list never matches, while an
    // empty marker would match every address, including the first page's.
    static bool HasMarker(const std::string& address, const CardOrder& o) {
        for (const auto& m : o.markers)
            if (address.find(m) != std::string::npos)
                return true;
        return false;
    }

    // Returns only the digits between the quotes: c.value='12345678' gives 12345678. A script
    // without such an assignment gives an empty string, which the caller has to check before
    // indexing into it.
    static std::string CodeIn(const std::string& script) {
        std::smatch m;
        std::regex value("c\\.value='([0-9]+)'");
        return std::regex_search(script, m, value) ? m[1].str() : "";
    }

    httplib::Result Post(const std::string& path, const std::string& body) {
        return client->Post(path.c_str(), body, "application/x-www-form-urlencoded");
    }
};

// The order of steps matters: Pay, the refused codes, then the right one. A correct code settles
// the order, so nothing about refusals could be shown after it.
TEST_P(CardCheckout, OnlyThePageScriptsCodeGetsPastTheVerificationPage) {
    CardOrder o = Launch("card-3ds");
    ASSERT_EQ(o.url, Base() + "/checkout/" + o.key);
    EXPECT_FALSE(HasMarker(o.url, o)) << "the first page must not end the checkout";

    auto first = client->Get(("/checkout/" + o.key).c_str());
    ASSERT_TRUE(first);
    EXPECT_NE(first->body.find("<button type=\"submit\" id=\"pay\">"), std::string::npos) << first->body;
    EXPECT_NE(first->body.find("<button type=\"submit\" id=\"cancel\">"), std::string::npos);
    EXPECT_EQ(first->body.find(o.scriptFor), std::string::npos) << "the script is not meant for it";

    auto pay = Post("/checkout/" + o.key + "/pay", "");
    ASSERT_TRUE(pay);
    ASSERT_EQ(pay->status, 303);
    std::string verify = pay->get_header_value("Location");
    EXPECT_NE(verify.find("3ds"), std::string::npos) << verify;
    // Location holds a path only, as the later Get with the same value shows, so the base goes in
    // front to compare a full address.
    EXPECT_NE((Base() + verify).find(o.scriptFor), std::string::npos)
        << "the page script matches the 3ds page";
    EXPECT_FALSE(HasMarker(Base() + verify, o));
    EXPECT_EQ(StateOf(o), 1) << "Pay alone pays nothing";

    auto page = client->Get(verify.c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // The pattern is a named variable because the iterators below keep a pointer to it while they
    // walk the page.
    std::regex buttons("<button[^>]*>");
    auto count = std::distance(std::sregex_iterator(page->body.begin(), page->body.end(), buttons),
                               std::sregex_iterator());
    EXPECT_EQ(count, 1) << "only Cancel: nothing a player could press to pass\n" << page->body;
    EXPECT_NE(page->body.find("id=\"cancel\""), std::string::npos);
    EXPECT_EQ(page->body.find("type=\"text\""), std::string::npos) << "no field Enter would send";
    EXPECT_NE(page->body.find("id=\"kt-3ds-form\""), std::string::npos);
    EXPECT_NE(page->body.find("id=\"kt-3ds-code\""), std::string::npos);

    const std::string code = CodeIn(o.script);
    // Stops the test unless there are eight digits, since the line that changes wrong[3] would
    // otherwise index into a missing or short code.
    ASSERT_EQ(code.size(), 8u) << o.script;
    EXPECT_NE(o.script.find("function all()"), std::string::npos);
    EXPECT_NE(o.script.find(".submit()"), std::string::npos) << "all() sends the form itself";
    std::string wrong = code;
    // Changes one digit and keeps both length and character class, so only the value is wrong:
    // 12345678 becomes 12355678. A 9 wraps to 0 to remain a digit.
    wrong[3] = wrong[3] == '9' ? '0' : static_cast<char>(wrong[3] + 1);
    // No field, an empty value, one digit off, and the right code with a digit too many. The last
    // would slip through a check that compared only the beginning.
    const std::string refusedBodies[] = {"", "code=", "code=" + wrong, "code=" + code + "0"};
    for (const std::string& body : refusedBodies) {
        auto refused = Post(verify, body);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 403) << body;
        EXPECT_NE(refused->body.find("id=\"kt-3ds-form\""), std::string::npos) << "the page stays";
    }
    EXPECT_EQ(StateOf(o), 1);

    // The same order takes the right code after four refusals, so a refused try must neither use
    // up the code nor close the page.
    auto passed = Post(verify, "code=" + code);
    ASSERT_TRUE(passed);
    ASSERT_EQ(passed->status, 303);
    std::string end = Base() + passed->get_header_value("Location");
    EXPECT_TRUE(HasMarker(end, o)) << end;
    auto endPage = client->Get(passed->get_header_value("Location").c_str());
    ASSERT_TRUE(endPage);
    EXPECT_EQ(endPage->status, 200);
    EXPECT_EQ(StateOf(o), 3);
    // Read from the server's own order record, because the answers checked above do not show
    // whether the script's step was taken.
    EXPECT_TRUE(server->Context().orders.Find(o.key)->helperRan);
}

TEST_P(CardCheckout, CancelOnTheVerificationPageEndsTheCheckoutCancelled) {
    CardOrder o = Launch("card-3ds-cancel");
    auto pay = Post("/checkout/" + o.key + "/pay", "");
    ASSERT_TRUE(pay);
    auto cancel = Post("/checkout/" + o.key + "/cancel", "");
    ASSERT_TRUE(cancel);
    ASSERT_EQ(cancel->status, 303);
    EXPECT_TRUE(HasMarker(Base() + cancel->get_header_value("Location"), o));
    EXPECT_EQ(StateOf(o), 9);
    // Sends the code that would have paid before the cancel. Only the order's state is judged
    // afterwards, not the status of this reply.
    auto late = Post("/checkout/" + o.key + "/3ds", "code=" + CodeIn(o.script));
    ASSERT_TRUE(late);
    EXPECT_EQ(StateOf(o), 9) << "the code no longer pays a cancelled order";
}

// The lambda names the rows, so a failure reads PayCentre or GameServer instead of an index.
// GoogleTest accepts only letters, digits and underscores here, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(BothBackends, CardCheckout, testing::Values(Backend::PayCentre, Backend::GameServer),
                         [](const auto& row) {
                             return std::string(row.param == Backend::PayCentre ? "PayCentre" : "GameServer");
                         });

TEST(CardVerificationScript, FillsInTheCodeAndSendsTheFormOnce) {
    std::string script = CardVerificationScript("12345678");
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(script.rfind("function all(){", 0), 0u) << script;
    EXPECT_NE(script.find("'12345678'"), std::string::npos);
    EXPECT_NE(script.find("data-sent"), std::string::npos) << "a second all() sends nothing";
    EXPECT_NE(CardVerificationScript("87654321"), script);
}

// The "browser" step opens the checkout outside the game: there is no page script there, so a
// card order made for it pays with the Pay button alone; or, with "paid_on_query", it counts as
// paid outside the game by the time the game asks.
TEST_F(SandboxTest, BrowserStepOrdersPayWithoutTheVerificationPage) {
    // The rule has to be in place before the launch it is meant for, since it shapes the answer to
    // that call.
    Scenario({{"path", "/api/v1/payments/credit_card"}, {"step", "browser"}});
    json d = Pay("payments/credit_card", CardLaunch("card-browser"))["data"];
    ASSERT_EQ(d["step"], "browser");
    EXPECT_TRUE(d["helpers"].empty());
    std::string key = d["order_no"];
    auto pay = client->Post(("/checkout/" + key + "/pay").c_str(), "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->get_header_value("Location"), "/checkout/" + key + "/paid");
    EXPECT_EQ(QueryOrder(key)["data"]["status"], 3);
}

TEST_F(SandboxTest, PaidOnQueryOrdersAreFoundPaidByTheirFirstQueryOrCommit) {
    Scenario({{"path", "/api/v1/payments/credit_card"}, {"step", "browser"}, {"paid_on_query", true}});
    json card = Pay("payments/credit_card", CardLaunch("card-paid-outside"))["data"];
    ASSERT_EQ(card["step"], "browser");
    // Looks into the order store because a query would itself turn the order paid and hide the
    // state before it.
    EXPECT_EQ(server->Context().orders.Find(card["order_no"])->state, OrderState::Paying)
        << "nothing is paid before the game asks";
    json q = QueryOrder(card["order_no"]);
    EXPECT_EQ(q["data"]["status"], 3) << q;
    EXPECT_FALSE(std::string(q["data"]["pay_at"]).empty());

    Scenario({{"path", "/api/charge/create/"}, {"paid_on_query", true}});
    json order = Game("charge/create/", {{"name", "paypal"}, {"charge_id", "2"}})["data"];
    EXPECT_EQ(Game("charge/webview/commit", {{"order_id", order["order_id"]}})["data"]["status"], 3);

    // Same path as the first launch but with no new rule, so status 1 shows that one paid_on_query
    // rule serves one order.
    json plain = Pay("payments/credit_card", CardLaunch("card-not-paid-outside"))["data"];
    EXPECT_EQ(QueryOrder(plain["order_no"])["data"]["status"], 1) << "the rule was used up";
}

} // namespace
