/*
 * Brings a query string, a form, a multipart body or a JSON body into one WireRequest: a list of
 * parameters with the signature set apart. ParseWireRequest chooses the parser by method and then
 * by Content-Type. Each parameter has a decoded value for use and a raw form for signature checks,
 * which differ only for queries holding "&". Faults are reported in error rather than thrown, and
 * parameters read before the fault may remain, so callers must look at error first.
 */
#include "wire_request.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "multipart_form.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The search resumes after the inserted text, so a replacement that contains from is not replaced
// again. from must not be empty, or the loop would not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Removes every parameter named signature and keeps the value of the first, so a repeated one can
// neither override it nor stay among the parameters. The others keep their order.
void TakeSignature(WireRequest& req) {
    std::vector<WireParam> kept;
    kept.reserve(req.params.size());
    for (auto& p : req.params) {
        if (p.key == "signature") {
            if (!req.hasSignature) {
                req.signature = p.value;
                req.hasSignature = true;
            }
        } else {
            kept.push_back(std::move(p));
        }
    }
    req.params = std::move(kept);
}

// The default text form of a JSON scalar as a signer writes it.
bool ScalarText(const nlohmann::json& v, std::string& out) {
    switch (v.type()) {
    case nlohmann::json::value_t::string:
        out = v.get<std::string>();
        return true;
    case nlohmann::json::value_t::boolean:
        out = v.get<bool>() ? "True" : "False";
        return true;
    case nlohmann::json::value_t::number_integer:
        out = std::to_string(v.get<std::int64_t>());
        return true;
    // Unsigned values have their own case because those above 9223372036854775807 do not fit the
    // signed type.
    case nlohmann::json::value_t::number_unsigned:
        out = std::to_string(v.get<std::uint64_t>());
        return true;
    case nlohmann::json::value_t::number_float: {
        double d = v.get<double>();
        if (!std::isfinite(d))
            return false;
        char buf[64];
        // Gives the shortest digits that read back as the same double, so 0.1 becomes "0.1"; 64
        // bytes are ample for that.
        auto res = std::to_chars(buf, buf + sizeof buf, d);
        out.assign(buf, res.ptr);
        return true;
    }
    default:
        return false;
    }
}

// Splits at "&" before decoding, so an escaped one stays inside its value: a=1%262 gives the value
// "1&2" and the raw form "1%262". Empty pieces are skipped, a piece without "=" gets an empty
// value, and a=b=c splits at the first "=".
bool ParseQuery(std::string_view query, WireRequest& req) {
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos)
            end = query.size();
        std::string_view piece = query.substr(start, end - start);
        if (!piece.empty()) {
            std::size_t eq = piece.find('=');
            WireParam p;
            // Keys and values are percent-encoded as in any query ("&" arrives as "%26").
            if (!FormDecode(piece.substr(0, eq), p.key) ||
                !FormDecode(eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1),
                            p.value))
                return false;
            // The signed form of a value: "&" written as "%26", as the caller signed values
            // under keys containing "picture".
            p.raw = ReplaceAll(p.value, "&", "%26");
            req.params.push_back(std::move(p));
        }
        start = end + 1;
    }
    return true;
}

// Splits like ParseQuery, but the raw form is the decoded value itself, with "&" left as it is.
bool ParseUrlEncoded(std::string_view body, WireRequest& req) {
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos)
            end = body.size();
        std::string_view piece = body.substr(start, end - start);
        if (!piece.empty()) {
            std::size_t eq = piece.find('=');
            WireParam p;
            if (!FormDecode(piece.substr(0, eq), p.key) ||
                !FormDecode(eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1),
                            p.value))
                return false;
            p.raw = p.value;
            req.params.push_back(std::move(p));
        }
        start = end + 1;
    }
    return true;
}

// Only text is folded to lower case, so prefix must be given in lower case. Matching the start
// alone lets parameters such as "; charset=utf-8" follow the type.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (a != prefix[i])
            return false;
    }
    return true;
}

} // namespace

// Returns the first of several equal keys, or null. The pointer goes into params and is lost when
// that list changes. The signature is not found here once TakeSignature has run.
const std::string* WireRequest::Find(std::string_view key) const {
    for (const auto& p : params)
        if (p.key == key)
            return &p.value;
    return nullptr;
}

