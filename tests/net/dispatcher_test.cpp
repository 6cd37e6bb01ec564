// The game-server dispatcher against a real kt-sandbox: every wire form, de-duplication, retries,
// time-outs, HTTP failures, unreadable answers, the server-code table and the waiting overlay.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/crypto/zip_compress.h"
#include "net/charge_requests.h"
#include "net/charge_responses.h"
#include "net/client_fixture.h"
#include "net/http_resp_code.h"
#include "net/response_parser.h"

namespace {

using namespace NetWork;
using nlohmann::json;

// Built with std::make_shared because the dispatcher refuses a record without shared ownership.
// The callback holds a pointer to the given Answers, so that object must stay alive and in place
// until the request has settled.
std::shared_ptr<HttpRequest> Mall(Answers& answers) {
    return std::make_shared<ChargeMallRequest>(answers.Callback());
}

// A request to any path, for paths without a request class of their own.
class PathRequest : public HttpRequest {
public:
    // Sets api directly. The value is the path without the leading "/api/", for example
    // "client/report", which the sandbox sees as "/api/client/report".
    PathRequest(std::string path, delegate_OnResult callback) : HttpRequest(std::move(callback)) {
        api = std::move(path);
    }
};

// A loopback port nobody listens on.
int ClosedPort() {
    // Binding to port 0 lets the kernel pick a free port, and getsockname reads back which one it
    // was. The socket never calls listen and is closed before the number is returned, so a
    // connection to that port is refused instead of left hanging.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Checks for exactly one answer holding the sandbox's mall. The ASSERT macros return from this
// helper alone, so the calling test carries on after a failure here. The size check comes first
// because Last() and list[0] need an entry.
void ExpectTheMall(const Answers& answers) {
    ASSERT_EQ(answers.size(), 1u);
    const auto mall = As<ChargeMallResponse>(answers.list[0]);
    // A failed cast is reported with the code and error of the answer, which tell a transport,
    // status or parse failure apart.
    ASSERT_TRUE(mall) << "code=" << answers.Last().code << " error=" << answers.Last().error;
    EXPECT_EQ(mall->code, 0);
    ASSERT_EQ(mall->data.list.size(), 6u);
    EXPECT_EQ(mall->data.list[0].id, 1);
    EXPECT_DOUBLE_EQ(mall->data.list[0].amount, 0.99);
    EXPECT_DOUBLE_EQ(mall->data.list[0].RewardDiamond(), 100);
    EXPECT_TRUE(mall->data.list[1].IsFirstBuy());
    EXPECT_EQ(mall->data.config.diamond, "2");
}

// One way to send the same mall request. prepare is a plain function pointer, so the lambdas in
// the table can't capture anything; get picks the verb.
struct FormCase {
    const char* name;
    void (*prepare)(HttpRequest&);
    bool get;
};

// GoogleTest finds this overload through the namespace of the type and prints the row's name
// instead of the raw bytes of the struct.
void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

class WireForms : public ClientTest, public ::testing::WithParamInterface<FormCase> {};

// Each row changes how the request travels, yet the checks are the same for all: whatever the
// form, the caller must end up with the same parsed record.
TEST_P(WireForms, ReachTheSandboxSignedAndParseIntoTheRecord) {
    Answers answers;
    auto request = Mall(answers);
    GetParam().prepare(*request);
    if (GetParam().get)
        request->Get();
    else
        request->Post();
    ASSERT_TRUE(RunUntilIdle());
    ExpectTheMall(answers);
}

// The last argument turns the row's name into the test's name, so a name must be unique in the
// table and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    AllForms, WireForms,
    ::testing::Values(FormCase{"SignedForm", [](HttpRequest&) {}, false},
                      FormCase{"SignedGet", [](HttpRequest&) {}, true},
                      FormCase{"RawJson", [](HttpRequest& r) { r.useRawData = true; }, false},
                      FormCase{"EncryptedEnvelope", [](HttpRequest& r) { r.UseEncrypt(); }, false},
                      FormCase{"CompressedAnswer", [](HttpRequest& r) { r.UseGZipCompress(); }, false},
                      FormCase{"CompressedAnswerToAGet", [](HttpRequest& r) { r.UseGZipCompress(); }, true},
                      FormCase{"ZipFlagWithAPlainAnswer", [](HttpRequest& r) { r.zip = true; }, false},
                      FormCase{"FormWithAFile",
                               [](HttpRequest& r) {
                                   // The content has a zero byte in the middle and a byte that
                                   // can't occur in UTF-8, so it isn't text that could be handled
                                   // as a zero-terminated string.
                                   r.AddFile(Bytes{'k', 't', 0, 0xFF});
                               },
                               false}),
    [](const auto& row) { return std::string(row.param.name); });

// The two switches are UseEncrypt on the request and isOpenMessageEncrypt in the settings. The
// first request has both, the second has just its own. They run one after the other because both
// use the same path, and a second request in flight would be dropped.
TEST_F(ClientTest, EnvelopeIsUsedOnlyWhenBothSwitchesAreOn) {
    Answers opened, closed;
    auto withEnvelope = Mall(opened);
    withEnvelope->UseEncrypt();
    withEnvelope->Post();
    ASSERT_TRUE(RunUntilIdle());
    ExpectTheMall(opened);
    // The mall arrives with or without the envelope, so the answer can't show which form was used.
    // The envelope's signature can: 40 characters here, empty for the plain request below.
    EXPECT_EQ(withEnvelope->encryptSignatured.size(), 40u);

    functions->isOpenMessageEncrypt = false;
    auto plain = Mall(closed);
    plain->UseEncrypt();
    plain->Post();
    ASSERT_TRUE(RunUntilIdle());
    ExpectTheMall(closed);
    EXPECT_TRUE(plain->encryptSignatured.empty());
}

// The rule compresses two answers, one for each request, whether or not the request asked for it.
// Setting zip by hand, without UseGZipCompress, makes the first request expect compression; the
// second doesn't expect it and fails to parse.
TEST_F(ClientTest, CompressedAnswerIsReadOnlyByARequestThatExpectsIt) {
    Scenario(json::array({{{"path", "/api/charge/mall"}, {"compress", true}, {"times", 2}}}));
    Answers expecting, surprised;
    auto zipped = Mall(expecting);
    zipped->zip = true;
    zipped->Post();
    ASSERT_TRUE(RunUntilIdle());
    ExpectTheMall(expecting);

    Mall(surprised)->Post();
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(surprised.size(), 1u);
    EXPECT_EQ(surprised.Last().code, HttpRespCode::SerializeFail);
}

TEST_F(ClientTest, SecondRequestToAPathInFlightIsNotSentAndItsCallbackSaysSo) {
    Scenario({{"path", "/api/charge/mall"}, {"times", 1000}}); // counts what reaches the sandbox
    Answers first, second, third;
    Mall(first)->Post();
    Mall(second)->Post();
    EXPECT_EQ(second.size(), 0u) << "told from the next frame, never inside the call";
    auto asGet = Mall(second);
    asGet->Get();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 2u);
    for (const auto& answer : second.list) {
        EXPECT_EQ(answer->code, HttpRespCode::NotSent);
        EXPECT_NE(answer->error.find("not sent: a request on this path is already out"), std::string::npos);
    }
    EXPECT_EQ(RulesLeft("/api/charge/mall"), 999);

