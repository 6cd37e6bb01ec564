#pragma once
// The error texts of exchanges that failed: one that did not finish, and one the server answered
// with a status other than 2xx.
#include <string>

namespace platform {
struct HttpResponse;
}

namespace NetWork {

struct HTTPHelper {
    // "result={state}, error={message}" ("No Exception" when the transport gave no message).
    static std::string ToRequestErrorString(const platform::HttpResponse& outgoing);
    // "Request Successfully, but server error. Status Code: {code}-{phrase}, Text: {body}".
    static std::string ToHTTPResponseErrorString(const platform::HttpResponse& answer);
    // The name of a final state: Initial, Queued, Processing, Finished, Error, Aborted,
    // ConnectionTimedOut, TimedOut.
    static const char* StateName(int state);
    // The zone sent with requests: what stands in the first parentheses of the device's zone
    // display name ("(UTC+09:00) Tokyo" gives "UTC+09:00"), or the whole name when there are none.
    static std::string ZoneFromDisplayName(const std::string& name);
};

} // namespace NetWork