// Decodes "+" to a space and "%2B" to "+". On false, out holds what was decoded up to the broken
// escape. in must not view out, which is cleared first.
bool FormDecode(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both hex digits must be present: "%41" passes with i + 2 = 2 and size 3, while "%4"
            // is refused.
            if (i + 2 >= in.size())
                return false;
            int hi = HexValue(in[i + 1]);
            int lo = HexValue(in[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

std::string TargetPath(const std::string& target) {
    return target.substr(0, target.find('?'));
}

WireRequest ParseJsonBody(std::string_view text) {
    WireRequest req;
    req.form = WireRequest::Form::Json;
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        req.error = "the body is not a JSON object";
        return req;
    }
    // An envelope passes on only its timestamp as a parameter; further members are ignored, and
    // the encrypted text is kept as received for the caller to open.
    if (doc.contains("encrypted")) {
        req.form = WireRequest::Form::Envelope;
        const auto& e = doc["encrypted"];
        if (!e.is_string()) {
            req.error = "\"encrypted\" must be a text";
            return req;
        }
        req.envelopeEncrypted = e.get<std::string>();
        auto ts = doc.find("timestamp");
        // ScalarText would accept true and write "True", so flags are refused separately.
        if (ts == doc.end() || !ScalarText(*ts, req.envelopeTimestamp) || ts->is_boolean()) {
            req.error = "the envelope has no usable \"timestamp\"";
            return req;
        }
        auto sig = doc.find("signature");
        if (sig != doc.end() && sig->is_string()) {
            req.signature = sig->get<std::string>();
            req.hasSignature = true;
        }
        WireParam p;
        p.key = "timestamp";
        p.value = p.raw = req.envelopeTimestamp;
        req.params.push_back(std::move(p));
        return req;
    }
    // The JSON library keeps members sorted by key, so params follow that order and not the order
    // in the body. Null, arrays and nested objects have no scalar text and end the parse with an
    // error.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        WireParam p;
        p.key = it.key();
        if (!ScalarText(it.value(), p.value)) {
            req.error = "member \"" + it.key() + "\" must be a text, a number or a flag";
            return req;
        }
        p.raw = p.value;
        req.params.push_back(std::move(p));
    }
    TakeSignature(req);
    return req;
}

WireRequest ParseWireRequest(const IncomingRequest& in) {
    WireRequest req;
    req.isGet = in.method == "GET";
    if (req.isGet) {
        req.form = WireRequest::Form::Query;
        std::size_t q = in.target.find('?');
        // A GET without "?" is valid and has no parameters. After a broken escape, the signature
        // is still taken out of whatever was read.
        if (q != std::string::npos && !ParseQuery(std::string_view(in.target).substr(q + 1), req))
            req.error = "the query has a broken %-escape";
        TakeSignature(req);
        return req;
    }
    if (StartsWithNoCase(in.contentType, "application/json")) {
        return ParseJsonBody(in.body);
    }
    if (StartsWithNoCase(in.contentType, "multipart/form-data")) {
        req.form = WireRequest::Form::Multipart;
        std::vector<IncomingPart> parts;
        // The multipart parser writes its own message into req.error, so nothing is added here.
        if (!ParseMultipartForm(in.body, MultipartBoundary(in.contentType), parts, req.error))
            return req;
        for (const auto& part : parts) {
            WireParam p;
            p.key = part.name;
            p.value = p.raw = part.content;
            p.binary = part.isFile;
            req.params.push_back(std::move(p));
        }
        TakeSignature(req);
        return req;
    }
    // A body sent without a Content-Type is read as a URL-encoded form.
    if (in.contentType.empty() || StartsWithNoCase(in.contentType, "application/x-www-form-urlencoded")) {
        req.form = WireRequest::Form::UrlEncoded;
        if (!ParseUrlEncoded(in.body, req))
            req.error = "the form body has a broken %-escape";
        TakeSignature(req);
        return req;
    }
    req.error = "unsupported Content-Type \"" + in.contentType.substr(0, 100) + "\"";
    return req;
}
