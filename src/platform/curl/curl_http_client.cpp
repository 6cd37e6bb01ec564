#include "platform/http.h"
#include "platform/log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

namespace {

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One request on the wire. The easy handle points into this object (error buffer, response,
// request body), so it lives on the heap and never moves.
struct Transfer {
    std::uint64_t id = 0;
    HttpCallback done;
    HttpResponse response;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    curl_mime* mime = nullptr;
    std::string postBody;
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
    bool bodyTooLong = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        // The easy handle goes first: the form and the header list must outlive its use of them.
        if (easy)
            curl_easy_cleanup(easy);
        curl_mime_free(mime);
        curl_slist_free_all(headerList);
    }
};

// A result waiting for its callback.
struct Completion {
    std::uint64_t id = 0;
    HttpCallback done;
    HttpResponse response;
};

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Curl calls these from inside curl_multi_perform; nothing may throw through it, so a failure
// to store data ends the transfer with a write error instead.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    try {
        auto* transfer = static_cast<Transfer*>(user);
        std::string& body = transfer->response.body;
        if (size * count > transfer->maxBodyBytes - body.size()) {
            transfer->bodyTooLong = true;
            return 0;
        }
        body.append(data, size * count);
        return size * count;
    } catch (...) {
        return 0;
    }
}

// Collects the status line's reason phrase and the headers. Every status line starts a new
// response (an interim "100 Continue", a redirect), so only the last response's headers stay.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    const size_t bytes = size * count;
    try {
        auto* response = static_cast<HttpResponse*>(user);
        std::string_view line(data, bytes);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.remove_suffix(1);
        if (line.substr(0, 5) == "HTTP/") {
            response->headers.clear();
            response->statusMessage.clear();
            // "HTTP/1.1 404 Not Found": the phrase follows the code and may hold spaces.
            const size_t codeStart = line.find(' ');
            if (codeStart != std::string_view::npos) {
                const size_t phraseStart = line.find(' ', codeStart + 1);
                if (phraseStart != std::string_view::npos)
                    response->statusMessage = std::string(Trim(line.substr(phraseStart + 1)));
            }
        } else if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            // An old-style folded line continues the previous header.
            if (!response->headers.empty()) {
                std::string& value = response->headers.back().second;
                value += ' ';
                value += Trim(line);
            }
        } else if (const size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
            response->headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                           std::string(Trim(line.substr(colon + 1))));
        }
        return bytes;
    } catch (...) {
        return 0;
    }
}

// A header that could smuggle a second header or a second request line is refused outright.
// At least a millisecond (curl reads 0 as "no limit"), at most about 24 days.
long Milliseconds(double seconds) {
    return static_cast<long>(std::clamp(std::ceil(seconds * 1000.0), 1.0, 2147483647.0));
}

class CurlHttpClient final : public HttpClient {
public:
    CurlHttpClient() {
        InitCurlOnce();
        multi = curl_multi_init();
    }

    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    // Every request gets its one callback, even now: transfers still on the wire complete as
    // Aborted, results already in keep their state. A callback that sends again gets Aborted
    // too, delivered by this same loop.
    ~CurlHttpClient() override {
        closing = true;
        polling = true;
        while (!transfers.empty() || !ready.empty()) {
            std::vector<std::uint64_t> ids;
            for (const auto& entry : transfers)
                ids.push_back(entry.first);
            for (const std::uint64_t id : ids)
                Abort(id);
            while (!ready.empty()) {
                Completion completion = std::move(ready.front());
                ready.pop_front();
                try {
                    if (completion.done)
                        completion.done(completion.response);
                } catch (const std::exception& e) {
                    LogLine(LogLevel::Error,
                            std::string("HTTP completion failed during shut-down: ") + e.what());
                } catch (...) {
                    LogLine(LogLevel::Error, "HTTP completion failed during shut-down");
                }
            }
        }
        if (multi)
            curl_multi_cleanup(multi);
    }

