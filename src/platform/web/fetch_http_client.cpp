// The HTTP client of the browser build, on the browser's fetch (emscripten_fetch). The browser
// runs each exchange by itself; its callbacks only park the outcome, and Poll() hands the
// outcomes to their callbacks on the game's frame, as the desktop client does. The page's origin
// rules apply: another origin must allow the game's (kt-sandbox does).
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <string>

#include "platform/http.h"
#include "platform/log.h"
#include "platform/web/web_platform.h"

namespace platform {

namespace {

// Turns each Send into one browser fetch and keeps its state in a Transfer, found again by a
// numeric id. Start builds the headers and body and launches the fetch; OnProgress and OnDone are
// called by the browser, look the transfer up with Find, and end it through Finish. Every ending,
// whether an answer, an error, an abort or a time-out, goes through Finish, which queues the id in
// ready. Poll checks the deadlines, then empties that queue and runs the callbacks, so it has to
// be called regularly for anything to be delivered.
double NowSeconds() {
    return emscripten_get_now() / 1000.0;
}

// A multipart/form-data body (RFC 7578) and its boundary.
std::string EncodeMultipart(const std::vector<HttpFormField>& fields, std::string& boundary) {
    std::mt19937_64 random(std::random_device{}());
    boundary = "------------------------kt" + std::to_string(random());
    std::string out;
    for (const HttpFormField& field : fields) {
        out += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field.name + '"';
        // Only binary fields carry a file name and a type of their own; without a file name the
        // field's name stands in for it.
        if (field.binary)
            out += "; filename=\"" + (field.fileName.empty() ? field.name : field.fileName) +
                   "\"\r\nContent-Type: " + field.contentType;
        out += "\r\n\r\n" + field.value + "\r\n";
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

// Header names are compared without regard to case, so a caller's "content-type" keeps the default
// Content-Type from being added. The length test comes first because strncasecmp alone would also
// accept a longer name's beginning.
bool HasHeader(const HttpRequest& request, const char* name) {
    for (const auto& [key, value] : request.headers)
        if (key.size() == std::strlen(name) && strncasecmp(key.c_str(), name, key.size()) == 0)
            return true;
    return false;
}

class FetchHttpClient final : public HttpClient {
public:
    ~FetchHttpClient() override {
        for (auto& [id, transfer] : transfers)
            if (transfer.fetch)
                emscripten_fetch_close(transfer.fetch);
    }

    // The callback does not run inside Send, even when the request is refused at once: the failure
    // is queued like any other outcome, and the caller has the id before it hears of it.
    std::uint64_t Send(HttpRequest request, HttpCallback done) override {
        const std::uint64_t id = nextId++;
        Transfer& transfer = transfers[id];
        transfer.id = id;
        transfer.done = std::move(done);
        transfer.maxBodyBytes = request.maxBodyBytes;
        // A time-out of zero or less becomes 1e9 seconds, in practice no limit. With 30 seconds
        // asked for at 12.5, the first Poll after 42.5 ends the transfer.
        transfer.deadline = NowSeconds() + (request.timeoutSeconds > 0 ? request.timeoutSeconds : 1e9);
        transfer.response.state = HttpState::Queued;
        if (std::string why = Start(transfer, request); !why.empty())
            Finish(transfer, HttpState::Error, why);
        return id;
    }

    // An aborted request still gets its callback, with the state Aborted, from a later Poll. An
    // unknown id, or a transfer already finished, is left as it is, so an outcome waiting for
    // delivery is not overwritten.
    void Abort(std::uint64_t id) override {
        auto it = transfers.find(id);
        if (it == transfers.end() || it->second.finished)
            return;
        Finish(it->second, HttpState::Aborted, "the request was aborted");
    }

    void Poll() override {
        const double now = NowSeconds();
        // Finish only marks the transfer and queues its id, so the map does not change under this
        // loop. Time-outs found here are delivered further down in the same Poll.
        for (auto& [id, transfer] : transfers)
            if (!transfer.finished && now > transfer.deadline)
                Finish(transfer, HttpState::TimedOut, "no complete answer in time");
        // A callback may send again or abort: deliver from a list taken before it runs.
        std::deque<std::uint64_t> due;
        due.swap(ready);
        for (std::uint64_t id : due) {
            auto it = transfers.find(id);
            if (it == transfers.end())
                continue;
            // The callback and the response are moved out and the entry erased before the call, so
            // the callback sees this transfer as gone and may freely change the map.
            HttpCallback done = std::move(it->second.done);
            HttpResponse response = std::move(it->second.response);
            transfers.erase(it);
            if (done)
                done(response);
        }
    }

    // Counts finished transfers too, until Poll has delivered them.
    std::size_t InFlight() const override { return transfers.size(); }

private:
    struct Transfer {
        std::uint64_t id = 0;
        HttpCallback done;
        HttpResponse response;
        std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
        double deadline = 0;
        bool finished = false;
        emscripten_fetch_t* fetch = nullptr;
        // What the browser reads while the exchange runs: kept alive with the transfer.
        std::string method, body;
        std::vector<std::string> headerTexts;
        std::vector<const char*> headerPointers;
    };

    // Returns an empty text once the fetch is running, otherwise the reason it did not start; Send
    // passes that reason to Finish.
    std::string Start(Transfer& transfer, const HttpRequest& request) {
        if (std::string error = CheckHttpRequest(request); !error.empty())
            return error;
        const bool post = request.method == HttpMethod::Post;
        const std::string url = RequestAddress(request);
        for (const auto& [name, value] : request.headers) {
            transfer.headerTexts.push_back(name);
            transfer.headerTexts.push_back(value);
        }
        if (post) {
            if (request.multipart && !request.fields.empty()) {
                std::string boundary;
                transfer.body = EncodeMultipart(request.fields, boundary);
                transfer.headerTexts.push_back("Content-Type");
                transfer.headerTexts.push_back("multipart/form-data; boundary=" + boundary);
            } else if (!request.fields.empty()) {
                transfer.body = EncodeForm(request.fields);
                if (!HasHeader(request, "Content-Type")) {
                    transfer.headerTexts.push_back("Content-Type");
                    transfer.headerTexts.push_back("application/x-www-form-urlencoded");
                }
            } else {
                transfer.body = request.rawBody;
                if (!HasHeader(request, "Content-Type") && !request.rawContentType.empty()) {
                    transfer.headerTexts.push_back("Content-Type");
                    transfer.headerTexts.push_back(request.rawContentType);
                }
            }
        }
        // The pointers are taken only after the last header text is added, since a growing vector
        // moves its strings and would leave earlier pointers dangling. The list alternates name
        // and value and ends with null: one header gives three entries.
        for (const std::string& text : transfer.headerTexts)
            transfer.headerPointers.push_back(text.c_str());
        transfer.headerPointers.push_back(nullptr);
        transfer.method = post ? "POST" : "GET";

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strncpy(attr.requestMethod, transfer.method.c_str(), sizeof attr.requestMethod - 1);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.requestHeaders = transfer.headerPointers.data();
        if (post) {
            attr.requestData = transfer.body.data();
            attr.requestDataSize = transfer.body.size();
        }
        // The client keeps its own time (Poll), as the browser's time-out cannot be told apart
        // from a refused connection.
        attr.timeoutMSecs = 0;
        // The id travels with the fetch instead of a pointer to the transfer, so a late callback
        // finds no entry rather than freed memory.
        attr.userData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(transfer.id));
        // Both endings share one handler, so an answer such as 404 ends as Finished with its
        // status code, and only a missing answer becomes an error.
        attr.onsuccess = &FetchHttpClient::OnDone;
        attr.onerror = &FetchHttpClient::OnDone;
        attr.onprogress = &FetchHttpClient::OnProgress;
        instance = this;
        transfer.response.state = HttpState::Processing;
        transfer.fetch = emscripten_fetch(&attr, url.c_str());
        if (!transfer.fetch)
            return "the browser would not start the request";
        return {};
    }

    // Gives null for a transfer that is delivered, finished or tied to another fetch; the
    // callbacks then leave its outcome alone.
    static Transfer* Find(emscripten_fetch_t* fetch) {
        if (!instance)
            return nullptr;
        const auto id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(fetch->userData));
        auto it = instance->transfers.find(id);
        if (it == instance->transfers.end() || it->second.finished || it->second.fetch != fetch)
            return nullptr;
        return &it->second;
    }

    static void OnProgress(emscripten_fetch_t* fetch) {
        Transfer* transfer = Find(fetch);
        if (!transfer)
            return;
        // The announced size counts as well as the bytes received, so an oversized answer can be
        // stopped early: with a limit of 1000, an announced 5000 ends it after the first 200
        // bytes.
        const std::uint64_t seen =
            std::max<std::uint64_t>(fetch->totalBytes, fetch->dataOffset + fetch->numBytes);
        if (seen > transfer->maxBodyBytes)
            instance->Finish(*transfer, HttpState::Error,
                             "the answer is longer than " + std::to_string(transfer->maxBodyBytes) +
                                 " bytes");
    }

    static void OnDone(emscripten_fetch_t* fetch) {
        Transfer* transfer = Find(fetch);
        if (!transfer) {
            emscripten_fetch_close(fetch);
            return;
        }
        HttpResponse& response = transfer->response;
        response.statusCode = fetch->status;
        response.statusMessage = fetch->statusText;
        if (fetch->status == 0) {
            // The browser tells a page no more than this (a refused connection, an origin that
            // does not allow the game's, an address that does not resolve).
            instance->Finish(*transfer, HttpState::Error, "the request did not reach the server");
            return;
        }
        if (fetch->numBytes > transfer->maxBodyBytes) {
            instance->Finish(*transfer, HttpState::Error,
                             "the answer is longer than " + std::to_string(transfer->maxBodyBytes) +
                                 " bytes");
            return;
        }
        // The body and headers must be copied before Finish, which closes the fetch and releases
        // its memory.
        response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        if (const std::size_t length = emscripten_fetch_get_response_headers_length(fetch); length > 0) {
            // One extra byte makes room for the terminating zero, which the resize then drops.
            std::string raw(length + 1, '\0');
            emscripten_fetch_get_response_headers(fetch, raw.data(), raw.size());
            raw.resize(length);
            std::size_t at = 0;
            while (at < raw.size()) {
                std::size_t end = raw.find("\r\n", at);
                if (end == std::string::npos)
                    end = raw.size();
                const std::string line = raw.substr(at, end - at);
                // "Content-Type: text/html" splits at the colon and loses the blanks before the
                // value. A line without a colon is skipped, and a header with nothing after it is
                // kept with an empty value.
                if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
                    std::size_t valueStart = line.find_first_not_of(' ', colon + 1);
                    response.headers.emplace_back(line.substr(0, colon), valueStart == std::string::npos
                                                                             ? ""
                                                                             : line.substr(valueStart));
                }
                at = end + 2;
            }
        }
        instance->Finish(*transfer, HttpState::Finished, {});
    }