    // Answered, the path is free again.
    Mall(third)->Post();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(third.size(), 1u);
    EXPECT_EQ(RulesLeft("/api/charge/mall"), 998);
}

// One kind of failure combined with one setting of the flag. callbacks is how often the callback
// must run over three attempts, and code is what its last answer must carry.
struct RetryCase {
    const char* name;
    bool transport; // refused connection; else HTTP 500 from the sandbox
    bool callOnce;  // CallOnceWhenError
    std::size_t callbacks;
    int code;
};

void PrintTo(const RetryCase& c, std::ostream* os) {
    *os << c.name;
}

class Retries : public ClientTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(Retries, SendEveryAttemptAndTellTheCallbackOnceAtTheEnd) {
    const RetryCase& c = GetParam();
    if (c.transport)
        manager->GSAPIURL = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/api";
    else
        Scenario({{"path", "/api/charge/mall"}, {"http_status", 500}, {"times", 3}});
    Answers answers;
    std::vector<std::string> signatures;
    auto request = std::make_shared<ChargeMallRequest>(nullptr);
    request->OnResult = [&, raw = request.get()](const std::shared_ptr<Response>& r) {
        answers.list.push_back(r);
        signatures.push_back(raw->signatured);
    };
    request->repeat = 3;
    request->CallOnceWhenError = c.callOnce;
    request->Post();
    ASSERT_TRUE(RunUntilIdle());

