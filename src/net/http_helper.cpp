/*
 * Puts failed exchanges and the device's time zone into short texts.
 */
#include "net/http_helper.h"

#include "platform/http.h"

namespace NetWork {

const char* HTTPHelper::StateName(int state) {
    // Indexed by the number of the state, so the order must follow platform::HttpState; the range
    // test below keeps other values from reading outside the table.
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

std::string HTTPHelper::ZoneFromDisplayName(const std::string& name) {
    const std::size_t open = name.find('(');
    // Searched from after the opening one, so an earlier ")" is skipped. For "(UTC+09:00) Tokyo"
    // open is 0 and close is 10, so 9 characters from index 1 are kept; an unclosed "(" gives the
    // whole name.
    const std::size_t close = open == std::string::npos ? std::string::npos : name.find(')', open + 1);
    return close == std::string::npos ? name : name.substr(open + 1, close - open - 1);
}

} // namespace NetWork
