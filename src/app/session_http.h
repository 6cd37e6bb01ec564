#pragma once
// The network in a recorded session. Answers come back in their own time, so a recording keeps
// what came back and when: every answer as an `answer K ANSWER` line (K counts the requests of the
// run from 1, ANSWER is the response as one JSON object, its body in Base64) at the frame it was
// delivered. A replay sends nothing: each request is answered from the recording, on the frame
// the recorded one was. Requests are never recorded (they carry the signatures).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/http.h"

// One answer as a recording holds it, and back; false with why when the text is none.
std::string AnswerText(const platform::HttpRequest& request, const platform::HttpResponse& response);
bool ParseAnswer(const std::string& text, platform::HttpResponse& out, std::string& why);

// Passes requests on to the real client and tells every answer, numbered, as it is delivered.
class RecordingHttpClient final : public platform::HttpClient {
public:
    using Heard = std::function<void(std::uint64_t number, const std::string& answer)>;
    RecordingHttpClient(platform::HttpClient& inner, Heard heard) : inner(inner), heard(std::move(heard)) {}
    std::uint64_t Send(platform::HttpRequest request, platform::HttpCallback done) override;
    void Abort(std::uint64_t id) override;
    void Poll() override { inner.Poll(); }
    std::size_t InFlight() const override { return inner.InFlight(); }

private:
    platform::HttpClient& inner;
    Heard heard;
    std::uint64_t sent = 0;
    std::map<std::uint64_t, std::uint64_t> innerIds; // ours to the real client's
};

// Answers each request with the recording's answer of the same number, delivered at the poll after
// the script handed it over. An answer that comes before its request waits for it (and the
// replay is no longer on the recorded frames: `late` says so).
class ReplayedHttpClient final : public platform::HttpClient {
public:
    std::uint64_t Send(platform::HttpRequest request, platform::HttpCallback done) override;
    void Abort(std::uint64_t) override {} // the recording holds how an aborted request ended
    void Poll() override;
    std::size_t InFlight() const override { return waiting.size(); }

    void Answer(std::uint64_t number, platform::HttpResponse response);
    // Why the replay left the recorded frames, or "".
    const std::string& Late() const { return late; }

private:
    std::uint64_t sent = 0;
    std::map<std::uint64_t, platform::HttpCallback> waiting;
    std::map<std::uint64_t, platform::HttpResponse> due;
    std::string late;
};
