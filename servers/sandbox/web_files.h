#pragma once
// The browser build's files as kt-sandbox serves them (--web DIR), and the cross-origin rules of
// its servers: a page of an allowed origin (the origins the sandbox serves the game from) may call
// them; any other origin gets no leave, so the browser keeps its page from reading the answers.
#include <optional>
#include <string>
#include <vector>

#include "http_listener.h"

// The answer for a GET or HEAD of path from the game's folder: "/" is the game's page; only plain
// file names directly in the folder are served (no folders, no names starting with a dot). A
// gzip copy beside the file (NAME.gz) is sent when the caller takes gzip. Empty when path names
// no such file.
std::optional<HttpAnswer> ServeWebFile(const std::string& folder, const std::string& path,
                                       const std::string& acceptEncoding);

// The origins a sandbox bound to host:port serves its pages from: http://host:port, and for
// loopback both spellings (127.0.0.1 and localhost).
std::vector<std::string> OwnOrigins(const std::string& host, int port);

// The headers that give origin leave to read the answer (empty when origin is not allowed).
std::vector<std::pair<std::string, std::string>> CorsHeaders(const std::vector<std::string>& allowed,
                                                             const std::string& origin);
// The answer to a preflight (OPTIONS with Access-Control-Request-Method): 204 with the leave
// when the origin is allowed, 403 without it otherwise.
HttpAnswer Preflight(const std::vector<std::string>& allowed, const std::string& origin,
                     const std::string& requestedHeaders);
