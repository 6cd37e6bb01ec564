// Bad input never brings kt-sandbox down: a few thousand random and mutated requests (and some
// raw garbage on the socket) each get an answer in the shape of the server they were meant for,
// and the sandbox still works afterwards.
#include "sandbox/sandbox_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "foundation/crypto/crypto_error.h"
#include "foundation/crypto/zip_compress.h"

namespace {

using nlohmann::json;

// Seeds builds well-formed requests, Mutate damages copies of them, SendAny sends them with
// whatever method they ended up with, and CheckShape judges the answer and counts it. The counts
// let the test prove that the damaged requests got past the first checks.
class Robustness : public SandboxTest {
protected:
    // One real order is created first, so the commit and checkout seeds name an order the server
    // knows. The result is 29 requests: four for each of four game server forms, three for each of
    // three payment centre forms, and four written by hand.
    std::vector<wire::Call> Seeds() {
        std::vector<wire::Call> seeds;
        wire::Keys keys = Keys();
        json order = Game("charge/create/", {{"name", "paypal"}, {"charge_id", "2"}})["data"];
        std::string orderId = order["order_id"];
        for (auto form :
             {wire::GsForm::SignedForm, wire::GsForm::Get, wire::GsForm::RawJson, wire::GsForm::Envelope}) {
            seeds.push_back(wire::GameServerCall(form, "charge/create/",
                                                 {{"name", "paypal"}, {"charge_id", "7"}}, kNow, keys));
            // The end_url has its own ?, & and =, so each form has to carry these characters
            // inside a value without splitting it.
            seeds.push_back(wire::GameServerCall(
                form, "charge/webview/commit",
                {{"order_id", orderId}, {"end_url", "http://x/checkout/y/paid?a=1&b=2"}}, kNow, keys));
            seeds.push_back(wire::GameServerCall(form, "charge/mall", {{"gz_compress", "1"}}, kNow, keys));
            seeds.push_back(wire::GameServerCall(
                form, "payment/order",
                {{"name", "paypal"}, {"charge_id", "1"}, {"use_channel_recommend", "1"}, {"session_id", "s"}},
                kNow, keys));
        }
        for (auto form : {wire::PcForm::Form, wire::PcForm::Get, wire::PcForm::Json}) {
            // Each launch draws a new nonce, but the app_order_id is the same in all three forms.
            seeds.push_back(
                wire::PayCenterCall(form, "payments/paypal", PaypalLaunch("fuzz-paypal"), kNow, keys));
            seeds.push_back(
                wire::PayCenterCall(form, "payments/credit_card", CardLaunch("fuzz-card"), kNow, keys));
            wire::PcRequest q = PcRequest();
            // 0xC3 opens a two-byte sequence that 0x28 cannot finish, and 0xFF does not occur in
            // UTF-8 at all.
            q.Add("order_no", "PC\xC3\x28\xFF").Add("pay_status", 1); // not UTF-8, echoed in the refusal
            seeds.push_back(wire::PayCenterCall(form, "client/orders/query", q, kNow, keys));
        }
        seeds.push_back({"GET", "/index.php?index=get_time", "", ""});
        seeds.push_back({"GET", "/checkout/" + orderId, "", ""});
        seeds.push_back(
            {"POST", "/checkout/" + orderId + "/pay", "application/x-www-form-urlencoded", "code=1"});
        seeds.push_back({"POST", "/api/charge/mall", "multipart/form-data; boundary=XyZ",
                         "--XyZ\r\nContent-Disposition: form-data; name=\"timestamp\"\r\n\r\n1\r\n--XyZ\r\n"
                         "Content-Disposition: form-data; name=\"file\"; "
                         "filename=\"a.bin\"\r\n\r\n\x01\x02\r\n--XyZ--\r\n"});
        return seeds;
    }

