/*
 * Writes an HTTP response as one line of JSON, reads it back, and offers two clients built around
 * that text. The recording client numbers requests as they are sent and reports each answer under
 * its number. The replaying client counts in the same way, so answer K meets the Kth request; this
 * works only while the run sends its requests in the recorded order. It pairs the two in Poll,
 * whichever came first.
 */
#include "app/session_http.h"

#include <nlohmann/json.hpp>

#include "foundation/crypto/base64.h"
#include "foundation/crypto/crypto_error.h"

namespace {

// The address's path alone: its query may hold a signature, its host is the run's own.
std::string PathOf(const std::string& url) {
    std::size_t start = url.find("://");
    start = start == std::string::npos ? 0 : url.find('/', start + 3);
    if (start == std::string::npos)
        return "/";
    return url.substr(start, url.find_first_of("?#", start) - start);
}

} // namespace

std::string AnswerText(const platform::HttpRequest& request, const platform::HttpResponse& r) {
    nlohmann::ordered_json j;
    j["path"] = PathOf(request.url);
    // Stored as a number, so the order of the HttpState values is part of the recording format:
    // reordering them would change what old recordings mean.
    j["state"] = static_cast<int>(r.state);
    j["status"] = r.statusCode;
    j["reason"] = r.statusMessage;
    j["error"] = r.errorText;
    j["headers"] = nlohmann::json::array();
    for (const auto& [name, value] : r.headers)
        j["headers"].push_back({name, value});
    j["body"] = Base64Encode(r.body);
    // No indentation keeps the answer on one script line. Bytes that are not valid UTF-8, say in a
    // header, would make dump throw; they are replaced instead. The body is not touched by this,
    // being in Base64.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Parsing without exceptions yields a discarded value for bad JSON, which then fails the object
// test. Missing keys and wrong types throw and end in the same catch. On failure out may be partly
// filled.
bool ParseAnswer(const std::string& text, platform::HttpResponse& out, std::string& why) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    try {
        if (!j.is_object())
            throw std::runtime_error("not a JSON object");
        const int state = j.at("state").get<int>();
        // Must come before the cast, and takes TimedOut to be the last of the states.
        if (state < 0 || state > static_cast<int>(platform::HttpState::TimedOut))
            throw std::runtime_error("no such state");
        out = platform::HttpResponse{};
        out.state = static_cast<platform::HttpState>(state);
        out.statusCode = j.at("status").get<int>();
        out.statusMessage = j.at("reason").get<std::string>();
        out.errorText = j.at("error").get<std::string>();
        for (const auto& h : j.at("headers"))
            out.headers.emplace_back(h.at(0).get<std::string>(), h.at(1).get<std::string>());
        const Bytes body = Base64Decode(j.at("body").get<std::string>());
        out.body.assign(body.begin(), body.end());
        return true;
    } catch (const std::exception& e) {
        why = std::string("answer needs a recorded answer (") + e.what() + ")";
        return false;
    }
}

std::uint64_t RecordingHttpClient::Send(platform::HttpRequest request, platform::HttpCallback done) {
    const std::uint64_t number = ++sent;
    platform::HttpRequest copy = request;
    copy.fields.clear(); // only the address is kept, for the answer's path
    copy.rawBody.clear();
    innerIds[number] =
        inner.Send(std::move(request), [this, number, copy = std::move(copy),
                                        done = std::move(done)](const platform::HttpResponse& r) {
            // Once answered, the number is forgotten, so a late Abort does nothing.
            innerIds.erase(number);
            // Told before done runs, so the answer is noted ahead of anything the callback sets
            // off.
            heard(number, AnswerText(copy, r));
            done(r);
        });
    return number;
}

void RecordingHttpClient::Abort(std::uint64_t id) {
    if (auto it = innerIds.find(id); it != innerIds.end())
        inner.Abort(it->second);
}

std::uint64_t ReplayedHttpClient::Send(platform::HttpRequest, platform::HttpCallback done) {
    const std::uint64_t number = ++sent;
    waiting[number] = std::move(done);
    // The script has already handed over this answer, so the request is behind its recorded frame.
    // Only the first such case is kept, as later ones may just follow from it.
    if (due.count(number) && late.empty())
        late = "request " + std::to_string(number) + " was made later than in the recording";
    return number;
}

void ReplayedHttpClient::Answer(std::uint64_t number, platform::HttpResponse response) {
    due[number] = std::move(response);
}

void ReplayedHttpClient::Poll() {
    for (auto it = due.begin(); it != due.end();) {
        auto w = waiting.find(it->first);
        // No request yet: the answer stays for a later poll.
        if (w == waiting.end()) {
            ++it;
            continue;
        }
        // Both are moved out and erased before the call, because done may send a new request and
        // so change the maps. Insertion leaves map iterators valid, so the loop can go on from it.
        platform::HttpCallback done = std::move(w->second);
        platform::HttpResponse response = std::move(it->second);
        waiting.erase(w);
        it = due.erase(it);
        done(response);
    }
}