    std::uint64_t Send(HttpRequest request, HttpCallback done) override {
        const std::uint64_t id = nextId++;
        auto transfer = std::make_unique<Transfer>();
        transfer->id = id;
        transfer->done = std::move(done);
        if (closing) {
            Queue(*transfer, HttpState::Aborted, "the HTTP client is shutting down");
            return id;
        }
        std::string error = multi ? Setup(*transfer, request) : "cannot start the HTTP client";
        if (error.empty()) {
            const CURLMcode mc = curl_multi_add_handle(multi, transfer->easy);
            if (mc != CURLM_OK)
                error = curl_multi_strerror(mc);
        }
        if (!error.empty()) {
            Queue(*transfer, HttpState::Error, error);
            return id;
        }
        transfer->response.state = HttpState::Processing;
        transfers.emplace(id, std::move(transfer));
        return id;
    }

    // The caller no longer wants the answer: whatever has not been delivered yet reports Aborted
    // from the next Poll, including a result that came in but has not been handed over.
    void Abort(std::uint64_t id) override {
        if (const auto it = transfers.find(id); it != transfers.end()) {
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            transfers.erase(it);
            curl_multi_remove_handle(multi, transfer->easy);
            transfer->response = HttpResponse{};
            Queue(*transfer, HttpState::Aborted, "the request was aborted");
            return;
        }
        for (Completion& completion : ready) {
            if (completion.id == id && completion.response.state != HttpState::Aborted) {
                completion.response = HttpResponse{};
                completion.response.state = HttpState::Aborted;
                completion.response.errorText = "the request was aborted";
            }
        }
    }

    // Never waits: one non-blocking step of every transfer, then the callbacks of results that
    // were ready before any callback ran. What those callbacks start or abort is delivered by a
    // later Poll, so a callback that sends again cannot keep this one going forever. A Poll from
    // inside a callback does nothing.
    void Poll() override {
        if (polling)
            return;
        polling = true;
        struct Unset {
            bool& flag;
            ~Unset() { flag = false; }
        } unset{polling};

        if (!transfers.empty())
            Collect();

        const std::size_t count = ready.size();
        for (std::size_t i = 0; i < count && !ready.empty(); ++i) {
            Completion completion = std::move(ready.front());
            ready.pop_front();
            if (completion.done)
                completion.done(completion.response);
        }
    }

    std::size_t InFlight() const override { return transfers.size() + ready.size(); }

private:
    void Queue(Transfer& transfer, HttpState state, const std::string& error) {
        transfer.response.state = state;
        transfer.response.errorText = error;
        ready.push_back(Completion{transfer.id, std::move(transfer.done), std::move(transfer.response)});
    }

    void Collect() {
        int running = 0;
        const CURLMcode mc = curl_multi_perform(multi, &running);
        if (mc != CURLM_OK)
            LogLine(LogLevel::Error, std::string("HTTP client: ") + curl_multi_strerror(mc));

        // The messages point into curl's state, which removing a handle changes: read them all
        // first.
        std::vector<std::pair<CURL*, CURLcode>> finished;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE)
                finished.emplace_back(message->easy_handle, message->data.result);

