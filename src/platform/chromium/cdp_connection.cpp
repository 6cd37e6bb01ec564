/*
 * Sends DevTools commands as JSON and matches what comes back to the callbacks waiting for it.
 * Send numbers a command and stores its callback in pending; Pump moves the pipe's bytes and
 * passes messages to OnMessage, which hands frames to the sink, answers to their callback and
 * events to onEvent. Expire and FailAll complete commands left unanswered. An entry leaves pending
 * before its callback runs, so no command completes twice.
 */
#include "platform/chromium/cdp_connection.h"

#include <limits>
#include <vector>

#include "platform/chromium/page_frames.h"
#include "platform/log.h"

namespace platform {

std::string DumpJson(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// With nothing pending the earliest deadline is infinity, so Expire returns at once until Send
// lowers it.
CdpConnection::CdpConnection(int writeFd, int readFd, EventFn onEventFn)
    : pipe(writeFd, readFd), onEvent(std::move(onEventFn)),
      earliestDeadline(std::numeric_limits<double>::infinity()) {
    onMessage = [this](std::string_view text) { OnMessage(text); };
}

std::int64_t CdpConnection::Send(const std::string& method, nlohmann::json params,
                                 const std::string& sessionId, double deadline, ReplyFn done) {
    const std::int64_t id = nextId++;
    nlohmann::json message = {{"id", id}, {"method", method}};
    if (!params.is_null())
        message["params"] = std::move(params);
    if (!sessionId.empty())
        message["sessionId"] = sessionId;
    pipe.Send(DumpJson(message));
    pending.emplace(id, Pending{method, deadline, std::move(done)});
    if (deadline < earliestDeadline)
        earliestDeadline = deadline;
    return id;
}

void CdpConnection::Pump() {
    pipe.Pump(onMessage);
}

void CdpConnection::OnMessage(std::string_view text) {
    lastMessageBytes = text.size();
    // Checked before parsing, so a frame taken by the sink never costs a JSON parse.
    if (frameSink && IsScreencastFrame(text)) {
        frameSink(text);
        return;
    }
    // With exceptions off, malformed text gives a discarded value, which fails the object check
    // below.
    nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
    if (!message.is_object()) {
        LogLine(LogLevel::Warning, "web view: the browser sent a message that is not JSON (" +
                                       std::to_string(text.size()) + " bytes); ignored");
        return;
    }
    auto idIt = message.find("id");
    if (idIt != message.end() && idIt->is_number_integer()) {
        auto it = pending.find(idIt->get<std::int64_t>());
        if (it == pending.end())
            return; // already failed at its deadline
        // Moved out and erased first, so the callback may send commands or fail the rest without
        // touching this entry.
        ReplyFn done = std::move(it->second.done);
        pending.erase(it);
        if (!done)
            return;
        CdpReply reply;
        auto error = message.find("error");
        if (error != message.end()) {
            reply.kind = CdpReply::Kind::Refused;
            reply.error = error->is_object() ? error->value("message", std::string("refused")) : "refused";
            done(reply);
            return;
        }
        // Stands in for a missing result, so an answered reply never carries a null pointer. The
        // result belongs to the local message and must be copied to outlive the callback.
        static const nlohmann::json empty = nlohmann::json::object();
        auto result = message.find("result");
        reply.result = result != message.end() ? &*result : &empty;
        done(reply);
        return;
    }
    auto method = message.find("method");
    if (method == message.end() || !method->is_string())
        return;
    static const nlohmann::json noParams = nlohmann::json::object();
    auto params = message.find("params");
    auto session = message.find("sessionId");
    const std::string& sessionId = session != message.end() && session->is_string()
                                       ? session->get_ref<const std::string&>()
                                       : std::string();
    onEvent(method->get_ref<const std::string&>(), sessionId,
            params != message.end() && params->is_object() ? *params : noParams);
}

void CdpConnection::Expire(double now) {
    // An answered command does not raise this bound, so it may be early; the scan then finds
    // nothing due and corrects it. With deadlines 5 and 9, a call at 6 fails the first and leaves
    // 9.
    if (now < earliestDeadline)
        return;
    std::vector<Pending> due;
    earliestDeadline = std::numeric_limits<double>::infinity();
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->second.deadline <= now) {
            due.push_back(std::move(it->second));
            it = pending.erase(it);
        } else {
            earliestDeadline = std::min(earliestDeadline, it->second.deadline);
            ++it;
        }
    }
    // Callbacks run after the scan because they may call Send, which changes pending and
    // earliestDeadline.
    for (Pending& p : due) {
        LogLine(LogLevel::Warning, "web view: the browser did not answer " + p.method + " in time");
        if (p.done) {
            CdpReply reply;
            reply.kind = CdpReply::Kind::TimedOut;
            reply.error = "the browser did not answer in time";
            p.done(reply);
        }
    }
}

void CdpConnection::FailAll(const std::string& why) {
    std::map<std::int64_t, Pending> all;
    // Commands sent from these callbacks land in the emptied map and are not failed by this call.
    all.swap(pending);
    earliestDeadline = std::numeric_limits<double>::infinity();
    for (auto& [id, p] : all) {
        if (p.done) {
            CdpReply reply;
            reply.kind = CdpReply::Kind::Gone;
            reply.error = why;
            p.done(reply);
        }
    }
}

} // namespace platform