    // The length runs from 0 to maxLen inclusive, so the text may be empty. Without anyByte the
    // characters are 0x21 to 0x7e, printable ASCII without the space, which can stand in a request
    // target. The distribution is over int because the standard does not allow it over char.
    std::string RandomText(std::mt19937& rng, std::size_t maxLen, bool anyByte) {
        std::uniform_int_distribution<std::size_t> len(0, maxLen);
        std::uniform_int_distribution<int> byte(anyByte ? 0 : 0x21, anyByte ? 255 : 0x7e);
        std::string s(len(rng), '\0');
        for (char& c : s)
            c = static_cast<char>(byte(rng));
        return s;
    }

    // Works on a copy, so the seed can be used again. One to three rounds each apply one of twelve
    // edits, and later rounds build on earlier ones. All choices come from rng, so the order of
    // draws decides which requests a given seed produces.
    wire::Call Mutate(const wire::Call& seed, std::mt19937& rng) {
        wire::Call c = seed;
        std::uniform_int_distribution<int> pick(0, 11);
        int rounds = 1 + static_cast<int>(rng() % 3);
        for (int r = 0; r < rounds; ++r) {
            // Chosen anew in each round: the target in about a quarter of them, and also whenever
            // the body is empty, as in the plain GET seeds; otherwise the body.
            std::string& text = (rng() % 4 == 0 || c.body.empty()) ? c.target : c.body;
            bool isTarget = &text == &c.target;
            // For an empty text this gives 0, which is valid for insert, substr and resize but
            // names no character to overwrite, hence the check in case 0.
            auto pos = [&] { return text.empty() ? 0 : rng() % text.size(); };
            switch (pick(rng)) {
            case 0:
                if (!text.empty())
                    text[pos()] = static_cast<char>(isTarget ? 0x21 + rng() % 94 : rng() % 256);
                break;
            case 1:
                // The position is below the size, so a non-empty text always loses at least its
                // last character and may lose everything.
                text.resize(pos());
                break;
            case 2:
                text.insert(pos(), RandomText(rng, 12, !isTarget));
                break;
            case 3:
                // Repeats the tail: "a=1&b=2" cut at position 4 becomes "a=1&b=2b=2".
                text += text.substr(pos());
                break;
            case 4:
                // Only the label changes. The body keeps its old form, so a parser can be handed
                // text meant for another one.
                c.contentType = std::vector<std::string>{"application/json",
                                                         "application/x-www-form-urlencoded",
                                                         "multipart/form-data; boundary=b",
                                                         "text/plain",
                                                         "",
                                                         "application/json; charset=utf-8"}[rng() % 6];
                break;
            case 5:
                c.method =
                    std::vector<std::string>{"GET", "POST", "PUT", "DELETE", "PATCH", "OPTIONS"}[rng() % 6];
                break;
            case 6: {
                // The position is drawn in its own statement, because the order in which function
                // arguments are evaluated is not fixed. The list holds 13 characters that mean
                // something in URLs, forms or JSON.
                auto p = pos();
                text.insert(p, std::string(1, "%&=+#?/{}[]\"\\"[rng() % 13]));
                break;
            }
            case 7:
                c.body = RandomText(rng, 300, true);
                break;
            case 8:
                c.target = std::vector<std::string>{"/api/", "/api/v1/", "/checkout/", "/index.php",
                                                    "/"}[rng() % 5] +
                           RandomText(rng, 40, false);
                break;
            case 9: {
                // With exceptions off, a body that is not JSON gives a discarded value, is_object
                // is false and the round changes nothing. Otherwise the body stays valid JSON but
                // one top-level field turns into null or [1,"x"], which tests the type checks
                // behind the parser.
                json j = json::parse(c.body, nullptr, false);
                if (j.is_object() && !j.empty()) {
                    auto it = j.begin();
                    std::advance(it, static_cast<long>(rng() % j.size()));
                    it.value() = rng() % 2 ? json(nullptr) : json::array({1, "x"});
                    c.body = j.dump();
                }
                break;
            }
            case 10:
                // Adds one to four opening braces that nothing closes.
                c.body = std::string(1 + rng() % 4, '{') + c.body;
                break;
            default:
                c.target += "&" + RandomText(rng, 20, false);
                break;
            }
        }
        // The fixture's client sends targets unencoded, so a space or control character would
        // break the request line before the path could be routed.
        for (char& ch : c.target)
            if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7f)
                ch = '_';
        // Cutting or overwriting may have removed the leading slash, which an HTTP request path
        // needs and CheckShape's prefix tests expect.
        if (c.target.empty() || c.target[0] != '/')
            c.target = "/" + c.target;
        return c;
    }

