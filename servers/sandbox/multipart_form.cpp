/*
 * Splits a multipart/form-data body into fields by searching for the delimiter, "--" plus the
 * boundary that MultipartBoundary takes from the Content-Type. ParseMultipartForm walks the body
 * with one position, at, which stands just behind a delimiter at the top of each round; what
 * follows there decides between the end of the form and another field. EachParameter serves both
 * the Content-Type and each field's Content-Disposition.
 */
#include "multipart_form.h"

namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Calls take(key, value) for each "key=value" after the first ';' of a header value; quoted
// values lose their quotes (with \" and \\ unescaped).
template <typename Take> void EachParameter(std::string_view value, Take take) {
    // For `form-data; name="a;b"; filename=x` this calls take("name", "a;b") and then
    // take("filename", "x"). Keys arrive lowercased, values keep their case, and a parameter
    // without '=' has no special handling.
    std::size_t at = value.find(';');
    while (at != std::string_view::npos && at < value.size()) {
        ++at;
        std::size_t eq = value.find('=', at);
        if (eq == std::string_view::npos)
            return;
        std::string key = Lower(Trim(value.substr(at, eq - at)));
        std::size_t i = eq + 1;
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
            ++i;
        std::string v;
        if (i < value.size() && value[i] == '"') {
            for (++i; i < value.size() && value[i] != '"'; ++i) {
                if (value[i] == '\\' && i + 1 < value.size())
                    ++i;
                v += value[i];
            }
            // i is at the closing quote, so a ';' inside the quotes has not split the value, and
            // text between the quote and the next ';' is dropped. An unclosed quote leaves i at
            // the end, which finishes the loop.
            at = value.find(';', i);
        } else {
            std::size_t end = value.find(';', i);
            v = std::string(
                Trim(value.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i)));
            at = end;
        }
        take(key, v);
    }
}

} // namespace

std::string MultipartBoundary(std::string_view contentType) {
    std::string boundary;
    EachParameter(contentType, [&](const std::string& key, const std::string& value) {
        if (key == "boundary" && boundary.empty())
            boundary = value;
    });
    // An overlong boundary turns into "", which ParseMultipartForm refuses.
    if (boundary.size() > 200)
        return "";
    return boundary;
}

bool ParseMultipartForm(std::string_view body, std::string_view boundary, std::vector<IncomingPart>& parts,
                        std::string& error) {
    parts.clear();
    if (boundary.empty()) {
        error = "the multipart form has no boundary";
        return false;
    }
    const std::string delimiter = "--" + std::string(boundary);
    std::size_t at = body.find(delimiter);
    // The first delimiter must open the body or directly follow a line end; found at offset 5, it
    // needs "\r\n" at offsets 3 and 4.
    if (at == std::string_view::npos || (at != 0 && (at < 2 || body.substr(at - 2, 2) != "\r\n"))) {
        error = "the multipart form has no first boundary";
        return false;
    }
    at += delimiter.size();
    for (;;) {
        // "--" after a delimiter closes the form; whatever follows is ignored.
        if (body.substr(at, 2) == "--")
            return true;
        if (body.substr(at, 2) != "\r\n") {
            error = "a multipart boundary is not followed by a line end";
            return false;
        }
        at += 2;
        std::size_t headEnd = body.find("\r\n\r\n", at);
        if (headEnd == std::string_view::npos) {
            error = "a multipart field has no end of its head";
            return false;
        }
        IncomingPart part;
        bool named = false;
        // The extra 2 keeps the last header's line end, so every line in head ends in "\r\n" and
        // the find in the loop cannot miss.
        std::string_view head = body.substr(at, headEnd - at + 2);
        for (std::size_t line = 0; line < head.size();) {
            std::size_t end = head.find("\r\n", line);
            std::string_view text = head.substr(line, end - line);
            line = end + 2;
            std::size_t colon = text.find(':');
            if (colon == std::string_view::npos ||
                Lower(Trim(text.substr(0, colon))) != "content-disposition")
                continue;
            EachParameter(text.substr(colon + 1), [&](const std::string& key, const std::string& value) {
                if (key == "name") {
                    part.name = value;
                    named = true;
                } else if (key == "filename") {
                    // The parameter's presence is enough: an empty filename also marks a file.
                    part.isFile = true;
                }
            });
        }
        if (!named) {
            error = "a multipart field has no name";
            return false;
        }
        std::size_t contentStart = headEnd + 4;
        std::size_t next = body.find("\r\n" + delimiter, contentStart);
        if (next == std::string_view::npos) {
            error = "a multipart field has no closing boundary";
            return false;
        }
        // Tested before adding, so exactly kMaxMultipartParts fields pass. On this or a later
        // error, parts still holds the fields read so far.
        if (parts.size() == kMaxMultipartParts) {
            error = "the multipart form has too many fields";
            return false;
        }
        part.content = std::string(body.substr(contentStart, next - contentStart));
        parts.push_back(std::move(part));
        // Skips the line end, which belongs to the delimiter and not to the content, and the
        // delimiter itself.
        at = next + 2 + delimiter.size();
    }
}
