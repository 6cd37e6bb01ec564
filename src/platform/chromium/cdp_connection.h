#pragma once
// DevTools protocol commands and events over a DevToolsPipe. Every command gets an id and a
// deadline: the answer, an error or the deadline passing completes it exactly once. Events are
// handed on with the session they belong to ("" for the browser itself).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/chromium/devtools_pipe.h"

namespace platform {

struct CdpReply {
    enum class Kind { Answered, Refused, TimedOut, Gone };
    Kind kind = Kind::Answered;
    const nlohmann::json* result = nullptr; // Answered: the command's result object
    std::string error;                      // otherwise: what went wrong
    bool Ok() const { return kind == Kind::Answered; }
};

class CdpConnection {
public:
    using ReplyFn = std::function<void(const CdpReply&)>;
    using EventFn = std::function<void(std::string_view method, std::string_view sessionId,
                                       const nlohmann::json& params)>;

    CdpConnection(int writeFd, int readFd, EventFn onEvent);

    // Sends a command; done (may be empty) runs from a later Pump/Expire/FailAll. Returns its id.
    std::int64_t Send(const std::string& method, nlohmann::json params, const std::string& sessionId,
                      double deadline, ReplyFn done = {});
    // Moves bytes and delivers answers and events.
    void Pump();
    // Fails every command whose deadline is before now.
    void Expire(double now);
    // Fails every command still waiting (the browser went away).
    void FailAll(const std::string& why);

    // Screencast frames go to sink as the browser sent them, unparsed (they are big and are
    // decoded elsewhere); without one they are events like any other.
    void SetFrameSink(std::function<void(std::string_view)> sink) { frameSink = std::move(sink); }
    // The size of the message being delivered (or the last one).
    std::size_t LastMessageBytes() const { return lastMessageBytes; }

    bool Closed() const { return pipe.ReadClosed() || pipe.WriteBroken(); }
    bool Waiting() const { return !pending.empty(); }
    DevToolsPipe& Pipe() { return pipe; }

private:
    struct Pending {
        std::string method;
        double deadline = 0;
        ReplyFn done;
    };
    void OnMessage(std::string_view text);

    DevToolsPipe pipe;
    EventFn onEvent;
    std::function<void(std::string_view)> onMessage;
    std::function<void(std::string_view)> frameSink;
    std::size_t lastMessageBytes = 0;
    std::map<std::int64_t, Pending> pending;
    std::int64_t nextId = 1;
    double earliestDeadline = 0;
};

// JSON text that never throws on text the page made up (invalid UTF-8 is replaced).
std::string DumpJson(const nlohmann::json& value);

} // namespace platform