    ASSERT_EQ(answers.size(), c.callbacks);
    EXPECT_EQ(answers.Last().code, c.code);
    EXPECT_EQ(request->repeat, 0);
    int attempts = 0;
    for (const auto& [level, line] : Logged())
        attempts +=
            level == platform::LogLevel::Warning &&
            line.find(
                c.transport
                    ? "【Response charge/mall】 result=Error"
                    : "[charge/mall]: error=Request Successfully, but server error. Status Code: 500") !=
                std::string::npos;
    EXPECT_EQ(attempts, 3);
    if (!c.transport) {
        EXPECT_EQ(RulesLeft("/api/charge/mall"), 0);
    }
    // Without updateTimestamp every attempt carries the same stamp and so the same signature.
    for (const std::string& s : signatures)
        EXPECT_EQ(s, signatures.front());
}

INSTANTIATE_TEST_SUITE_P(
    ThreeAttempts, Retries,
    // CallOnceWhenError or not: every request ends in one callback.
    ::testing::Values(RetryCase{"TransportCallOnce", true, true, 1, HttpRespCode::Error},
                      RetryCase{"Transport", true, false, 1, HttpRespCode::Error},
                      RetryCase{"Http500CallOnce", false, true, 1, HttpRespCode::HttpClientError},
                      RetryCase{"Http500", false, false, 1, HttpRespCode::HttpClientError}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ClientTest, RetryWaitsItsSpaceInGameTimeAndCanStillSucceed) {
    Scenario({{"path", "/api/charge/mall"}, {"http_status", 500}});
    Answers answers;
    auto request = Mall(answers);
    request->repeat = 2;
    request->repeatSpace = 3;
    request->Post();
    ASSERT_TRUE(RunUntil([&] { return RulesLeft("/api/charge/mall") == 0; }));
    ASSERT_TRUE(RunUntil([&] { return http->InFlight() == 0; }));
    // The retry is waiting: the path stays taken, nothing is sent yet and the caller is not told.
    Seconds(2.9);
    EXPECT_EQ(http->InFlight(), 0u);
    EXPECT_EQ(answers.size(), 0u);
    EXPECT_EQ(manager->uniqueAPIs.count("charge/mall"), 1u);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(As<ChargeMallResponse>(answers.list[0]));
}

TEST_F(ClientTest, UpdateTimestampSignsEveryAttemptAfresh) {
    Scenario({{"path", "/api/charge/mall"}, {"http_status", 500}, {"times", 2}});
    std::vector<std::pair<int, std::string>> seen;
    int told = 0;
    auto request = std::make_shared<ChargeMallRequest>([&](const std::shared_ptr<Response>&) { ++told; });
    request->updateTimestamp = true;
    request->repeat = 3;
    request->repeatSpace = 2;
    request->Post();
    // Each attempt's stamp and signature, as it goes out.
    auto note = [&] {
        if (!request->signatured.empty() && (seen.empty() || seen.back().second != request->signatured))
            seen.emplace_back(request->GetParamTimeStamp(), request->signatured);
        return told > 0;
    };
    ASSERT_TRUE(RunUntil(note));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(told, 1);
    EXPECT_LT(seen[0].first, seen[1].first);
    EXPECT_NE(seen[0].second, seen[1].second);
    EXPECT_NE(seen[1].second, seen[2].second);
}

// Virtual time stands still while an exchange is on the wire, so the time-out has to pass in real
// time: the limit of 1 second runs out before the sandbox's delay of 2.5 seconds. The test
// therefore takes about a second to run.
TEST_F(ClientTest, TimedOutRequestGivesMinusSevenAndIsNotRetriedWithOneAttempt) {
    Scenario({{"path", "/api/charge/mall"}, {"delay_ms", 2500}});
    Answers answers;
    auto request = Mall(answers);
    request->timeout = 1;
    request->Post();
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.Last().code, HttpRespCode::TimedOut);
    // rfind with position 0 looks at the start of the text alone, so this is a starts-with check;
    // what follows "error=" is left open because it comes from the transport.
    EXPECT_EQ(answers.Last().error.rfind("result=TimedOut, error=", 0), 0u) << answers.Last().error;
}

