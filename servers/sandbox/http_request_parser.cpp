/*
 * Parses HTTP/1.x requests step by step from bytes that arrive in pieces of any size. Feed appends
 * to a buffer and Run moves through the phases (head, then a body by length or by chunks, then
 * trailers) until it needs more, has a whole request or fails with a status for the answer. pos
 * marks the first unused byte of the buffer and scan the place where the search for a line end
 * resumes. After Complete the caller must call TakeRequest, which resets the parser and at once
 * goes on with any bytes left over; a failure is final.
 */
#include "http_request_parser.h"

#include <algorithm>

namespace {

// Changes A to Z only, whatever the locale, so header names compare the same everywhere.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool TokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // The punctuation a header name may hold. Space and colon are not in it, so "Host : x" is
    // refused because its name would be "Host" with a space.
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Comma-separated list members of a header value, lowercased.
bool ListHas(std::string_view value, std::string_view member) {
    while (!value.empty()) {
        std::size_t comma = value.find(',');
        std::string_view item = Trim(value.substr(0, comma));
        if (Lower(item) == member)
            return true;
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
    }
    return false;
}

} // namespace

// Gives the first header of that name, or an empty string when there is none; HasHeader tells a
// missing header from an empty one.
const std::string& ParsedHttpRequest::Header(std::string_view lowercaseName) const {
    static const std::string kNone;
    for (const auto& [name, value] : headers)
        if (name == lowercaseName)
            return value;
    return kNone;
}

bool ParsedHttpRequest::HasHeader(std::string_view lowercaseName) const {
    for (const auto& h : headers)
        if (h.first == lowercaseName)
            return true;
    return false;
}

