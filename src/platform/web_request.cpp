/*
 * Carries one GET from sending to its outcome over the services' HTTP client. SendWebRequest hands
 * the client a callback, which passes the answer to Complete, and the predicate from Wait sees the
 * outcome leave InProgress. The first outcome stands, whether it comes from an answer, an abort or
 * a lacking client.
 */
#include "platform/web_request.h"

#include "platform/services.h"

namespace platform {

// Uses new because make_shared can't reach the private constructor. Shared ownership is required,
// as weak_from_this yields nothing without it.
std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
}

WebRequest::~WebRequest() {
    // The client may already be gone at shut-down; only abort on the one still installed.
    if (sent && !isDone() && client && client == GetServices().http)
        client->Abort(id);
}

void WebRequest::SendWebRequest() {
    if (sent)
        return;
    sent = true;
    client = GetServices().http;
    if (!client) {
        outcome = Result::ConnectionError;
        errorText = "no HTTP client";
        return;
    }
    HttpRequest request;
    request.method = HttpMethod::Get;
    request.url = address;
    request.timeoutSeconds = timeoutSeconds;
    request.connectTimeoutSeconds = connectTimeoutSeconds;
    // A strong reference in the callback would keep the request alive, and dropping the caller's
    // last one would no longer abort the exchange.
    std::weak_ptr<WebRequest> self = weak_from_this();
    id = client->Send(std::move(request), [self](const HttpResponse& response) {
        if (auto live = self.lock())
            live->Complete(response);
    });
}

void WebRequest::Abort() {
    if (!sent) {
        // Marking it sent makes a later SendWebRequest do nothing.
        sent = true;
        outcome = Result::ConnectionError;
        errorText = "the request was aborted";
        return;
    }
    if (isDone())
        return;
    if (client && client == GetServices().http)
        client->Abort(id);
    outcome = Result::ConnectionError;
    errorText = "the request was aborted";
}

WaitUntil WebRequest::Wait() {
    std::weak_ptr<WebRequest> self = weak_from_this();
    return WaitUntil{[self] {
        auto request = self.lock();
        // A request that has gone counts as ended, so the predicate can't hold a task for ever.
        return !request || request->isDone();
    }};
}

void WebRequest::Complete(const HttpResponse& response) {
    if (isDone())
        return;
    status = response.statusCode;
    // Kept before the status is judged, so the text of an error answer can be read too.
    body = response.body;
    if (response.state != HttpState::Finished) {
        outcome = Result::ConnectionError;
        errorText = response.errorText.empty() ? "no answer" : response.errorText;
    } else if (response.IsSuccess()) {
        outcome = Result::Success;
    } else {
        outcome = Result::ProtocolError;
        // Gives "HTTP 404 Not Found", or just "HTTP 404" when the status message is empty.
        errorText = "HTTP " + std::to_string(response.statusCode) +
                    (response.statusMessage.empty() ? "" : " " + response.statusMessage);
    }
}

} // namespace platform