// Pins the exact code and wording. The error text names the path, then the status with its reason
// phrase, then the body that the rule put in place of the sandbox's answer.
TEST_F(ClientTest, Http500GivesHttpClientErrorWithTheStatusAndBody) {
    Scenario({{"path", "/api/charge/mall"}, {"http_status", 500}, {"body", "kitchen on fire"}});
    Answers answers;
    Mall(answers)->Post();
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.Last().code, 100002);
    EXPECT_EQ(answers.Last().error,
              "[charge/mall]: error=Request Successfully, but server error. Status Code: "
              "500-Internal Server Error, Text: kitchen on fire");
    EXPECT_TRUE(LoggedContaining(platform::LogLevel::Warning, "kitchen on fire"));
}

// One answer body that arrives with status 200 and still can't become a record. zip says whether
// the request expects compressed text.
struct BodyCase {
    const char* name;
    const char* body;
    bool zip;
    int code;
    const char* error; // the whole error text; "*" when it only starts with prefix
    const char* prefix;
};

void PrintTo(const BodyCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableAnswers : public ClientTest, public ::testing::WithParamInterface<BodyCase> {};

// The transport succeeds in every row, so the code tells which later step failed: 100001 for
// decompression, 100000 for parsing and 100003 for a parser that returned no record.
TEST_P(UnreadableAnswers, GiveTheirCodeAndErrorText) {
    const BodyCase& c = GetParam();
    Scenario({{"path", "/api/charge/mall"}, {"http_status", 200}, {"body", c.body}});
    Answers answers;
    auto request = Mall(answers);
    request->zip = c.zip;
    request->Post();
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.Last().code, c.code);
    // Wrapped in std::string because comparing two const char pointers would compare addresses,
    // not text.
    if (std::string(c.error) == "*") {
        EXPECT_EQ(answers.Last().error.rfind(c.prefix, 0), 0u) << answers.Last().error;
    } else {
        EXPECT_EQ(answers.Last().error, c.error);
    }
}

// The first two rows expect the same result: a text that is empty after decompression counts as a
// failed one. Rows with "*" pin just the start of the error, as the rest comes from the parser.
// 4294967296 is 2^32, whose low 32 bits are all zero.
INSTANTIATE_TEST_SUITE_P(
    Bodies, UnreadableAnswers,
    ::testing::Values(
        // A zlib stream of nothing: it inflates to the empty text.
        BodyCase{"EmptyAfterDecompression", "eJwDAAAAAAE=", true, 100001,
                 "[charge/mall]: error=解压 http text 失败", ""},
        BodyCase{"CorruptCompressedText", "bm90IHpsaWI=", true, 100001,
                 "[charge/mall]: error=解压 http text 失败", ""},
        BodyCase{"ParserReturnsNothing", "null", false, 100003, "[charge/mall]", ""},
        BodyCase{"ValueOfTheWrongKind", "{\"code\":\"zero\"}", false, 100000, "*", "[charge/mall]: error="},
        BodyCase{"NotJson", "<html>", false, 100000, "*", "[charge/mall]: error="},
        // A cast would read this code as 0, which is success.
        BodyCase{"CodeBeyondItsRange", "{\"code\":4294967296}", false, 100000, "*",
                 "[charge/mall]: error=the number 4294967296 does not fit"},
        BodyCase{"NestedTooDeep",
                 "{\"code\":0,\"tag\":{\"a\":[[[[[[[[[[[[[[[[[[[[[[[["
                 "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]"
                 "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}}",
                 false, 100000, "*", "[charge/mall]: error=the answer is nested deeper"}),
    [](const auto& row) { return std::string(row.param.name); });