    httplib::Result SendAny(const wire::Call& c) {
        if (c.method == "GET")
            return client->Get(c.target.c_str());
        if (c.method == "POST")
            return client->Post(c.target.c_str(), c.body, c.contentType.c_str());
        if (c.method == "PUT")
            return client->Put(c.target.c_str(), c.body, c.contentType.c_str());
        if (c.method == "PATCH")
            return client->Patch(c.target.c_str(), c.body, c.contentType.c_str());
        if (c.method == "DELETE")
            return client->Delete(c.target.c_str(), c.body, c.contentType.c_str());
        // What is left is OPTIONS. As with GET, the body and content type are not sent.
        return client->Options(c.target.c_str());
    }

    // The answer must come in the shape of the server the path belongs to.
    void CheckShape(const wire::Call& c, const httplib::Response& res) {
        // Counted before the checks, so the tally includes an answer that fails them.
        ++statuses[res.status];
        // Without a '?' find returns npos, and substr then gives the whole target.
        std::string path = c.target.substr(0, c.target.find('?'));
        ASSERT_NE(res.status, 500) << c.method << " " << c.target << "\n" << res.body;
        const std::set<int> allowed = {200, 303, 400, 404, 405, 413, 414};
        ASSERT_TRUE(allowed.count(res.status)) << res.status << " for " << c.method << " " << c.target;
        bool api = path.rfind("/api/", 0) == 0;
        // Outside /api/, and for refusals, an allowed status is enough; the body is examined only
        // for a 200 from an API path.
        if (!api || res.status != 200)
            return;
        std::string body = res.body;
        // A JSON object contains at least one '{', so a body without any is taken to be
        // compressed. If it cannot be unpacked, the exception becomes a test failure that shows
        // the start of the answer.
        if (body.find('{') == std::string::npos) {
            try {
                body = HelperFuncs::ZipDecompress(body);
            } catch (const CryptoError&) {
                FAIL() << "neither JSON nor a compressed answer: " << res.body.substr(0, 80);
            }
        }
        json doc = json::parse(body, nullptr, false);
        ASSERT_TRUE(doc.is_object()) << body.substr(0, 200);
        // Tested first because these paths also begin with /api/, but their answers carry "status"
        // where the others carry "code".
        if (path.rfind("/api/v1/", 0) == 0) {
            ASSERT_TRUE(doc.contains("status")) << body.substr(0, 200);
            ++verdicts["status " + doc["status"].dump()];
        } else {
            // Indexing with a missing key inserts null, so an answer without a code fails here as
            // not being an integer.
            ASSERT_TRUE(doc["code"].is_number_integer()) << body.substr(0, 200);
            ++verdicts["code " + doc["code"].dump()];
        }
    }

    std::map<int, int> statuses;
    // Keys read like "code 1099" or "status 1". Looking up one that was not counted gives 0, which
    // fails the test's EXPECT_GT.
    std::map<std::string, int> verdicts;
};

