// The libcurl client against a real server on loopback: statuses and reason phrases, forms,
// headers, large bodies, time limits, refused and untrusted connections.
#include "platform/http.h"
#include "platform/loopback_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <random>

namespace {

using platform::HttpMethod;
using platform::HttpRequest;
using platform::HttpState;

// The standard fixes the output of mt19937 for a given seed, so equal arguments give equal bytes.
// The server and the test can therefore build the same body separately, without sharing it.
std::string Bytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(random() % 256); // NULs included
    return out;
}

// Header names are compared without regard to case, and the first match wins. The marker for a
// missing header differs from an empty string, so a header sent with an empty value is not taken
// for an absent one.
std::string HeaderValue(const platform::HttpResponse& response, const std::string& name) {
    for (const auto& [key, value] : response.headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return "<absent>";
}

// Serves a small set of routes from a loopback server and sends requests through a fresh client
// for each test. Most tests go through Run, which also checks that the completion comes exactly
// once.
class HttpClientTest : public testing::Test {
protected:
    void SetUp() override {
        auto& http = server.Http();
        // One request per connection, so requests at once never wait for a worker kept busy by
        // an idle connection; no Nagle delay on the server's small writes.
        http.set_keep_alive_max_count(1);
        http.set_tcp_nodelay(true);
        http.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Reply", "yes");
            res.set_content("hello", "text/plain");
        });
        // The pattern admits digits only, so stoi has a number to read. The code is repeated in
        // the body to show that the body of an error answer arrives too.
        http.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status " + std::string(req.matches[1]), "text/plain");
        });
        http.Get(R"(/say/(\w+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.matches[1], "text/plain");
        });
        http.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            // Set on the first hop alone, so a test can see whether headers of the redirect leak
            // into the final response.
            res.set_header("X-Hop", "first");
            res.set_redirect("/hello");
        });
        http.Get("/large", [](const httplib::Request&, httplib::Response& res) {
            // 6 MiB from seed 7; the tests that fetch this route rely on both numbers.
            res.set_content(Bytes(6 << 20, 7), "application/octet-stream");
        });
        // Nine MiB with no length said beforehand: the limit must hold while the body comes.
        http.Get("/streamed", [](const httplib::Request&, httplib::Response& res) {
            // The provider is called again and again with the number of bytes written so far. At
            // 64 KiB a block it sends 144 blocks, and the call at offset 9 MiB ends the body.
            res.set_chunked_content_provider("application/octet-stream",
                                             [](std::size_t offset, httplib::DataSink& sink) {
                                                 if (offset >= (9u << 20)) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 const std::string block(64 << 10, 'x');
                                                 // Passing on the result of write stops the transfer
                                                 // once the client has hung up, as it does when its
                                                 // limit is passed.
                                                 return sink.write(block.data(), block.size());
                                             });
        });
        http.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Got-Content-Type", req.get_header_value("Content-Type"));
            res.set_content(req.body, "application/octet-stream");
        });
        const auto listParams = [](const httplib::Request& req, httplib::Response& res) {
            std::string out;
            for (const auto& [name, value] : req.params) // multimap: sorted by name
                out += name + "=" + value + "\n";
            res.set_content(out, "text/plain");
        };
        http.Get("/params", listParams);
        http.Post("/params", listParams);
        http.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
            // Sends back just the headers with the test's own prefix: "X-Kt-Token" loses its first
            // five characters and returns as "X-Back-Token".
            for (const auto& [name, value] : req.headers)
                if (name.rfind("X-Kt-", 0) == 0)
                    res.set_header("X-Back-" + name.substr(5), value);
            res.set_header("X-Multi", "one");
            // A second value under the same name; the header store is a multimap, so both go out.
            res.headers.emplace("X-Multi", "two");
        });
        http.Post("/multipart", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on a thread of the server while the test reads the parts on its
            // own, hence the lock on both sides.
            std::lock_guard lock(mutex);
            parts = req.files;
            res.set_content(req.is_multipart_form_data() ? "multipart" : "not multipart", "text/plain");
        });
        http.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            server.Hold();
            res.set_content("late", "text/plain");
        });
        // Serving starts after the last route is registered, so no request can meet an incomplete
        // table.
        server.Start();
    }

    // Sends one request and polls until its callback has run, then checks that it ran once and
    // that nothing is left in flight. It returns the response for the caller to judge.
    platform::HttpResponse Run(HttpRequest request) {
        Outcome outcome;
        client->Send(std::move(request), outcome.Callback());
        // EXPECT and not ASSERT, because gtest's ASSERT macros can be used only in functions that
        // return void.
        EXPECT_TRUE(PollUntil(*client, [&] { return outcome.calls > 0; })) << "no completion";
        // One more Poll gives a wrongly repeated completion the chance to show up in the count
        // below.
        client->Poll();
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(client->InFlight(), 0u);
        return outcome.response;
    }

    static HttpRequest Get(const std::string& url) {
        HttpRequest request;
        request.url = url;
        return request;
    }

    LoopbackServer server;
    std::unique_ptr<platform::HttpClient> client = platform::MakeCurlHttpClient();
    // Guards parts, which the multipart handler fills.
    std::mutex mutex;
    httplib::MultipartFormDataMap parts;
};