// An answer goes into the log escaped and cut: a line break in it cannot start a line of its own
// and a long answer does not become a long log.
TEST_F(ClientTest, AnswersReachTheLogEscapedAndCut) {
    // Raw line breaks aren't allowed inside a JSON string, so parsing fails and the answer's text
    // goes into the error and the log. The forged line stands near the start, in the part that
    // survives the cut, and the 100000 letters force the cut.
    const std::string body = "{\"code\":\"x\n[error] a forged line\r\n" + std::string(100000, 'a') + "\"}";
    Scenario({{"path", "/api/charge/mall"}, {"http_status", 200}, {"body", body}});
    Answers answers;
    Mall(answers)->Post();
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.Last().code, 100000);
    bool named = false;
    for (const auto& [level, line] : Logged()) {
        // Holds for every line logged during the test, not just the one that quotes the answer.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line.substr(0, 200);
        EXPECT_LT(line.size(), 2048u) << line.substr(0, 200);
        // Looks for the escaped form, a backslash followed by a letter. Without this check the
        // loop would also pass if the answer were not logged at all.
        named = named || line.find("x\\n[error] a forged line\\r\\n") != std::string::npos;
    }
    EXPECT_TRUE(named) << "the answer's start is not in the log";
}

// The answer limit of the settings reaches the transport: a longer answer fails as the transport
// error it is.
TEST_F(ClientTest, AnswerLongerThanTheSettingFailsAsATransportError) {
    // Set after the manager was created and still in force for the next request. The body is 4096
    // spaces and "{}", 4098 bytes in all; leading spaces are valid JSON, so its length is what
    // makes it fail.
    functions->maxAnswerBytes = 1024;
    Scenario({{"path", "/api/charge/mall"}, {"http_status", 200}, {"body", std::string(4096, ' ') + "{}"}});
    Answers answers;
    Mall(answers)->Post();
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.Last().code, HttpRespCode::Error);
    EXPECT_NE(answers.Last().error.find("the answer is longer than 1024 bytes"), std::string::npos)
        << answers.Last().error;
}

TEST_F(ClientTest, TheEmptyStreamOfTheTableInflatesToNothing) {
    // The dispatcher reports an empty result and corrupt text with the same message, so the table
    // can't show that its first row really is the empty case. This calls the decompression
    // directly.
    EXPECT_EQ(HelperFuncs::ZipDecompress("eJwDAAAAAAE="), "");
}

// The table checks just the beginning of this error. Here the other part is pinned: the answer's
// text follows after ", json=", so a log line shows what the server sent.
TEST_F(ClientTest, ParseFailureNamesTheAnswerText) {
    Scenario({{"path", "/api/charge/mall"}, {"http_status", 200}, {"body", "{\"code\":\"zero\"}"}});
    Answers answers;
    Mall(answers)->Post();
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(answers.size(), 1u);
    const std::string& error = answers.Last().error;
    EXPECT_NE(error.find(", json={\"code\":\"zero\"}"), std::string::npos) << error;
}

// The failure shares its code, 100000, with a body that can't be parsed; the message, which says
// that no parser is registered, tells the two apart.
TEST_F(ClientTest, PathWithoutAParserGivesSerializeFail) {
    Answers answers;
    std::make_shared<PathRequest>("charge/unbound", answers.Callback())->Post();
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.Last().code, 100000);
    EXPECT_EQ(answers.Last().error, "[charge/unbound]: error=未注册解析器");
}

TEST_F(ClientTest, ClientReportAnswersAreNotReadNorRetriedButStillEndInOneCallback) {
    Scenario({{"path", "/api/client/report"}, {"http_status", 500}, {"times", 3}});
    Answers failed, fine;
    auto report = std::make_shared<PathRequest>("client/report", failed.Callback());
    report->repeat = 3;
    report->Post();
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed.Last().code, HttpRespCode::HttpClientError);
    EXPECT_EQ(RulesLeft("/api/client/report"), 2);
    DeleteRules();
    std::make_shared<PathRequest>("client/report", fine.Callback())->Post();
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(fine.size(), 1u);
    EXPECT_EQ(fine.Last().code, HttpRespCode::Succ);
    EXPECT_TRUE(manager->uniqueAPIs.empty());
}

