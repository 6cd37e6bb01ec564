// The sandbox's request reader on its own: well-formed requests in every body form, and the limits
// that keep one connection from making the sandbox hold more than one bounded request. Each case
// is read whole and byte by byte, which must agree.
#include <gtest/gtest.h>

#include <string>

#include "http_request_parser.h"

namespace {

using State = HttpRequestParser::State;

// A row sets only what its state needs: status is compared for Failed and body for Complete, so a
// NeedMore row leaves both at 0 and "" and they go unread.
struct ParseCase {
    const char* name;
    std::string bytes;
    State state;
    int status;       // for Failed
    std::string body; // for Complete
};

// The returned text already ends with the blank line that closes the head. Each entry in lines
// must bring its own line end, and whatever a case appends after the call is body.
std::string Head(const std::string& lines) {
    return "POST /api/charge/mall HTTP/1.1\r\nHost: 127.0.0.1\r\n" + lines + "\r\n";
}

// No Host line is added here, so n is the exact number of headers the parser counts. That lets 100
// pass and 101 fail with 431 without an offset.
std::string ManyHeaders(int n) {
    std::string lines;
    for (int i = 0; i < n; ++i)
        lines += "X-H" + std::to_string(i) + ": v\r\n";
    return "GET / HTTP/1.1\r\n" + lines + "\r\n";
}

// A chunked body of chunks of 64 KiB, without its last chunk.
std::string EndlessChunks(std::size_t total) {
    std::string out = Head("Transfer-Encoding: chunked\r\n");
    const std::string chunk(65536, 'x');
    for (std::size_t sent = 0; sent < total; sent += chunk.size())
        out += "10000\r\n" + chunk + "\r\n";
    return out;
}

class ParseCases : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseCases, WholeAndByteByByteAgree) {
    const ParseCase& c = GetParam();
    HttpParseResult whole = ParseHttpRequest(c.bytes);
    EXPECT_EQ(whole.state, c.state) << whole.message;
    if (c.state == State::Failed)
        EXPECT_EQ(whole.status, c.status) << whole.message;
    if (c.state == State::Complete)
        EXPECT_EQ(whole.request.body, c.body);

    // A fresh parser takes the same bytes one at a time. Both runs are held against the row and
    // not against each other, so a shared wrong answer still fails.
    HttpRequestParser parser;
    State state = State::NeedMore;
    std::size_t fed = 0;
    // Feeding stops at the first byte that settles the request, so a refusal may come well before
    // the text ends. A row such as BodyStillComing, with 3 of its 10 body bytes, runs out of input
    // and must still be in NeedMore.
    for (; fed < c.bytes.size() && state == State::NeedMore; ++fed)
        state = parser.Feed(std::string_view(c.bytes).substr(fed, 1));
    EXPECT_EQ(state, c.state);
    if (state == State::Failed)
        EXPECT_EQ(parser.ErrorStatus(), c.status);
    if (state == State::Complete)
        EXPECT_EQ(parser.TakeRequest().body, c.body);
}

// This brings its own blank line, so it follows a bare request line and not Head(), which would
// add another line end after the body bytes. It announces 20 bytes and sends three, so the 415 has
// to come from the header and cannot wait for the body.
const std::string kGzip = "Content-Encoding: gzip\r\nContent-Length: 20\r\n\r\n\x1f\x8b\x08";