TEST_F(HttpClientTest, SuccessCarriesStatusPhraseHeadersAndBody) {
    const auto response = Run(Get(server.Url("/hello")));
    EXPECT_EQ(response.state, HttpState::Finished);
    EXPECT_TRUE(response.IsSuccess());
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.statusMessage, "OK");
    EXPECT_EQ(response.body, "hello");
    EXPECT_EQ(response.errorText, "");
    // Asked for in lower case although the server sends "X-Reply".
    EXPECT_EQ(HeaderValue(response, "x-reply"), "yes");
    EXPECT_EQ(HeaderValue(response, "Content-Type"), "text/plain");
}

TEST_F(HttpClientTest, StatusCodesAndReasonPhrases) {
    // The server sets just the code; the phrase is the one its library writes into the status line
    // for it. The success column is true for the 2xx codes and false for the rest.
    const struct {
        int code;
        const char* phrase;
        bool success;
    } cases[] = {
        {200, "OK", true},
        {201, "Created", true},
        {202, "Accepted", true},
        {401, "Unauthorized", false},
        {403, "Forbidden", false},
        {400, "Bad Request", false},
        {404, "Not Found", false},
        {500, "Internal Server Error", false},
        {503, "Service Unavailable", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto response = Run(Get(server.Url("/status/" + std::to_string(c.code))));
        // An error status is still a finished exchange; only the success test tells them apart.
        EXPECT_EQ(response.state, HttpState::Finished);
        EXPECT_EQ(response.statusCode, c.code);
        EXPECT_EQ(response.statusMessage, c.phrase);
        EXPECT_EQ(response.IsSuccess(), c.success);
        EXPECT_EQ(response.body, "status " + std::to_string(c.code));
    }
}

TEST_F(HttpClientTest, RedirectIsFollowedAndOnlyTheLastResponseCounts) {
    const auto response = Run(Get(server.Url("/redirect")));
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.statusMessage, "OK");
    EXPECT_EQ(response.body, "hello");
    EXPECT_EQ(HeaderValue(response, "X-Reply"), "yes");
    // This header came with the redirect itself, so finding it here would mean that the headers of
    // two responses were mixed.
    EXPECT_EQ(HeaderValue(response, "X-Hop"), "<absent>");
}

TEST_F(HttpClientTest, HeadersTravelBothWays) {
    HttpRequest request = Get(server.Url("/headers"));
    // The JSON value contains a colon followed by a space, so a response header has to be split at
    // its first colon and not at a later one.
    request.headers = {{"X-Kt-Token", "abc 123"}, {"X-Kt-Json", R"({"a":"b: c"})"}};
    const auto response = Run(request);
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(HeaderValue(response, "X-Back-Token"), "abc 123");
    EXPECT_EQ(HeaderValue(response, "X-Back-Json"), R"({"a":"b: c"})");
    // Repeated headers must stay separate entries in the order they were sent, neither joined nor
    // overwritten. That is why the list is walked here: HeaderValue would stop at the first.
    std::vector<std::string> multi;
    for (const auto& [name, value] : response.headers)
        if (name == "X-Multi")
            multi.push_back(value);
    EXPECT_EQ(multi, (std::vector<std::string>{"one", "two"}));
}

TEST_F(HttpClientTest, UrlEncodedFieldsArriveIntactOnGetAndPost) {
    // The second value holds the characters that have a meaning in an encoded form or an address:
    // & = + % / ? # and the space. Sent unescaped, they would split the field or change its text.
    // The others cover a space and non-ASCII bytes, and an empty value.
    const std::vector<platform::HttpFormField> fields = {
        {"plain", "value"},
        {"tricky", "a&b=c+d %25 e/f?g#h"},
        {"utf8 name", "caf\xC3\xA9"},
        {"empty", ""},
    };
    // The server lists the decoded fields sorted by name, so "empty" comes first here although it
    // is sent last.
    const std::string expected = "empty=\nplain=value\ntricky=a&b=c+d %25 e/f?g#h\nutf8 name=caf\xC3\xA9\n";
    // The same fields go out with both methods, and the server gathers fields from the query and
    // from a form body into the same params.
    for (const HttpMethod method : {HttpMethod::Get, HttpMethod::Post}) {
        SCOPED_TRACE(method == HttpMethod::Get ? "GET" : "POST");
        HttpRequest request = Get(server.Url("/params"));
        request.method = method;
        request.fields = fields;
        const auto response = Run(request);
        EXPECT_EQ(response.statusCode, 200);
        EXPECT_EQ(response.body, expected);
    }
}

