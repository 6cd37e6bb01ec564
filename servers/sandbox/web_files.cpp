/*
 * Finds the browser build's files for a request path and decides which origins may read the
 * sandbox's answers. ServeWebFile checks the name, picks a type and reads from disk on each call,
 * so nothing is cached here. OwnOrigins lists the sandbox's own origins, and CorsHeaders, which
 * Preflight also uses, is the one place where an origin is judged. An empty result means no such
 * file from ServeWebFile and no leave from CorsHeaders.
 */
#include "web_files.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

std::string TypeOf(const std::string& name) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript"}, {".wasm", "application/wasm"},
        {".data", "application/octet-stream"}, {".png", "image/png"},      {".json", "application/json"},
    };
    for (const auto& [suffix, type] : kTypes) {
        const std::string s = suffix;
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0)
            return type;
    }
    return "application/octet-stream";
}

// Keeps the lookup directly in the folder: slashes, backslashes and percent signs are not in the
// set, and the first-character test shuts out ".." and hidden files.
bool PlainName(const std::string& name) {
    if (name.empty() || name[0] == '.' || name.size() > 100)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-' || c == '_';
    });
}

std::optional<std::string> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TakesGzip(const std::string& acceptEncoding) {
    std::string lower = acceptEncoding;
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.find("gzip") != std::string::npos;
}

} // namespace

std::optional<HttpAnswer> ServeWebFile(const std::string& folder, const std::string& path,
                                       const std::string& acceptEncoding) {
    if (folder.empty() || path.empty() || path[0] != '/')
        return std::nullopt;
    const std::string name = path == "/" ? "kitchen-tower.html" : path.substr(1);
    if (!PlainName(name))
        return std::nullopt;
    HttpAnswer answer;
    answer.contentType = TypeOf(name);
    // The page is always asked for again; the rest is named by the build and may be kept a while.
    answer.headers.emplace_back("Cache-Control", "no-cache");
    if (TakesGzip(acceptEncoding)) {
        // The type was set from the plain name, so main.wasm.gz still goes out as
        // application/wasm. Without a packed copy the plain file below is tried.
        if (std::optional<std::string> packed = Read(folder + "/" + name + ".gz")) {
            answer.body = std::move(*packed);
            answer.headers.emplace_back("Content-Encoding", "gzip");
            answer.headers.emplace_back("Vary", "Accept-Encoding");
            return answer;
        }
    }
    std::optional<std::string> body = Read(folder + "/" + name);
    if (!body)
        return std::nullopt;
    answer.body = std::move(*body);
    return answer;
}

std::vector<std::string> OwnOrigins(const std::string& host, int port) {
    const std::string suffix = ":" + std::to_string(port);
    std::vector<std::string> origins;
    if (host == "127.0.0.1" || host == "localhost") {
        origins = {"http://127.0.0.1" + suffix, "http://localhost" + suffix};
    } else {
        origins = {"http://" + host + suffix};
    }
    return origins;
}

std::vector<std::pair<std::string, std::string>> CorsHeaders(const std::vector<std::string>& allowed,
                                                             const std::string& origin) {
    // Compares the whole text, so scheme, host and port must agree; a call without an Origin
    // header gets nothing added.
    if (origin.empty() || std::find(allowed.begin(), allowed.end(), origin) == allowed.end())
        return {};
    // Echoes the one origin, as the header cannot carry a list; Vary keeps a cache from giving
    // this answer to another origin.
    return {{"Access-Control-Allow-Origin", origin}, {"Vary", "Origin"}};
}

HttpAnswer Preflight(const std::vector<std::string>& allowed, const std::string& origin,
                     const std::string& requestedHeaders) {
    HttpAnswer answer;
    answer.headers = CorsHeaders(allowed, origin);
    if (answer.headers.empty()) {
        answer.status = 403;
        answer.contentType = "text/plain";
        answer.body = "this origin may not call the sandbox\n";
        return answer;
    }
    answer.status = 204;
    answer.headers.emplace_back("Access-Control-Allow-Methods", "GET, POST");
    if (!requestedHeaders.empty())
        answer.headers.emplace_back("Access-Control-Allow-Headers", requestedHeaders);
    // Browsers may reuse this leave for 600 seconds, so ten minutes can pass before they ask
    // again.
    answer.headers.emplace_back("Access-Control-Max-Age", "600");
    return answer;
}
