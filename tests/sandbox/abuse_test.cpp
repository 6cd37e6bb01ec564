// kt-sandbox under callers that mean harm, as a production server must hold: slow and idle
// connections do not stall anybody else and run into their deadlines, a flood of them larger than
// the connection budget does not lock an honest caller out, compressed and endless
// bodies are refused without being inflated or read to the end, and the controls cannot be
// reached by a web page or without the start-up token.
#include "sandbox/sandbox_fixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include <zlib.h>

namespace {

using nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

// A raw loopback socket, for callers no HTTP library would be.
class RawSocket {
public:
    // From the loopback address from (any of 127/8) when given.
    explicit RawSocket(int port, const char* from = nullptr) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        if (from) {
            sockaddr_in own{};
            own.sin_family = AF_INET;
            inet_pton(AF_INET, from, &own.sin_addr);
            if (bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0)
                return;
        }
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawSocket() {
        if (fd >= 0)
            close(fd);
    }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool Send(const std::string& bytes) {
        // MSG_NOSIGNAL turns writing to a closed connection into an error instead of a SIGPIPE
        // that would end the test process. A partial send counts as failure.
        return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Waits up to ms for bytes; appends them to got. False once the server hung up.
    bool Receive(int ms) {
        pollfd p{fd, POLLIN, 0};
        // A timeout counts as still open, so a loop on this result alone ends only when the server
        // hangs up.
        if (poll(&p, 1, ms) <= 0)
            return true;
        char buf[4096];
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        // Zero is an orderly close and a negative result an error such as a reset. Both count as
        // hung up.
        if (n <= 0)
            return false;
        got.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    int fd = -1;
    bool connected = false;
    std::string got;
};

std::string GzipOfZeros(std::size_t size) {
    z_stream z{};
    // A window setting of 31 is zlib's 15, the largest window, plus 16, which asks for a gzip
    // wrapper instead of a zlib one.
    deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    // Deflate shrinks zeros about a thousandfold, so a five-hundredth of the size plus 4096 leaves
    // ample room. For 64 MiB that is 138313 bytes. The single deflate call below depends on the
    // output fitting.
    std::string zeros(size, '\0'), out(size / 500 + 4096, '\0');
    z.next_in = reinterpret_cast<Bytef*>(zeros.data());
    z.avail_in = static_cast<uInt>(zeros.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Cuts the buffer to the bytes actually written, so no padding follows the gzip data.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST_F(SandboxTest, TwoHundredSlowConnectionsDoNotStallOtherCallers) {
    std::vector<std::unique_ptr<RawSocket>> slow;
    for (int i = 0; i < 200; ++i) {
        slow.push_back(std::make_unique<RawSocket>(port));
        ASSERT_TRUE(slow.back()->connected);
        // The head stops inside a header value with no blank line after it, so the server has to
        // keep waiting for the rest.
        ASSERT_TRUE(slow.back()->Send("POST /api/charge/mall HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "));
    }
    httplib::Client other("127.0.0.1", port);
    // Turns a stall into a failed call after five seconds instead of a test that hangs.
    other.set_read_timeout(5, 0);
    for (int round = 0; round < 20; ++round) {
        // A few more bytes on every slow connection between the other calls.
        for (auto& s : slow)
            ASSERT_TRUE(s->Send("ab"));
        // Asked after every slow connection has sent more, so the server has fresh input from all
        // 200 of them while it answers.
        auto res = other.Get("/index.php?index=get_time");
        ASSERT_TRUE(res) << "round " << round << ": " << httplib::to_string(res.error());
        EXPECT_EQ(res->body, std::to_string(kNow));
        EXPECT_EQ(Game("charge/mall")["code"], 0);
    }
    // At least 200 rather than exactly, since the ordinary clients may hold connections of their
    // own.
    EXPECT_GE(server->OpenConnections(), 200u) << "the slow connections are still open";
}

// More connections than the whole budget, from one caller that sends nothing or drips its heads a
// byte at a time, and keeps opening more: the newest callers are served, an honest one every time.
struct Flood {
    const char* name;
    bool drip;
    const char* from; // the flood's own address; nullptr: the honest caller's
};

class SandboxUnderFlood : public SandboxTest, public testing::WithParamInterface<Flood> {
protected:
    void SetUp() override {
        // Room for the flood's sockets and the sandbox's own, in this one process.
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        if (files.rlim_cur < 4096 && files.rlim_max >= 4096) {
            files.rlim_cur = 4096;
            setrlimit(RLIMIT_NOFILE, &files);
        }
        SandboxTest::SetUp();
    }
    std::vector<std::unique_ptr<RawSocket>> flood;
    void Open(int n) {
        for (int i = 0; i < n; ++i) {
            flood.push_back(std::make_unique<RawSocket>(port, GetParam().from));
            if (GetParam().drip)
                flood.back()->Send("POST /api/charge/mall HTTP/1.1\r\nX-Slow: ");
        }
    }
};

TEST_P(SandboxUnderFlood, AnHonestCallerIsStillAnswered) {
    Open(1100);
    for (int round = 0; round < 20; ++round) {
        if (GetParam().drip)
            for (auto& s : flood)
                s->Send("a"); // fails on those closed to make room, as it should
        Open(20);
        httplib::Client honest("127.0.0.1", port);
        honest.set_connection_timeout(5, 0);
        honest.set_read_timeout(5, 0);
        auto res = honest.Get("/index.php?index=get_time");
        ASSERT_TRUE(res) << "round " << round << ": " << httplib::to_string(res.error());
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, std::to_string(kNow));
    }
    EXPECT_LE(server->OpenConnections(), 1024u);
    EXPECT_GT(server->EvictedConnections(), 0u) << "the budget was reached and held";
}

INSTANTIATE_TEST_SUITE_P(Callers, SandboxUnderFlood,
                         testing::Values(Flood{"IdleFromTheSameAddress", false, nullptr},
                                         Flood{"IdleFromAnotherAddress", false, "127.0.0.2"},
                                         Flood{"DrippingFromTheSameAddress", true, nullptr},
                                         Flood{"DrippingFromAnotherAddress", true, "127.0.0.3"}),
                         [](const auto& row) { return std::string(row.param.name); });

class SandboxDeadlines : public SandboxTest {
protected:
    SandboxOptions Options() override {
        SandboxOptions o = SandboxTest::Options();
        // Short enough for a quick test, yet far above the 20 ms between trickled bytes. A
        // trickling connection is therefore not idle, and what ends it must be the head or the
        // request deadline.
        o.http.headDeadlineMs = 200;
        o.http.requestDeadlineMs = 400;
        o.http.idleTimeoutMs = 300;
        return o;
    }

    // Sends one byte of filler about every 20 ms until the sandbox answers and hangs up; at most
    // 10 s of real time.
    static void TrickleUntilHungUp(RawSocket& s, const std::string& filler) {
        // Bounds the loop if the sandbox never hangs up. The caller's check of the status line
        // then fails.
        const auto give_up = SteadyClock::now() + std::chrono::seconds(10);
        std::size_t i = 0;
        while (SteadyClock::now() < give_up) {
            // Also sets the pace: with nothing to read, it waits 20 ms before the next byte.
            if (!s.Receive(20))
                return;
            // Sending stops once an answer has begun, because writing to a closing connection can
            // reset it and lose the rest of the answer. The filler repeats from its start, so
            // "a=1&" goes on as a valid form body.
            if (s.got.empty() && !s.Send(std::string(1, filler[i++ % filler.size()])))
                return;
        }
    }
};

TEST_F(SandboxDeadlines, AHeadThatTricklesInPastItsDeadlineGets408) {
    RawSocket s(port);
    ASSERT_TRUE(s.connected);
    ASSERT_TRUE(s.Send("POST /api/charge/mall HTTP/1.1\r\nX-Slow: "));
    // At one byte per 20 ms, the 200 ms for the head are over after about ten bytes, and the head
    // is still unfinished.
    TrickleUntilHungUp(s, "abcdefgh");
    EXPECT_EQ(s.got.rfind("HTTP/1.1 408 ", 0), 0u) << s.got;
    EXPECT_NE(s.got.find("\"code\":20001"), std::string::npos) << "in the game server's shape: " << s.got;
}

TEST_F(SandboxDeadlines, ABodyThatTricklesInPastTheRequestDeadlineGets408) {
    RawSocket s(port);
    ASSERT_TRUE(s.connected);
    ASSERT_TRUE(
        s.Send("POST /api/v1/payments/paypal HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
               "Content-Length: 100000\r\n\r\n"));
    // The head is complete, so its deadline no longer applies. The announced 100000 bytes would
    // take over half an hour at this pace, so the 400 ms for the request run out first.
    TrickleUntilHungUp(s, "a=1&");
    EXPECT_EQ(s.got.rfind("HTTP/1.1 408 ", 0), 0u) << s.got;
    EXPECT_NE(s.got.find("\"error_code\":4000"), std::string::npos)
        << "in the payment centre's shape: " << s.got;
}

TEST_F(SandboxDeadlines, AnIdleConnectionIsClosedAndAKeptOneStillServes) {
    RawSocket idle(port);
    ASSERT_TRUE(idle.connected);
    const auto give_up = SteadyClock::now() + std::chrono::seconds(10);
    bool open = true;
    // Nothing is sent, so only the idle timeout can end this connection. It must do so without a
    // status line, as no request was made.
    while (open && SteadyClock::now() < give_up)
        open = idle.Receive(50);
    EXPECT_FALSE(open) << "the idle connection was never closed";
    EXPECT_TRUE(idle.got.empty()) << "closed without a word: " << idle.got;

    RawSocket kept(port);
    // Both requests leave in one send. The second asks for the connection to be closed, which ends
    // the read loop below.
    ASSERT_TRUE(
        kept.Send("GET /index.php?index=get_time HTTP/1.1\r\n\r\nGET /index.php?index=get_time HTTP/1.1\r\n"
                  "Connection: close\r\n\r\n"));
    while (kept.Receive(5000)) {
    }
    EXPECT_EQ(kept.got.find("HTTP/1.1 200 OK"), 0u) << kept.got;
    // Starting at offset 10 skips the first status line, so this finds the second answer.
    EXPECT_NE(kept.got.find("HTTP/1.1 200 OK", 10), std::string::npos) << "both pipelined requests answered";
}

TEST_F(SandboxTest, ACompressedBodyIsRefusedUninflated) {
    const std::string bomb = GzipOfZeros(64u << 20); // 64 MiB of zeros in some 64 KiB
    // Keeps the compressed body under 1 MiB, so the refusal is owed to its encoding and not to its
    // size.
    ASSERT_LT(bomb.size(), 1u << 20);
    httplib::Headers headers{{"Content-Encoding", "gzip"}};
    for (const char* target : {"/api/charge/mall", "/api/v1/payments/paypal"}) {
        auto res = client->Post(target, headers, bomb, "application/x-www-form-urlencoded");
        ASSERT_TRUE(res) << target;
        EXPECT_EQ(res->status, 415) << target << ": " << res->body;
        // With exceptions switched off, a body that is not JSON gives a discarded value, and the
        // check below fails instead of the parse throwing.
        json doc = json::parse(res->body, nullptr, false);
        EXPECT_TRUE(doc.is_object()) << res->body;
    }
    EXPECT_EQ(Game("charge/mall")["code"], 0);
}

TEST_F(SandboxTest, AnEndlessChunkedBodyIsRefusedAtTheLimitNotAtItsEnd) {
    RawSocket s(port);
    ASSERT_TRUE(s.connected);
    // With a blocking socket, a full send buffer would hold the test in send() after the server
    // stops reading, and the answer would never be looked at.
    fcntl(s.fd, F_SETFL, fcntl(s.fd, F_GETFL) | O_NONBLOCK);
    ASSERT_TRUE(s.Send("POST /api/charge/mall HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"));
    // The chunk size line is hexadecimal: 4000 announces 0x4000, or 16384 bytes. With its framing
    // the chunk is 16392 bytes long. No zero-length chunk is ever sent, so the body has no end.
    const std::string chunk = "4000\r\n" + std::string(0x4000, 'a') + "\r\n";
    const std::size_t cap = 64u << 20;
    std::size_t sent = 0, at = 0;
    bool hungUp = false;
    while (sent < cap && !hungUp) {
        // Continues where the last partial send stopped, since a gap would break the chunk
        // framing. If 10000 bytes went out, the next call offers the remaining 6392, and at then
        // returns to 0.
        ssize_t n = send(s.fd, chunk.data() + at, chunk.size() - at, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            at = (at + static_cast<std::size_t>(n)) % chunk.size();
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            // A full buffer is no fault and is tried again. Other errors mean the connection is
            // gone.
            hungUp = true;
        }
        // Receive comes first in the condition so that it runs even after a failed send and can
        // still pick up the answer. It waits only when the send buffer was full.
        hungUp = !s.Receive(n > 0 ? 0 : 20) || hungUp;
    }
    EXPECT_TRUE(hungUp) << "still reading after " << sent << " bytes";
    // More than 1 MiB can be sent before the refusal shows, because the socket buffers on both
    // sides take bytes the server never reads.
    EXPECT_LT(sent, 16u << 20) << "it stopped reading soon after 1 MiB";
    EXPECT_EQ(s.got.rfind("HTTP/1.1 413 ", 0), 0u) << s.got.substr(0, 200);
    EXPECT_EQ(Game("charge/mall")["code"], 0);
}

class SandboxMemoryBudget : public SandboxTest {
protected:
    SandboxOptions Options() override {
        SandboxOptions o = SandboxTest::Options();
        // 2 MiB are 2097152 bytes. Two of the bodies below fit, with 1800000 bytes sent or 2000000
        // announced, and three do not.
        o.http.maxHeldBytes = 2u << 20;
        return o;
    }
};

TEST_F(SandboxMemoryBudget, ParkedLargeBodiesAreRefusedWhileSmallCallsGoOn) {
    std::vector<std::unique_ptr<RawSocket>> parked;
    for (int i = 0; i < 3; ++i) {
        parked.push_back(std::make_unique<RawSocket>(port));
        // Each body stops 100000 bytes short of its announced length, so the server cannot finish
        // the request and has to hold what it has.
        ASSERT_TRUE(parked.back()->Send("POST /api/charge/mall HTTP/1.1\r\nContent-Length: 1000000\r\n\r\n" +
                                        std::string(900000, 'a')));
    }
    int refused = 0;
    for (auto& s : parked) {
        // A parked connection stays silent for the whole wait. Its got remains empty and is not
        // counted as refused.
        s->Receive(2000);
        refused += s->got.rfind("HTTP/1.1 503 ", 0) == 0;
    }
    EXPECT_GE(refused, 1) << "three bodies of 900 kB do not fit in 2 MiB";
    EXPECT_LE(refused, 2) << "those that fit are kept";
    EXPECT_EQ(Game("charge/mall")["code"], 0) << "small calls still go through";
}

struct ControlCase {
    const char* name;
    const char* method;
    const char* path;
    const char* contentType; // nullptr: none
    const char* origin;      // nullptr: none; "$own" the sandbox's own
    // "$first" and "$last" stand for the right token with that one character changed.
    const char* token;       // "$token" the right one, nullptr none
    int status;
};

class ControlGuard : public SandboxTest, public testing::WithParamInterface<ControlCase> {};

TEST_P(ControlGuard, OnlyTokenBearingJsonCallsOfTheSandboxsOwnOriginPass) {
    const ControlCase& c = GetParam();
    // Each case has an order of its own, still in the state Paying, so its state afterwards shows
    // whether the call had an effect.
    json order = Game("charge/create/", {{"name", "paypal"}, {"charge_id", "2"}})["data"];
    std::string key = order["order_id"];
    std::string path = std::string(c.path) == "$order" ? "/_sandbox/orders/" + key : c.path;
    std::string token = server->ControlToken();
    std::string request =
        std::string(c.method) + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (c.token) {
        // The replacement differs from the character it replaces: an a becomes b, and anything
        // else becomes a. The length stays the same, so a comparison that skipped either end would
        // let the changed token pass.
        std::string t = c.token;
        if (t == "$token")
            t = token;
        else if (t == "$first")
            t = (token[0] == 'a' ? "b" : "a") + token.substr(1);
        else if (t == "$last")
            t = token.substr(0, token.size() - 1) + (token.back() == 'a' ? "b" : "a");
        request += "X-Sandbox-Token: " + t + "\r\n";
    }
    if (c.origin) {
        std::string origin = c.origin;
        if (origin == "$own")
            origin = "http://127.0.0.1:" + std::to_string(port);
        else if (origin == "$localhost")
            origin = "http://localhost:" + std::to_string(port);
        request += "Origin: " + origin + "\r\n";
    }
    const std::string body = R"({"state": 3})";
    if (c.contentType)
        request += std::string("Content-Type: ") + c.contentType + "\r\n";
    // The body goes with every method, GET and OPTIONS included, and its length is counted from
    // the text.
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    RawSocket s(port);
    ASSERT_TRUE(s.Send(request));
    // Reads on until the server closes, as the Connection: close header asks.
    while (s.Receive(5000)) {
    }
    // Thirteen characters cover "HTTP/1.1 ", the three digits and the space after them.
    ASSERT_EQ(s.got.substr(0, 13), "HTTP/1.1 " + std::to_string(c.status) + " ") << s.got;
    // Only an accepted POST to the order may change it. Checking the state in the other cases too
    // catches a call that is refused but carried out all the same.
    bool forced = c.status == 200 && std::string(c.path) == "$order" && std::string(c.method) == "POST";
    EXPECT_EQ(server->Context().orders.Find(key)->state,
              forced ? OrderState::PaySuccess : OrderState::Paying);
}

// Most refused cases get one thing wrong and the rest right: the foreign origins carry the right
// token, so the origin alone must be what stops them. A different port makes a different origin,
// even on loopback. The health page needs no token, yet still refuses a foreign origin.
INSTANTIATE_TEST_SUITE_P(
    Calls, ControlGuard,
    testing::Values(
        ControlCase{"Allowed", "POST", "$order", "application/json", nullptr, "$token", 200},
        ControlCase{"OwnOrigin", "POST", "$order", "application/json", "$own", "$token", 200},
        ControlCase{"LocalhostOrigin", "POST", "$order", "application/json", "$localhost", "$token", 200},
        ControlCase{"NoToken", "POST", "$order", "application/json", nullptr, nullptr, 401},
        ControlCase{"TokenWrongInItsFirstCharacter", "POST", "$order", "application/json", nullptr, "$first",
                    401},
        ControlCase{"TokenWrongInItsLastCharacter", "POST", "$order", "application/json", nullptr, "$last",
                    401},
        ControlCase{"FormPostOfAWebPage", "POST", "$order", "application/x-www-form-urlencoded", nullptr,
                    "$token", 415},
        ControlCase{"TextPlainPost", "POST", "$order", "text/plain", nullptr, "$token", 415},
        ControlCase{"NoContentType", "POST", "$order", nullptr, nullptr, "$token", 415},
        ControlCase{"ForeignOrigin", "POST", "$order", "application/json", "http://evil.example", "$token",
                    403},
        ControlCase{"NullOrigin", "POST", "$order", "application/json", "null", "$token", 403},
        ControlCase{"OtherPortOfLoopback", "POST", "$order", "application/json", "http://127.0.0.1:1",
                    "$token", 403},
        ControlCase{"PreflightIsNotAnswered", "OPTIONS", "$order", nullptr, "http://evil.example", nullptr,
                    403},
        ControlCase{"ReadingNeedsTheTokenToo", "GET", "/_sandbox/scenario", nullptr, nullptr, nullptr, 401},
        ControlCase{"ReadingWithTheToken", "GET", "/_sandbox/scenario", nullptr, nullptr, "$token", 200},
        ControlCase{"HealthIsOpen", "GET", "/_sandbox/health", nullptr, nullptr, nullptr, 200},
        ControlCase{"HealthOfAForeignPage", "GET", "/_sandbox/health", nullptr, "http://evil.example",
                    nullptr, 403}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