TEST_F(Robustness, ThousandsOfMutatedRequestsAllGetShapedAnswers) {
    // A fixed seed repeats the same choices in each run, and the failure message prints it with
    // the request number.
    const unsigned seed = 20260510;
    std::mt19937 rng(seed);
    std::vector<wire::Call> seeds = Seeds();
    int answered = 0;
    for (int i = 0; i < 3000; ++i) {
        // The seeds themselves go first, unchanged; from request 29 on, each one is a mutation of
        // a randomly chosen seed.
        wire::Call c = i < static_cast<int>(seeds.size()) ? seeds[static_cast<std::size_t>(i)]
                                                          : Mutate(seeds[rng() % seeds.size()], rng);
        // The client carries the control token, so such a path could change the clock or the rules
        // for all later requests. Skipped requests are not counted, which is why fewer than 3000
        // answers are accepted below.
        if (c.target.rfind("/_sandbox", 0) == 0)
            continue;
        auto res = SendAny(c);
        ASSERT_TRUE(res) << "no answer (seed " << seed << ", request " << i << "): " << c.method << " "
                         << c.target;
        CheckShape(c, *res);
        // A failed ASSERT inside CheckShape leaves only that function, so the loop has to stop
        // itself.
        if (HasFatalFailure())
            return;
        ++answered;
    }
    EXPECT_GT(answered, 2900);
    // The mutations reach every verdict, not just the first parser.
    for (const char* verdict : {"code 0", "code 1099", "code 20001", "status 0", "status 1"})
        EXPECT_GT(verdicts[verdict], 0) << verdict;
    for (int status : {200, 400, 404, 405})
        EXPECT_GT(statuses[status], 0) << status;
    std::string summary;
    for (const auto& [v, n] : verdicts)
        summary += v + ": " + std::to_string(n) + ", ";
    for (const auto& [st, n] : statuses)
        summary += "HTTP " + std::to_string(st) + ": " + std::to_string(n) + ", ";
    RecordProperty("answers", summary);
    std::printf("%s\n", summary.c_str());
}

TEST_F(Robustness, BodiesOverOneMebibyteAreRefusedInShape) {
    // 1,048,576 + 1 characters; with "x=" in front the body is 1,048,579 bytes.
    const std::string big((1u << 20) + 1, 'a');
    for (const char* target : {"/api/charge/mall", "/api/v1/payments/paypal"}) {
        auto res = client->Post(target, "x=" + big, "application/x-www-form-urlencoded");
        ASSERT_TRUE(res) << target;
        EXPECT_EQ(res->status, 413) << target;
        json doc = json::parse(res->body, nullptr, false);
        EXPECT_TRUE(doc.is_object()) << res->body;
        EXPECT_TRUE(doc.contains(std::string(target).find("/v1/") != std::string::npos ? "status" : "code"))
            << res->body;
    }
    // An ordinary call after the refusals shows that the server still works.
    EXPECT_EQ(Game("charge/mall")["code"], 0);
}

TEST_F(Robustness, RawGarbageOnTheSocketDoesNotStopIt) {
    std::mt19937 rng(77);
    // The beginnings include a half-written request line, a length too large for 64 bits, a chunk
    // size that is not hexadecimal and a path of 9,001 characters. Up to 400 random bytes follow
    // whichever one is picked.
    const std::string heads[] = {"",
                                 "GET ",
                                 "POST /api/charge/mall HTTP/1.1\r\n",
                                 "GET / HTTP/9.9\r\n\r\n",
                                 "POST /api/x HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n",
                                 "POST /api/x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
                                 "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n"};
    for (int i = 0; i < 200; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        // The server may hang up while bytes are still being sent. MSG_NOSIGNAL turns that into an
        // ignored error instead of a SIGPIPE that would end the test program.
        std::string bytes = heads[rng() % std::size(heads)] + RandomText(rng, 400, true);
        (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // Ending the sending side tells the server that the rest of an unfinished request will not
        // come, while the answer can still be read.
        shutdown(fd, SHUT_WR);
        pollfd p{fd, POLLIN, 0};
        char buf[512];
        // Whatever it answers, it answers or hangs up within the read time-out.
        while (poll(&p, 1, 10000) > 0 && recv(fd, buf, sizeof buf, 0) > 0) {
        }
        close(fd);
    }
    EXPECT_EQ(Game("charge/mall")["code"], 0);
    // The exact time shows that the frozen clock was not disturbed either.
    EXPECT_EQ(client->Get("/index.php?index=get_time")->body, std::to_string(kNow));
}

} // namespace