        for (const auto& [easy, code] : finished) {
            char* priv = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
            const auto* raw = reinterpret_cast<const Transfer*>(priv);
            const auto it = raw ? transfers.find(raw->id) : transfers.end();
            if (it == transfers.end())
                continue;
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            transfers.erase(it);
            curl_multi_remove_handle(multi, easy);
            Finish(*transfer, code);
        }
    }

    void Finish(Transfer& transfer, CURLcode code) {
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        transfer.response.statusCode = static_cast<int>(status);
        if (transfer.bodyTooLong || code == CURLE_FILESIZE_EXCEEDED) {
            // What came in so far is no answer; holding on to it would only keep the memory.
            transfer.response.body = std::string();
            Queue(transfer, HttpState::Error,
                  "the answer is longer than " + std::to_string(transfer.maxBodyBytes) + " bytes");
            return;
        }
        if (code == CURLE_OK) {
            Queue(transfer, HttpState::Finished, {});
            return;
        }
        std::string error = transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(code);
        HttpState state = HttpState::Error;
        if (code == CURLE_OPERATION_TIMEDOUT) {
            // Curl ends both time limits with the same code; the phase tells them apart. Until
            // the connection (with its TLS handshake) is up, nothing has been sent.
            curl_off_t pretransfer = 0;
            curl_easy_getinfo(transfer.easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
            state = pretransfer == 0 ? HttpState::ConnectionTimedOut : HttpState::TimedOut;
        }
        Queue(transfer, state, error);
    }

    // Sets up the easy handle; an empty result means ready to go, anything else is the reason
    // the request cannot be made.
    std::string Setup(Transfer& transfer, const HttpRequest& request) {
        if (std::string error = CheckHttpRequest(request); !error.empty())
            return error;
        const bool post = request.method == HttpMethod::Post;
        const std::string url = RequestAddress(request);

        transfer.easy = curl_easy_init();
        if (!transfer.easy)
            return "cannot start a transfer";
        CURL* easy = transfer.easy;
        CURLcode rc = CURLE_OK;
        const auto set = [&rc](CURLcode result) {
            if (rc == CURLE_OK)
                rc = result;
        };
        set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer));
        set(curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer));
        set(curl_easy_setopt(easy, CURLOPT_URL, url.c_str()));
        // Only the web: an address from outside must not reach local files or other protocols.
        set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
        set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
        set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
        set(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L));
        // HTTP/1.1 carries the reason phrase that callers show; HTTP/2 has none.
        set(curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)));
        set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
        set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
        set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
        set(curl_easy_setopt(easy, CURLOPT_USERAGENT, "KitchenTower/1.0"));
        // A limit of zero or less means none (curl's own connect limit still applies).
        if (request.timeoutSeconds > 0)
            set(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(request.timeoutSeconds)));
        if (request.connectTimeoutSeconds > 0)
            set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                                 Milliseconds(request.connectTimeoutSeconds)));
        set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody));
        set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer));
        // A declared length over the limit is refused before the body comes; the write callback
        // catches the rest.
        transfer.maxBodyBytes = request.maxBodyBytes;
        set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes)));
        set(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader));
        set(curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer.response));

        const auto hasHeader = [&request](std::string_view name) {
            return std::any_of(request.headers.begin(), request.headers.end(),
                               [name](const auto& header) { return SameName(header.first, name); });
        };
        std::vector<std::string> lines;
        for (const auto& [name, value] : request.headers)
            lines.push_back(value.empty() ? name + ";" : name + ": " + value); // "Name;" sends it empty

        if (post) {
            // Curl would otherwise hold a large body back for a second waiting for "100 Continue".
            if (!hasHeader("Expect"))
                lines.emplace_back("Expect:");
            if (request.multipart) {
                transfer.mime = curl_mime_init(easy);
                if (!transfer.mime)
                    return "cannot build the form";
                for (const HttpFormField& field : request.fields) {
                    curl_mimepart* part = curl_mime_addpart(transfer.mime);
                    if (!part)
                        return "cannot build the form";
                    set(curl_mime_name(part, field.name.c_str()));
                    set(curl_mime_data(part, field.value.data(), field.value.size()));
                    if (field.binary) {
                        set(curl_mime_filename(part, field.fileName.empty() ? field.name.c_str()
                                                                            : field.fileName.c_str()));
                        set(curl_mime_type(part, field.contentType.c_str()));
                    }
                }
                set(curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer.mime));
            } else {
                if (!request.fields.empty()) {
                    transfer.postBody = EncodeForm(request.fields);
                    if (!hasHeader("Content-Type"))
                        lines.emplace_back("Content-Type: application/x-www-form-urlencoded");
                } else {
                    transfer.postBody = request.rawBody;
                    if (!hasHeader("Content-Type") && !request.rawContentType.empty())
                        lines.push_back("Content-Type: " + request.rawContentType);
                }
                set(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                     static_cast<curl_off_t>(transfer.postBody.size())));
                set(curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.postBody.data()));
            }
        } else {
            set(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
        }

        for (const std::string& line : lines) {
            curl_slist* grown = curl_slist_append(transfer.headerList, line.c_str());
            if (!grown)
                return "cannot build the request headers";
            transfer.headerList = grown;
        }
        set(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList));

        if (rc != CURLE_OK)
            return std::string("cannot set up the request: ") + curl_easy_strerror(rc);
        return {};
    }

    CURLM* multi = nullptr;
    std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers;
    std::deque<Completion> ready;
    std::uint64_t nextId = 1;
    bool polling = false;
    bool closing = false;
};

} // namespace

std::unique_ptr<HttpClient> MakeCurlHttpClient() {
    return std::make_unique<CurlHttpClient>();
}

} // namespace platform
