#pragma once
// Reads HTTP/1.x requests from the bytes of a connection as they arrive, within fixed limits, so a
// caller cannot make the sandbox hold more than one bounded request per connection: the head is
// capped in size and in header count, a body may not be larger than the limit (a Content-Length
// over it is refused before any of the body is read, a chunked body as soon as it grows past it),
// and compressed bodies are refused instead of inflated. Pure: no sockets, no clocks.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HttpLimits {
    std::size_t maxTargetBytes = 8192;      // request target, query included
    std::size_t maxHeadBytes = 64 * 1024;   // request line and headers together
    std::size_t maxHeaders = 100;           // header lines (trailers of a chunked body included)
    std::size_t maxBodyBytes = 1024 * 1024; // decoded body
    std::size_t maxChunkLineBytes = 1024;   // one chunk-size line
};

struct ParsedHttpRequest {
    std::string method;
    std::string target; // as sent, query included
    std::string path;   // the target's path, percent-decoded
    int minorVersion = 1;
    std::vector<std::pair<std::string, std::string>> headers; // names lowercased, in order
    std::string body;
    bool keepAlive = true;

    // First value of the named (lowercase) header, or "".
    const std::string& Header(std::string_view lowercaseName) const;
    bool HasHeader(std::string_view lowercaseName) const;
};

class HttpRequestParser {
public:
    enum class State { NeedMore, Complete, Failed };

    explicit HttpRequestParser(HttpLimits limits = {}) : limits(limits) {}

    // Takes the next bytes of the connection. Bytes after a complete request stay for the next
    // one (see TakeRequest).
    State Feed(std::string_view bytes);
    State Current() const { return state; }
    // True once any byte of the current request arrived.
    bool Started() const { return started; }
    // True once the head is complete (the body may still be coming).
    bool HeadDone() const { return phase != Phase::Head; }
    // The caller asked for "100 Continue" before it sends its body; true once, when the head is in.
    bool TakeContinue();

    // Bytes fed but not yet consumed by the current request.
    std::size_t Buffered() const { return buffer.size() - pos; }
    // Memory the parser holds for the connection: unread bytes and the body so far.
    std::size_t HeldBytes() const { return buffer.size() + request.body.size(); }

    // After Complete: the request; the parser is reset for the next one on the same connection,
    // with the bytes that followed already fed.
    ParsedHttpRequest TakeRequest();
    // After Failed: the HTTP status to answer (400, 408, 411, 413, 414, 415, 431, 501, 505) and why.
    int ErrorStatus() const { return errorStatus; }
    const std::string& ErrorMessage() const { return errorMessage; }
    // What was read of the head before a failure (the path helps shape the answer).
    const ParsedHttpRequest& Partial() const { return request; }

private:
    enum class Phase { Head, Body, ChunkSize, ChunkData, ChunkDataEnd, Trailers, Done };

    State Fail(int status, std::string message);
    State Run();
    bool NextLine(std::string& line, std::size_t maxLength, int tooLongStatus, const char* what);
    State RequestLine(const std::string& line);
    State HeaderLine(const std::string& line);
    State HeadEnd();
    State ChunkSizeLine(const std::string& line);

    HttpLimits limits;
    State state = State::NeedMore;
    Phase phase = Phase::Head;
    std::string buffer;   // bytes fed; those before pos are consumed
    std::size_t pos = 0;  // first unconsumed byte
    std::size_t scan = 0; // where to resume looking for a line end in buffer
    std::size_t headBytes = 0;
    std::size_t headerCount = 0;
    bool started = false;
    bool sawRequestLine = false;
    bool wantsContinue = false;
    std::size_t contentLength = 0;
    std::size_t chunkLeft = 0;
    ParsedHttpRequest request;
    int errorStatus = 0;
    std::string errorMessage;
};

// One whole request from bytes, as the listener reads it (for tools and fuzzing). On success
// returns Complete and fills out; Failed fills status and message; NeedMore when the bytes end early.
struct HttpParseResult {
    HttpRequestParser::State state = HttpRequestParser::State::NeedMore;
    ParsedHttpRequest request;
    int status = 0;
    std::string message;
    std::size_t leftover = 0; // bytes after the request
};
HttpParseResult ParseHttpRequest(std::string_view bytes, const HttpLimits& limits = {});

// Percent-decodes a request path; false for a broken escape.
bool DecodePath(std::string_view in, std::string& out);