// Decodes once, so "%2541" becomes "%41" and not "A"; "+" stays as it is. On false, out holds just
// the part before the broken escape.
bool DecodePath(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // Both digits must be there: "%4" has size 2 and 0 + 2 >= 2 fails it, while "%41" has size
        // 3 and passes.
        if (i + 2 >= in.size())
            return false;
        int hi = HexValue(in[i + 1]);
        int lo = HexValue(in[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Leaves NeedMore, which ends Run's loop and makes Feed ignore what comes later.
HttpRequestParser::State HttpRequestParser::Fail(int status, std::string message) {
    state = State::Failed;
    errorStatus = status;
    errorMessage = std::move(message);
    return state;
}

// Clears the flag as it reads it, so the caller sends one "100 Continue" per request.
bool HttpRequestParser::TakeContinue() {
    bool wanted = wantsContinue;
    wantsContinue = false;
    return wanted;
}

HttpRequestParser::State HttpRequestParser::Feed(std::string_view bytes) {
    // Bytes given after Complete or Failed are not kept, so the caller must take the request
    // before it feeds more.
    if (state != State::NeedMore || bytes.empty())
        return state;
    started = true;
    buffer.append(bytes.data(), bytes.size());
    return Run();
}

// Takes one line ending in LF or CRLF, without its ending. False means either that more bytes are
// needed or that Fail was called; Run leaves its loop in both cases and state tells which. For
// "GET / HTTP/1.1\r\n" at the buffer's start, nl is 15, the line is 14 characters and pos becomes
// 16.
bool HttpRequestParser::NextLine(std::string& line, std::size_t maxLength, int tooLongStatus,
                                 const char* what) {
    std::size_t nl = buffer.find('\n', std::max(scan, pos));
    if (nl == std::string::npos) {
        // The next search starts behind what was already looked at, so a line that arrives byte by
        // byte is not searched from its start each time.
        scan = buffer.size();
        // Checked without a line end too, or a line that never ends would grow the buffer without
        // limit.
        if (buffer.size() - pos > maxLength)
            Fail(tooLongStatus, std::string(what) + " is too long");
        return false;
    }
    std::size_t end = nl;
    if (end > pos && buffer[end - 1] == '\r')
        --end;
    if (end - pos > maxLength) {
        Fail(tooLongStatus, std::string(what) + " is too long");
        return false;
    }
    line.assign(buffer, pos, end - pos);
    // Head and trailer lines share one budget, line ends included; chunk-size lines have their own
    // limit and do not count here.
    if (phase == Phase::Head || phase == Phase::Trailers) {
        headBytes += nl + 1 - pos;
        if (headBytes > limits.maxHeadBytes) {
            Fail(431, "the request head is too large");
            return false;
        }
    }
    pos = nl + 1;
    scan = pos;
    return true;
}

HttpRequestParser::State HttpRequestParser::RequestLine(const std::string& line) {
    std::size_t sp1 = line.find(' ');
    std::size_t sp2 = sp1 == std::string::npos ? sp1 : line.find(' ', sp1 + 1);
    // Exactly two spaces are allowed. "GET /a%20b?x=1 HTTP/1.1" splits at 3 and 14 and gives the
    // path "/a b", while target keeps the escapes and the query.
    if (sp2 == std::string::npos || line.find(' ', sp2 + 1) != std::string::npos)
        return Fail(400, "malformed request line");
    std::string_view method(line.data(), sp1);
    std::string_view target(line.data() + sp1 + 1, sp2 - sp1 - 1);
    std::string_view version(line.data() + sp2 + 1, line.size() - sp2 - 1);
    if (method.empty() || method.size() > 16 ||
        !std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        return Fail(400, "malformed request method");
    if (target.size() > limits.maxTargetBytes)
        return Fail(414, "the request target is too long");
    if (target.empty() || target[0] != '/')
        return Fail(400, "the request target must be a path");
    for (char c : target)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return Fail(400, "the request target holds a control character");
    if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || version[6] != '.' || version[5] < '0' ||
        version[5] > '9' || version[7] < '0' || version[7] > '9')
        return Fail(400, "malformed HTTP version");
    if (version[5] != '1')
        return Fail(505, "only HTTP/1.0 and HTTP/1.1 are spoken here");
    request.method = std::string(method);
    request.target = std::string(target);
    request.minorVersion = version[7] - '0';
    // HTTP/1.1 keeps the connection open unless told otherwise, HTTP/1.0 closes it; HeadEnd lets a
    // Connection header change this.
    request.keepAlive = request.minorVersion >= 1;
    if (!DecodePath(target.substr(0, target.find('?')), request.path))
        return Fail(400, "the request path has a broken %-escape");
    sawRequestLine = true;
    return state;
}

// Run passes no empty line here, since that one ends the head. Names are stored in lower case, as
// Header expects; values keep their case and lose the blanks around them.
HttpRequestParser::State HttpRequestParser::HeaderLine(const std::string& line) {
    if (++headerCount > limits.maxHeaders)
        return Fail(431, "too many request headers");
    if (line[0] == ' ' || line[0] == '\t')
        return Fail(400, "folded header lines are not accepted");
    std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0)
        return Fail(400, "malformed header line");
    std::string_view name(line.data(), colon);
    if (!std::all_of(name.begin(), name.end(), TokenChar))
        return Fail(400, "malformed header name");
    std::string_view value = Trim(std::string_view(line).substr(colon + 1));
    request.headers.emplace_back(Lower(name), std::string(value));
    return state;
}

// Decides from the headers how the body is delimited. Whatever could leave the body's end in doubt
// is refused, because a wrong end would make body bytes read as the next request.
HttpRequestParser::State HttpRequestParser::HeadEnd() {
    const std::string& encoding = request.Header("content-encoding");
    if (request.HasHeader("content-encoding") && Lower(encoding) != "identity")
        return Fail(415, "compressed request bodies are not accepted");
    bool chunked = false;
    if (request.HasHeader("transfer-encoding")) {
        if (Lower(request.Header("transfer-encoding")) != "chunked")
            return Fail(501, "only the chunked transfer coding is accepted");
        if (request.HasHeader("content-length"))
            return Fail(400, "both Content-Length and Transfer-Encoding");
        chunked = true;
    }
    bool haveLength = false;
    for (const auto& [name, value] : request.headers) {
        if (name != "content-length")
            continue;
        // Up to 18 digits fit into 64 bits, so stoull cannot overflow. A longer run of digits is
        // answered as too large, anything else as malformed.
        if (value.empty() || value.size() > 18 ||
            !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            if (!value.empty() && value.size() > 18 &&
                std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return Fail(413, "the body is larger than the limit");
            return Fail(400, "malformed Content-Length");
        }
        std::size_t length = std::stoull(value);
        // Repeated headers pass if they agree: 5 and 5 is a length of 5, 5 and 6 is an error.
        if (haveLength && length != contentLength)
            return Fail(400, "conflicting Content-Length headers");
        contentLength = length;
        haveLength = true;
    }
    // Stands before the reserve below, so a huge declared length is refused before memory is asked
    // for.
    if (contentLength > limits.maxBodyBytes)
        return Fail(413, "the body is larger than the limit");
    const std::string& connection = request.Header("connection");
    // "close" wins when both words are present.
    if (ListHas(connection, "close"))
        request.keepAlive = false;
    else if (ListHas(connection, "keep-alive"))
        request.keepAlive = true;
    bool body = chunked || contentLength > 0;
    // Without a body there is nothing to wait for, so the header is then ignored.
    wantsContinue = body && Lower(request.Header("expect")) == "100-continue";
    if (chunked) {
        phase = Phase::ChunkSize;
    } else if (contentLength > 0) {
        request.body.reserve(contentLength);
        phase = Phase::Body;
    } else {
        // No body, or a length of 0: the request is whole as soon as its head is.
        phase = Phase::Done;
        state = State::Complete;
    }
    return state;
}

HttpRequestParser::State HttpRequestParser::ChunkSizeLine(const std::string& line) {
    // Drops a chunk extension after ";". For "1A;x=y" the size is "1A", worked out as 1, then 1 *
    // 16 + 10 = 26.
    std::string_view size = Trim(std::string_view(line).substr(0, line.find(';')));
    if (size.empty())
        return Fail(400, "malformed chunk size");
    std::size_t value = 0;
    for (char c : size) {
        int h = HexValue(c);
        if (h < 0)
            return Fail(400, "malformed chunk size");
        value = value * 16 + static_cast<std::size_t>(h);
        // Checked at each digit, so the value is cut off long before a long row of digits could
        // overflow it.
        if (value > limits.maxBodyBytes)
            return Fail(413, "the body is larger than the limit");
    }
    // The limit holds for the whole body, not just for one chunk.
    if (request.body.size() + value > limits.maxBodyBytes)
        return Fail(413, "the body is larger than the limit");
    chunkLeft = value;
    // A size of 0 marks the last chunk; only trailers and a blank line may follow.
    phase = value == 0 ? Phase::Trailers : Phase::ChunkData;
    return state;
}

// Each turn consumes something or leaves the loop, so it ends when the buffer runs dry or the
// state changes.
HttpRequestParser::State HttpRequestParser::Run() {
    std::string line;
    while (state == State::NeedMore) {
        switch (phase) {
        case Phase::Head: {
            // The 32 extra bytes leave room for the rest of the request line: a method of up to
            // 16, two spaces and a version of 8 make 26.
            std::size_t max = sawRequestLine ? limits.maxHeadBytes : limits.maxTargetBytes + 32;
            if (!NextLine(line, max, sawRequestLine ? 431 : 414,
                          sawRequestLine ? "a header" : "the request line"))
                goto out;
            if (!sawRequestLine) {
                // Blank lines before a request are tolerated (some clients send one after a body).
                if (!line.empty())
                    RequestLine(line);
            } else if (line.empty()) {
                HeadEnd();
            } else {
                HeaderLine(line);
            }
            break;
        }
        case Phase::Body: {
            // Takes no more than the body still lacks. With a length of 5 and 8 bytes at hand, 5
            // are taken and 3 stay for the next request.
            std::size_t take = std::min(contentLength - request.body.size(), buffer.size() - pos);
            if (take == 0)
                goto out;
            request.body.append(buffer, pos, take);
            pos += take;
            scan = pos;
            if (request.body.size() == contentLength) {
                phase = Phase::Done;
                state = State::Complete;
            }
            break;
        }
        case Phase::ChunkSize:
            if (!NextLine(line, limits.maxChunkLineBytes, 400, "a chunk-size line"))
                goto out;
            ChunkSizeLine(line);
            break;
        case Phase::ChunkData: {
            std::size_t take = std::min(chunkLeft, buffer.size() - pos);
            if (take == 0)
                goto out;
            request.body.append(buffer, pos, take);
            pos += take;
            scan = pos;
            chunkLeft -= take;
            if (chunkLeft == 0)
                phase = Phase::ChunkDataEnd;
            break;
        }
        case Phase::ChunkDataEnd:
            if (!NextLine(line, limits.maxChunkLineBytes, 400, "a chunk end"))
                goto out;
            // After a chunk's data only the line end may remain: size 5 followed by "hello!"
            // leaves "!" here and fails.
            if (!line.empty())
                Fail(400, "a chunk is longer than its size");
            phase = Phase::ChunkSize;
            break;
        case Phase::Trailers:
            if (!NextLine(line, limits.maxHeadBytes, 431, "a trailer"))
                goto out;
            if (line.empty()) {
                phase = Phase::Done;
                state = State::Complete;
            } else if (++headerCount > limits.maxHeaders) {
                Fail(431, "too many request headers");
            }
            break;
        case Phase::Done:
            state = State::Complete;
            break;
        }
    }
out:
    // Used bytes are removed when nothing else is left or when more than 65536 have piled up,
    // which saves moving the rest forward after every small step. scan moves back along with pos.
    if (pos > 0 && (pos == buffer.size() || pos > 64 * 1024)) {
        buffer.erase(0, pos);
        scan = scan > pos ? scan - pos : 0;
        pos = 0;
    }
    return state;
}

// Meant for the Complete state. Leftover bytes are parsed before it returns, so the parser may
// already be Complete or Failed again for the next request, and the caller should look at its
// state.
ParsedHttpRequest HttpRequestParser::TakeRequest() {
    ParsedHttpRequest taken = std::move(request);
    request = ParsedHttpRequest();
    state = State::NeedMore;
    phase = Phase::Head;
    headBytes = headerCount = contentLength = chunkLeft = 0;
    sawRequestLine = wantsContinue = false;
    started = Buffered() > 0;
    if (started)
        Run();
    return taken;
}

HttpParseResult ParseHttpRequest(std::string_view bytes, const HttpLimits& limits) {
    HttpRequestParser parser(limits);
    HttpParseResult result;
    result.state = parser.Feed(bytes);
    if (result.state == HttpRequestParser::State::Complete) {
        // Read before TakeRequest, which would start on the next request and use up these bytes.
        result.leftover = parser.Buffered();
        result.request = parser.TakeRequest();
    } else if (result.state == HttpRequestParser::State::Failed) {
        result.status = parser.ErrorStatus();
        result.message = parser.ErrorMessage();
        result.request = parser.Partial();
    }
    return result;
}
