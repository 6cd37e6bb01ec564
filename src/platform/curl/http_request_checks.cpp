// What both HTTP clients (libcurl's and the browser build's fetch) check of a request before
// sending it, and how they write its form fields: one request model, one set of refusals.
#include "platform/http.h"

namespace platform {

namespace {

// Returns an empty string when the header may be sent, otherwise the refusal text that
// CheckHttpRequest passes on unchanged.
std::string CheckHeader(const std::string& name, const std::string& value) {
    if (name.empty())
        return "a request header has no name";
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Leaves the bytes 0x21 to 0x7E except the colon, which ends the name in a header line.
        if (u <= ' ' || u >= 0x7F || c == ':')
            return "the request header name '" + name + "' is not a valid token";
    }
    // A line break inside a value would end this header early and let the rest be read as another
    // one.
    for (const char c : value)
        if (c == '\r' || c == '\n' || c == '\0')
            return "the request header '" + name + "' holds a line break or NUL";
    return {};
}

} // namespace

std::string CheckHttpRequest(const HttpRequest& request) {
    if (request.url.empty())
        return "the request has no address";
    if (!request.fields.empty() && !request.rawBody.empty())
        return "a request has either form fields or a raw body, not both";
    const bool post = request.method == HttpMethod::Post;
    if (!post && !request.rawBody.empty())
        return "a GET request has no body";
    // A plain GET with fields passes, because RequestAddress puts them into the query.
    if (!post && request.multipart && !request.fields.empty())
        return "a multipart form needs a POST request";
    for (const auto& [name, value] : request.headers)
        if (std::string error = CheckHeader(name, value); !error.empty())
            return error;
    return {};
}

std::string EncodeForm(const std::vector<HttpFormField>& fields) {
    std::string out;
    for (const HttpFormField& field : fields) {
        // The '=' below is added even for an empty name and value, so out is empty only before the
        // first field: a="1 2" and b="" give "a=1%202&b=".
        if (!out.empty())
            out += '&';
        out += UrlEncode(field.name);
        out += '=';
        out += UrlEncode(field.value);
    }
    return out;
}

std::string RequestAddress(const HttpRequest& request) {
    std::string url = request.url;
    if (request.method == HttpMethod::Get && !request.fields.empty()) {
        // An address that already has a query is extended: "/x?a=1" with b=2 becomes "/x?a=1&b=2".
        url += url.find('?') == std::string::npos ? '?' : '&';
        url += EncodeForm(request.fields);
    }
    return url;
}

} // namespace platform