// One server code for one path. callback says whether the caller hears of it, and level and logged
// name the log line that must appear.
struct CodeCase {
    int code;
    const char* api;
    bool callback;
    platform::LogLevel level;
    const char* logged; // "" when nothing particular is logged
};

void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.code << " for " << c.api;
}

class ServerCodes : public ClientTest, public ::testing::WithParamInterface<CodeCase> {
protected:
    // Gives "game/start" a parser, which the row with code 1128 for that path needs: without one
    // the answer would end as a parse failure and never show its code. The base SetUp runs first
    // to build the sandbox and the engine.
    void SetUp() override {
        ClientTest::SetUp();
        ResponseParser::Register("game/start", [](const std::string&, const std::string& body) {
            auto answer = std::make_shared<Response>();
            answer->code = json::parse(body).at("code").get<int>();
            return answer;
        });
    }
};

TEST_P(ServerCodes, SettleWithOneCallbackAndAreNeverRetried) {
    const CodeCase& c = GetParam();
    Scenario({{"path", std::string("/api/") + c.api}, {"code", c.code}, {"times", 3}});
    Answers answers;
    auto request = std::make_shared<PathRequest>(c.api, answers.Callback());
    request->repeat = 3;
    request->Post();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(answers.size(), c.callback ? 1u : 0u);
    if (c.callback) {
        EXPECT_EQ(answers.Last().code, c.code);
    }
    EXPECT_EQ(RulesLeft(std::string("/api/") + c.api), 2) << "a server code is settled at once";
    if (*c.logged) {
        EXPECT_TRUE(LoggedContaining(c.level, c.logged)) << c.logged;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServerCodes,
    ::testing::Values(CodeCase{1000, "charge/mall", true, platform::LogLevel::Warning,
                               "服务器错误：code=1000 api=charge/mall json={"},
                      CodeCase{1099, "charge/mall", true, platform::LogLevel::Error,
                               "签名错误：code=1099 api=charge/mall json={"},
                      CodeCase{1100, "charge/mall", true, platform::LogLevel::Plain, ""},
                      CodeCase{1102, "charge/mall", true, platform::LogLevel::Plain,
                               "【Response charge/mall】 code=1102"},
                      CodeCase{1119, "charge/mall", true, platform::LogLevel::Warning,
                               "【Response charge/mall】 code=1119"},
                      CodeCase{1128, "charge/mall", true, platform::LogLevel::Warning,
                               "【Response charge/mall】 code=1128"},
                      CodeCase{1128, "game/start", true, platform::LogLevel::Plain, ""},
                      CodeCase{1129, "charge/mall", true, platform::LogLevel::Warning,
                               "【Response charge/mall】 code=1129"},
                      CodeCase{1130, "charge/mall", true, platform::LogLevel::Warning,
                               "【Response charge/mall】 code=1130"},
                      CodeCase{1140, "charge/mall", true, platform::LogLevel::Plain, "code=1140"},
                      CodeCase{1200, "charge/mall", true, platform::LogLevel::Plain, ""},
                      CodeCase{1203, "charge/mall", true, platform::LogLevel::Plain, ""},
                      CodeCase{1204, "charge/mall", true, platform::LogLevel::Warning,
                               "【Response charge/mall】 code=1204"},
                      CodeCase{20001, "charge/mall", true, platform::LogLevel::Plain, ""}),
    [](const auto& row) {
        std::string name = "Code" + std::to_string(row.param.code) + "_" + row.param.api;
        for (char& ch : name)
            if (ch == '/')
                ch = '_';
        return name;
    });

TEST_F(ClientTest, OverlayIsUpWhileTheRequestAndItsRetryWait) {
    Scenario({{"path", "/api/charge/mall"}, {"http_status", 500}});
    platform::GameObject* screen = canvas->CreateChild("DepositInfoUI");
    Answers answers;
    auto request = Mall(answers);
    request->waitName = "DepositInfoUI";
    request->waitParent = screen;
    request->waitDesc = "Loading";
    request->repeat = 2;
    request->repeatSpace = 2;
    request->Post();

    platform::GameObject* cell = screen->Find("Waitting_DepositInfoUI");
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->ActiveSelf());
    EXPECT_TRUE(overlay->HasOpenedUI());
    EXPECT_EQ(cell->Find("Content/Text")->GetComponent<platform::Text>()->text, "Loading");

    ASSERT_TRUE(RunUntil([&] { return RulesLeft("/api/charge/mall") == 0 && http->InFlight() == 0; }));
    EXPECT_TRUE(cell->ActiveSelf()) << "the retry shows it again while it waits";
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_FALSE(cell->ActiveSelf());
    EXPECT_FALSE(overlay->HasOpenedUI());
    EXPECT_EQ(overlay->cells.size(), 1u);
}

