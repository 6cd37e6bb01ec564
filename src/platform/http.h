#pragma once
// The HTTP transport. Requests are started on the game thread and complete on it: the engine
// polls the client once per frame and the completion callback runs from that poll. Nothing
// blocks.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class HttpState {
    Initial = 0,
    Queued = 1,
    Processing = 2,
    Finished = 3,
    Error = 4,
    Aborted = 5,
    ConnectionTimedOut = 6,
    TimedOut = 7,
};

enum class HttpMethod { Get, Post };

inline constexpr std::size_t kDefaultMaxBodyBytes = 8u << 20;

struct HttpFormField {
    std::string name;
    std::string value;    // text, or the bytes of a binary field
    bool binary = false;  // multipart file part
    std::string fileName; // for binary fields
    std::string contentType = "application/octet-stream";
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    // Exactly one body form is used: fields (URL-encoded unless multipart), or raw body.
    std::vector<HttpFormField> fields;
    bool multipart = false;
    std::string rawBody;
    std::string rawContentType = "application/json";
    double timeoutSeconds = 30.0; // whole exchange
    double connectTimeoutSeconds = 10.0;
    // A longer answer body ends the exchange as an Error: a server that sends without end must not
    // take the game's memory with it.
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
};

struct HttpResponse {
    HttpState state = HttpState::Initial;
    int statusCode = 0;
    std::string statusMessage; // reason phrase, e.g. "Not Found"
    std::string errorText;     // what went wrong when the exchange failed
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool IsSuccess() const { return state == HttpState::Finished && statusCode >= 200 && statusCode < 300; }
};

using HttpCallback = std::function<void(const HttpResponse&)>;

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Starts a request; the callback runs exactly once from a later Poll(), also on failure
    // and on Abort. Returns an id for Abort.
    virtual std::uint64_t Send(HttpRequest request, HttpCallback done) = 0;
    virtual void Abort(std::uint64_t id) = 0;
    // Drives transfers and delivers completions; called once per frame.
    virtual void Poll() = 0;
    virtual std::size_t InFlight() const = 0;
};

// The libcurl client (TLS verification on).
std::unique_ptr<HttpClient> MakeCurlHttpClient();

// Why the request cannot be sent as it stands ("" when it can): no address, both fields and a raw
// body, a body or a multipart form on a GET, a header name that is no token or a value with a line
// break. Every client refuses these the same way.
std::string CheckHttpRequest(const HttpRequest& request);
// The form fields as name=value pairs joined by '&', both percent-encoded.
std::string EncodeForm(const std::vector<HttpFormField>& fields);
// The address to ask: a GET's fields go into its query.
std::string RequestAddress(const HttpRequest& request);

// Percent-encodes a value for a query or form (RFC 3986 unreserved characters stay).
std::string UrlEncode(const std::string& value);
// Decodes %XX and '+' (as a space) as a form does.
std::string UrlDecode(const std::string& value);

} // namespace platform