TEST_F(HttpClientTest, MultipartCarriesTextAndBinaryFields) {
    // The length is given because the literal contains NULs, and a plain conversion would stop at
    // the first and yield an empty string. The 15 bytes end in a line break, two dashes and a NUL,
    // which resembles the start of a multipart boundary.
    const std::string blob = std::string("\0\x01\xFF\0binary\r\n--\0", 15) + Bytes(100'000, 3);
    HttpRequest request = Get(server.Url("/multipart"));
    request.method = HttpMethod::Post;
    request.multipart = true;
    request.fields = {{"name", "O'Brien & sons"}, {"file", blob, true, "shot.png", "image/png"}};
    const auto response = Run(request);
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, "multipart");

    // Run has returned, but the parts were written on another thread, so they are read under the
    // same lock.
    std::lock_guard lock(mutex);
    ASSERT_EQ(parts.count("name"), 1u);
    ASSERT_EQ(parts.count("file"), 1u);
    EXPECT_EQ(parts.find("name")->second.content, "O'Brien & sons");
    // A text field must not carry a file name, or a server would take it for an upload.
    EXPECT_EQ(parts.find("name")->second.filename, "");
    const auto& file = parts.find("file")->second;
    EXPECT_EQ(file.filename, "shot.png");
    EXPECT_EQ(file.content_type, "image/png");
    EXPECT_EQ(file.content.size(), blob.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print a hundred thousand binary
    // bytes; the size check above already tells of a cut-off body.
    EXPECT_TRUE(file.content == blob);
}

TEST_F(HttpClientTest, RawBodyWithContentTypeAndLargeBodiesBothWays) {
    HttpRequest small = Get(server.Url("/echo"));
    small.method = HttpMethod::Post;
    small.rawBody = R"({"cash":10})";
    auto response = Run(small);
    EXPECT_EQ(response.body, small.rawBody);
    // The request names no content type, so this is the one the client gives to a raw body by
    // default.
    EXPECT_EQ(HeaderValue(response, "X-Got-Content-Type"), "application/json");

    HttpRequest upload = Get(server.Url("/echo"));
    upload.method = HttpMethod::Post;
    // 5 MiB travel up and come back, and the bytes include NULs, so neither direction may treat
    // the body as text.
    upload.rawBody = Bytes(5 << 20, 11);
    upload.rawContentType = "application/octet-stream";
    response = Run(upload);
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body.size(), upload.rawBody.size());
    EXPECT_TRUE(response.body == upload.rawBody);
    EXPECT_EQ(HeaderValue(response, "X-Got-Content-Type"), "application/octet-stream");

    response = Run(Get(server.Url("/large")));
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body.size(), std::size_t{6} << 20);
    // Built again from the size and seed that the handler uses.
    EXPECT_TRUE(response.body == Bytes(6 << 20, 7));
}

// Answers longer than the request's limit end as errors, whether their length is declared or not,
// and keep nothing of what came in; an answer of exactly the limit is whole.
struct LimitCase {
    const char* name;
    const char* path;
    std::size_t limit; // 0: the default
    std::size_t body;  // of a whole answer; 0 when the answer is refused
};

// Builds on the fixture, so each case runs against its own server and client.
class AnswerLimit : public HttpClientTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(AnswerLimit, LongerAnswersFailWithTheirLimitSaid) {
    const LimitCase& c = GetParam();
    HttpRequest request = Get(server.Url(c.path));
    // A limit of 0 leaves the request's own default untouched; it is not passed on as a limit of
    // zero bytes.
    if (c.limit)
        request.maxBodyBytes = c.limit;
    const auto response = Run(request);
    // A nonzero body size marks the cases whose answer must arrive whole; the rest go on to the
    // checks for a refusal.
    if (c.body) {
        EXPECT_EQ(response.state, HttpState::Finished) << response.errorText;
        EXPECT_EQ(response.body.size(), c.body);
        return;
    }
    EXPECT_EQ(response.state, HttpState::Error);
    // The text names the limit that was in force. For the case with limit 4 it reads "the answer
    // is longer than 4 bytes", and where the case sets none it names the default.
    EXPECT_EQ(response.errorText, "the answer is longer than " +
                                      std::to_string(c.limit ? c.limit : platform::kDefaultMaxBodyBytes) +
                                      " bytes");
    // Part of a streamed answer has already come in when the limit is passed, and it must be
    // dropped, so that no caller mistakes it for a whole one.
    EXPECT_TRUE(response.body.empty());
}

