#include "net/http_helper.h"

#include "platform/http.h"

namespace NetWork {

const char* HTTPHelper::StateName(int state) {
    static constexpr const char* kNames[] = {"Initial", "Queued",  "Processing",         "Finished",
                                             "Error",   "Aborted", "ConnectionTimedOut", "TimedOut"};
    return state >= 0 && state < 8 ? kNames[state] : "Unknown";
}

std::string HTTPHelper::ToRequestErrorString(const platform::HttpResponse& outgoing) {
    // The transport reports a message but no stack trace, so the message stands alone.
    return std::string("result=") + StateName(static_cast<int>(outgoing.state)) +
           ", error=" + (outgoing.errorText.empty() ? std::string("No Exception") : outgoing.errorText);
}

std::string HTTPHelper::ToHTTPResponseErrorString(const platform::HttpResponse& answer) {
    return "Request Successfully, but server error. Status Code: " + std::to_string(answer.statusCode) + "-" +
           answer.statusMessage + ", Text: " + answer.body;
}

} // namespace NetWork
