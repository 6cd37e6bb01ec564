#pragma once
// The simple web request: a GET whose answer is read as text, on the HTTP transport of the
// services. A task starts it and waits for it without blocking the frame:
//
//     auto request = platform::WebRequest::Get(url);
//     request->timeoutSeconds = 10;
//     request->SendWebRequest();
//     co_await request->Wait();
//     if (request->result() == platform::WebRequest::Result::Success) use(request->text());
//
// Dropping the last reference before the answer aborts the exchange; the answer is then never
// looked at, so a stopped task leaves nothing behind.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/http.h"
#include "platform/task.h"

namespace platform {

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    enum class Result {
        InProgress,      // not sent yet, or no answer yet
        Success,         // an answer with a 2xx status
        ConnectionError, // no answer: refused, timed out, aborted, or no HTTP client installed
        ProtocolError,   // an answer with another status
    };

    static std::shared_ptr<WebRequest> Get(std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    double timeoutSeconds = 10.0; // the whole exchange
    double connectTimeoutSeconds = 5.0;

    // Starts the exchange on GetServices().http. Without a client the request ends at once with
    // ConnectionError. Sending twice does nothing.
    void SendWebRequest();
    void Abort();

    // Resumes the awaiting task once the request has ended.
    WaitUntil Wait();

    bool isDone() const { return outcome != Result::InProgress; }
    Result result() const { return outcome; }
    const std::string& url() const { return address; }
    const std::string& text() const { return body; }
    const std::string& error() const { return errorText; }
    int responseCode() const { return status; }

private:
    explicit WebRequest(std::string url) : address(std::move(url)) {}
    void Complete(const HttpResponse& response);

    std::string address;
    HttpClient* client = nullptr;
    std::uint64_t id = 0;
    bool sent = false;
    Result outcome = Result::InProgress;
    std::string body;
    std::string errorText;
    int status = 0;
};

} // namespace platform