// "/hello" answers with five bytes, so limits of 4 and 5 test both sides of the edge. The two
// cases without a limit of their own need the default to be at least 6 MiB and less than 9 MiB; a
// change to it outside that range breaks them.
INSTANTIATE_TEST_SUITE_P(Limits, AnswerLimit,
                         ::testing::Values(LimitCase{"StreamedBeyondTheDefault", "/streamed", 0, 0},
                                           LimitCase{"DeclaredBeyondALowerLimit", "/large", 1 << 20, 0},
                                           LimitCase{"StreamedBeyondALowerLimit", "/streamed", 1 << 20, 0},
                                           LimitCase{"OneByteOver", "/hello", 4, 0},
                                           LimitCase{"ExactlyTheLimit", "/hello", 5, 5},
                                           LimitCase{"UnderTheDefault", "/large", 0, 6 << 20}),
                         [](const ::testing::TestParamInfo<LimitCase>& p) {
                             // gtest builds the test's name from this, so the names must be unique
                             // and free of spaces and punctuation.
                             return std::string(p.param.name);
                         });

TEST_F(HttpClientTest, ManyAtOnceEachGetsItsOwnAnswer) {
    constexpr int kCount = 6; // the server's accept queue holds about this many at once
    // Sized before the first Send, because the callbacks write into the elements and growing the
    // vector would move them.
    std::vector<Outcome> outcomes(kCount);
    for (int i = 0; i < kCount; ++i)
        client->Send(Get(server.Url("/say/n" + std::to_string(i))), outcomes[i].Callback());
    // Sending completes nothing by itself, so the whole batch is still in flight before the first
    // Poll.
    EXPECT_EQ(client->InFlight(), std::size_t{kCount});
    ASSERT_TRUE(PollUntil(*client, [&] { return client->InFlight() == 0; }));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(outcomes[i].calls, 1) << i;
        EXPECT_EQ(outcomes[i].response.statusCode, 200);
        // The number in the path comes back in the body, so answers swapped between requests would
        // be noticed.
        EXPECT_EQ(outcomes[i].response.body, "n" + std::to_string(i));
    }
}

TEST_F(HttpClientTest, SlowServerEndsInTimedOut) {
    HttpRequest request = Get(server.Url("/hold"));
    // The connection is made at once and the handler then holds the answer back, so it is the
    // limit on the whole request that ends it.
    request.timeoutSeconds = 0.3;
    const auto response = Run(request);
    EXPECT_EQ(response.state, HttpState::TimedOut);
    EXPECT_FALSE(response.IsSuccess());
    EXPECT_NE(response.errorText, "");
    // No status line came in, so the code keeps its zero.
    EXPECT_EQ(response.statusCode, 0);
}

// A port that is bound but not listening refuses at once, and no one else can take it meanwhile.
class ClosedPort {
public:
    // The port in the address is left at zero, which lets the system pick a free one; getsockname
    // then reads back which it was. ASSERT cannot be used in a constructor, so a failure is
    // recorded without leaving it.
    ClosedPort() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
            ADD_FAILURE() << "cannot reserve a port";
        port = ntohs(addr.sin_port);
    }
    // The port is held for as long as the object lives, so a test keeps the object until its
    // request has ended.
    ~ClosedPort() { close(fd); }
    int fd = -1;
    int port = 0;
};

TEST_F(HttpClientTest, RefusedConnectionIsAnErrorWithCurlsText) {
    ClosedPort closed;
    const auto response = Run(Get("http://127.0.0.1:" + std::to_string(closed.port) + "/"));
    EXPECT_EQ(response.state, HttpState::Error);
    EXPECT_FALSE(response.IsSuccess());
    // Looks for one word of curl's message and not the whole, as the wording differs between curl
    // versions.
    EXPECT_NE(response.errorText.find("connect"), std::string::npos) << response.errorText;
}