// waitParentEx wins over waitName: the cell is keyed and named after the parent object, and
// "Ignored" is not used anywhere.
TEST_F(ClientTest, WaitParentExKeysTheOverlayByItsOwnName) {
    platform::GameObject* webView = canvas->CreateChild("WebViewCanvas");
    Answers answers;
    auto request = Mall(answers);
    request->waitName = "Ignored";
    request->waitParentEx = webView;
    request->Post();
    EXPECT_EQ(overlay->usedCells.count("WebViewCanvas"), 1u);
    EXPECT_EQ(overlay->usedCells.count("Ignored"), 0u);
    ASSERT_NE(webView->Find("Waitting_WebViewCanvas"), nullptr);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(overlay->HasOpenedUI());
}

// The counting rule shows when the request leaves. After 1.9 of the 2 seconds it still stands at
// 1000 and repeat is still 1; once the delay is over, one answer is taken and 999 are left.
TEST_F(ClientTest, DelayedRequestWaitsInGameTimeBeforeItIsSent) {
    Scenario({{"path", "/api/charge/mall"}, {"times", 1000}});
    Answers answers;
    auto request = Mall(answers);
    request->delayReq = 2;
    request->Post();
    Seconds(1.9);
    EXPECT_EQ(RulesLeft("/api/charge/mall"), 1000);
    EXPECT_EQ(request->repeat, 1) << "the attempt is counted when it is sent";
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(RulesLeft("/api/charge/mall"), 999);
}

// The dispatcher has to keep a record alive beyond the call to Post, which it can't do for one on
// the stack. The refusal happens inside Post, before the path is taken, so no frames are needed to
// see it.
TEST_F(ClientTest, RecordWithoutSharedOwnershipIsRefusedNotSent) {
    Answers answers;
    ChargeMallRequest onStack(answers.Callback());
    onStack.Post();
    EXPECT_TRUE(manager->uniqueAPIs.empty());
    EXPECT_TRUE(LoggedContaining(platform::LogLevel::Error, "std::make_shared"));
}

TEST_F(ClientTest, DoWithNoTokenClearSendsNothing) {
    Answers answers;
    auto request = Mall(answers);
    request->doWithNoToken = false;
    request->Post();
    request->Get();
    // Nothing should be under way, but running until idle gives a request that was sent by mistake
    // the time to bring its answer, which the next check would catch.
    RunUntilIdle();
    EXPECT_EQ(answers.size(), 0u);
    EXPECT_TRUE(manager->uniqueAPIs.empty());
}

// The order of the headers is pinned along with their values, which come from the fixture's
// device. The address is payCenterUrl plus "/api"; the fixture sets that field before it creates
// the manager.
TEST_F(ClientTest, DefaultHeadersNameTheEngineTheAppAndThePlatform) {
    ASSERT_EQ(manager->headers.size(), 3u);
    EXPECT_EQ(manager->headers[0], std::make_pair(std::string("TevraVer"), device.engineVersion));
    EXPECT_EQ(manager->headers[1], std::make_pair(std::string("AppVer"), device.appVersion));
    EXPECT_EQ(manager->headers[2], std::make_pair(std::string("AppPlatform"), device.platformName));
    EXPECT_EQ(manager->GSAPIURL, BaseUrl() + "/api");
}

} // namespace