    // Marks the transfer done and queues its callback for the next Poll; the browser's request
    // is closed (an unfinished one is cancelled).
    void Finish(Transfer& transfer, HttpState state, std::string error) {
        // Set before the fetch is closed, so that Find turns away any callback from here on.
        transfer.finished = true;
        transfer.response.state = state;
        transfer.response.errorText = std::move(error);
        // A failed transfer hands over no partial body, though the status code may already be
        // filled in.
        if (state != HttpState::Finished)
            transfer.response.body.clear();
        if (transfer.fetch) {
            emscripten_fetch_t* fetch = transfer.fetch;
            // Cleared so that the destructor does not close the same fetch again.
            transfer.fetch = nullptr;
            emscripten_fetch_close(fetch);
        }
        ready.push_back(transfer.id);
    }

    // The browser's callbacks are static functions without an object; they reach the client
    // through this pointer, which Start sets.
    static inline FetchHttpClient* instance = nullptr;
    // A map keeps references to its entries valid while others are added or erased, which the
    // header and body pointers given to the browser rely on.
    std::map<std::uint64_t, Transfer> transfers;
    std::deque<std::uint64_t> ready;
    std::uint64_t nextId = 1;
};

} // namespace

std::unique_ptr<HttpClient> MakeFetchHttpClient() {
    return std::make_unique<FetchHttpClient>();
}

} // namespace platform