// In ChunkedBody the sizes 3 and 2 give "abc" and "de", while the extension ;ext=1 and the trailer
// T: 1 must stay out of the body. HugeLength does not fit in 64 bits, so a reader that let the
// number wrap could take it for a small one; it must answer 413. OneHugeChunk is refused on its
// size line, with no data sent. In ChunkLongerThanItsSize the "c" stands where the line end after
// two bytes belongs.
INSTANTIATE_TEST_SUITE_P(
    Requests, ParseCases,
    testing::Values(
        ParseCase{"PlainGet", "GET /index.php?index=get_time HTTP/1.1\r\nHost: x\r\n\r\n", State::Complete, 0,
                  ""},
        ParseCase{"LengthBody", Head("Content-Length: 5\r\n") + "a=1&b", State::Complete, 0, "a=1&b"},
        ParseCase{"ChunkedBody",
                  Head("Transfer-Encoding: chunked\r\n") + "3;ext=1\r\nabc\r\n2\r\nde\r\n0\r\nT: 1\r\n\r\n",
                  State::Complete, 0, "abcde"},
        ParseCase{"BareLineEnds", "GET / HTTP/1.0\nA: b\n\n", State::Complete, 0, ""},
        ParseCase{"BodyStillComing", Head("Content-Length: 10\r\n") + "abc", State::NeedMore, 0, ""},
        ParseCase{"HundredHeadersAreAllowed", ManyHeaders(100), State::Complete, 0, ""},
        ParseCase{"TooManyHeaders", ManyHeaders(101), State::Failed, 431, ""},
        ParseCase{"HeadTooLarge", "GET / HTTP/1.1\r\nX: " + std::string(70000, 'a') + "\r\n\r\n",
                  State::Failed, 431, ""},
        ParseCase{"TargetTooLong", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", State::Failed, 414,
                  ""},
        ParseCase{"EndlessTargetLine", "GET /" + std::string(9000, 'a'), State::Failed, 414, ""},
        ParseCase{"GzipBody", "POST /api/x HTTP/1.1\r\n" + kGzip, State::Failed, 415, ""},
        ParseCase{"DeflateBody", Head("Content-Encoding: deflate\r\nContent-Length: 1\r\n") + "x",
                  State::Failed, 415, ""},
        ParseCase{"IdentityEncodingIsPlain",
                  Head("Content-Encoding: identity\r\nContent-Length: 1\r\n") + "x", State::Complete, 0, "x"},
        ParseCase{"LengthOverTheLimitBeforeAnyBody", Head("Content-Length: 1048577\r\n"), State::Failed, 413,
                  ""},
        ParseCase{"HugeLength", Head("Content-Length: 99999999999999999999\r\n"), State::Failed, 413, ""},
        ParseCase{"ChunkedPastTheLimitWithoutItsEnd", EndlessChunks(1u << 21), State::Failed, 413, ""},
        ParseCase{"OneHugeChunk", Head("Transfer-Encoding: chunked\r\n") + "7fffffffffff\r\n", State::Failed,
                  413, ""},
        ParseCase{"GzipTransferCoding", Head("Transfer-Encoding: gzip, chunked\r\n"), State::Failed, 501, ""},
        ParseCase{"LengthAndChunked", Head("Content-Length: 3\r\nTransfer-Encoding: chunked\r\n"),
                  State::Failed, 400, ""},
        ParseCase{"ConflictingLengths", Head("Content-Length: 3\r\nContent-Length: 4\r\n"), State::Failed,
                  400, ""},
        ParseCase{"FoldedHeader", Head("X: a\r\n  b\r\n"), State::Failed, 400, ""},
        ParseCase{"SpaceBeforeColon", Head("X : a\r\n"), State::Failed, 400, ""},
        ParseCase{"BadChunkSize", Head("Transfer-Encoding: chunked\r\n") + "zz\r\n", State::Failed, 400, ""},
        ParseCase{"ChunkLongerThanItsSize", Head("Transfer-Encoding: chunked\r\n") + "2\r\nabc\r\n",
                  State::Failed, 400, ""},
        ParseCase{"OtherHttpVersion", "GET / HTTP/2.0\r\n\r\n", State::Failed, 505, ""},
        ParseCase{"NoVersion", "GET /\r\n\r\n", State::Failed, 400, ""},
        ParseCase{"AbsoluteTarget", "GET http://x/ HTTP/1.1\r\n\r\n", State::Failed, 400, ""},
        ParseCase{"LowercaseMethod", "get / HTTP/1.1\r\n\r\n", State::Failed, 400, ""},
        ParseCase{"BrokenPathEscape", "GET /a%zz HTTP/1.1\r\n\r\n", State::Failed, 400, ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(HttpRequestParser, ReadsTheHeadAsTheListenerNeedsIt) {
    HttpParseResult r =
        ParseHttpRequest("POST /checkout/a%2Fb?x=%41 HTTP/1.0\r\nContent-Type: Text/Plain\r\n"
                         "Connection: Keep-Alive\r\nContent-Length: 0\r\n\r\nGET / HTTP/1.1\r\n");
    ASSERT_EQ(r.state, State::Complete) << r.message;
    EXPECT_EQ(r.request.method, "POST");
    EXPECT_EQ(r.request.target, "/checkout/a%2Fb?x=%41");
    EXPECT_EQ(r.request.path, "/checkout/a/b") << "the path is decoded, the query kept as sent";
    // The header is found under a name in other letter case than was sent, while its value keeps
    // the case it came with.
    EXPECT_EQ(r.request.Header("content-type"), "Text/Plain");
    EXPECT_TRUE(r.request.keepAlive) << "HTTP/1.0 asked to keep the connection";
    // With a length of 0 the request ends at its blank line, and the 16 bytes left are "GET /
    // HTTP/1.1" and its line end.
    EXPECT_EQ(r.leftover, 16u) << "the next request's bytes stay";

    // The default depends on the version: 1.1 stays open unless told to close, 1.0 closes unless
    // told to stay open, as the request above did.
    HttpParseResult closing = ParseHttpRequest("GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_FALSE(closing.request.keepAlive);
    EXPECT_FALSE(ParseHttpRequest("GET / HTTP/1.0\r\n\r\n").request.keepAlive);
}

TEST(HttpRequestParser, PipelinedRequestsComeOneAfterTheOther) {
    HttpRequestParser parser;
    // Both requests arrive in one Feed, and the Complete it returns speaks for the first. The
    // second waits inside the parser until the first is taken.
    ASSERT_EQ(parser.Feed("GET /a HTTP/1.1\r\n\r\nPOST /b HTTP/1.1\r\nContent-Length: 2\r\n\r\nhi"),
              State::Complete);
    EXPECT_EQ(parser.TakeRequest().path, "/a");
    // No Feed comes between the two requests. Taking the first must make the parser go on with the
    // bytes it holds, or a caller that waits for more input would leave the second unanswered.
    ASSERT_EQ(parser.Current(), State::Complete);
    ParsedHttpRequest second = parser.TakeRequest();
    EXPECT_EQ(second.path, "/b");
    EXPECT_EQ(second.body, "hi");
    // NeedMore alone would also fit a half-read request; Started() being false shows that nothing
    // of a third one is held.
    EXPECT_EQ(parser.Current(), State::NeedMore);
    EXPECT_FALSE(parser.Started());
}

TEST(HttpRequestParser, AsksForContinueOnceWhenTheCallerWaitsForIt) {
    HttpRequestParser parser;
    // Just the head is fed, with two body bytes outstanding: the moment at which a client that
    // sent Expect holds its body back.
    parser.Feed(Head("Expect: 100-continue\r\nContent-Length: 2\r\n"));
    EXPECT_TRUE(parser.HeadDone());
    // The first call uses the request up, so a caller may ask after each read and still send the
    // interim answer once.
    EXPECT_TRUE(parser.TakeContinue());
    EXPECT_FALSE(parser.TakeContinue());
    EXPECT_EQ(parser.Feed("ok"), State::Complete);
}

} // namespace