// A listener whose accept queue is full drops new connection attempts, so they hang in the
// connect phase until the connect limit ends them.
TEST_F(HttpClientTest, UnansweredConnectEndsInConnectionTimedOut) {
    ClosedPort full;
    // A backlog of 0 asks for the shortest queue the system grants, and since nothing here calls
    // accept, whatever enters it stays there.
    ASSERT_EQ(listen(full.fd, 0), 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(full.port));
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, because a connect that finds the queue full would otherwise hang the test
        // itself.
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(fd);
    }
    // A connecting socket becomes writable once its connection is made. Waiting for the first one
    // makes sure that the queue is occupied before the client tries.
    pollfd first{fillers[0], POLLOUT, 0};
    ASSERT_EQ(poll(&first, 1, 5000), 1) << "the first filler connection never completed";

    HttpRequest request = Get("http://127.0.0.1:" + std::to_string(full.port) + "/");
    // The connect limit is far below the limit for the whole request, so the state shows which of
    // the two ended it.
    request.connectTimeoutSeconds = 0.3;
    request.timeoutSeconds = 20;
    const auto response = Run(request);
    EXPECT_EQ(response.state, HttpState::ConnectionTimedOut) << response.errorText;
    EXPECT_NE(response.errorText, "");
    // Closed only after the request has ended, since the fillers are what keeps the queue full.
    for (const int fd : fillers)
        close(fd);
}

TEST_F(HttpClientTest, RequestsThatCannotBeMadeFailWithAReason) {
    // Address and route are good ones, so the header alone can be the reason for the failure.
    const auto withHeader = [this](std::string name, std::string value) {
        HttpRequest request = Get(server.Url("/hello"));
        request.headers = {{std::move(name), std::move(value)}};
        return request;
    };
    // The method is not set here and stays at its default, which is GET.
    HttpRequest getWithBody = Get(server.Url("/echo"));
    getWithBody.rawBody = "x";
    HttpRequest bothBodies = Get(server.Url("/echo"));
    bothBodies.method = HttpMethod::Post;
    bothBodies.rawBody = "x";
    bothBodies.fields = {{"a", "b"}};
    // The file and ftp addresses are ones libcurl itself may be able to fetch, so the client has
    // to limit the protocols. A line break in a header value would let it smuggle in a header of
    // its own, here "X-Injected".
    const std::vector<std::pair<const char*, HttpRequest>> cases = {
        {"no address", Get("")},
        {"local file", Get("file:///etc/hostname")},
        {"other protocol", Get("ftp://127.0.0.1/")},
        {"header with line break", withHeader("X-Kt", "a\r\nX-Injected: yes")},
        {"header name with colon", withHeader("X-Kt: a", "b")},
        {"header without name", withHeader("", "b")},
        {"GET with a body", getWithBody},
        {"fields and raw body", bothBodies},
    };
    for (const auto& [what, request] : cases) {
        SCOPED_TRACE(what);
        const auto response = Run(request);
        EXPECT_EQ(response.state, HttpState::Error);
        EXPECT_NE(response.errorText, "");
        // A status other than 0 would mean that a request went out and was answered.
        EXPECT_EQ(response.statusCode, 0);
    }
}

// Uses its own server and not the fixture's, because this one has to speak TLS with a certificate
// made on the spot.
TEST(HttpClientTls, UntrustedCertificateIsRefused) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    ASSERT_NE(key, nullptr);
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago to an hour ahead, so the dates cannot be why the certificate is
    // refused.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer and subject are the same and the certificate is signed with its own key, so no chain
    // leads from it to a trusted root.
    X509_set_issuer_name(cert, name);
    // X509_sign returns the size of the signature, and 0 when it fails.
    ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);

    LoopbackServer server(std::make_unique<httplib::SSLServer>(cert, key));
    // The server's TLS context holds its own references to the certificate and key, so the test
    // gives up its own here.
    X509_free(cert);
    EVP_PKEY_free(key);
    // Atomic, because the handler would set it on a thread of the server.
    std::atomic<bool> reached = false;
    server.Http().Get("/secret", [&reached](const httplib::Request&, httplib::Response& res) {
        reached = true;
        res.set_content("secret", "text/plain");
    });
    // Without a working TLS context the connection would fail as well, and the test would pass for
    // the wrong reason.
    ASSERT_TRUE(server.Http().is_valid());
    server.Start();

    auto client = platform::MakeCurlHttpClient();
    Outcome outcome;
    HttpRequest request;
    request.url = server.SecureUrl("/secret");
    client->Send(request, outcome.Callback());
    ASSERT_TRUE(PollUntil(*client, [&] { return outcome.calls > 0; }));
    EXPECT_EQ(outcome.response.state, HttpState::Error);
    EXPECT_NE(outcome.response.errorText, "");
    EXPECT_EQ(outcome.response.body, "");
    // The refusal has to come during the handshake, before the request and whatever secrets it
    // carries are sent.
    EXPECT_FALSE(reached);
}

} // namespace
