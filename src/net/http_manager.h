#pragma once
// Sends the game-server requests and turns each finished exchange into an answer for the
// request's callback. At most one request per API path is in flight. The dispatcher shows the
// wait indicator while a request is out, reads compressed answers, parses the answer into the record of its
// path, acts on the server's code, and retries failed attempts while the request has attempts left. Every
// request sent ends in exactly one callback: the answer, the failure of its last attempt, or "not sent" (code
// NotSent) for a second request on a path while one is out. Everything runs on the game thread:
// sends start from the caller, completions come from the frame's HTTP poll.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/instance_mono_base.h"
#include "platform/task.h"

namespace platform {
class HttpClient;
struct HttpRequest;
struct HttpResponse;
} // namespace platform

namespace NetWork {

class HttpRequest;
struct Response;

class HttpManager : public InstanceMonoBase<HttpManager> {
public:
    std::set<std::string> uniqueAPIs; // paths with a request in flight
    std::string GSAPIURL;             // payCenterUrl + "/api"
    std::vector<std::pair<std::string, std::string>> headers;
    std::set<std::string> ignorePopupNoticeAPIs = {"rank/info", "history/match"};
    std::set<std::string> callbackPopupNoticeAPIs = {"game/start"};
    std::set<std::string> noHandleResponseAPIs = {"client/report"};

    static void Post(const std::shared_ptr<HttpRequest>& task);
    static void Get(const std::shared_ptr<HttpRequest>& task);

    // True when the path is in flight; otherwise marks it so and returns false.
    bool IsUniqued(const HttpRequest& task);
    // The raw body: the JSON body, or its encrypted envelope when both switches are on. Raises
    // CryptoError when the envelope key is unusable.
    std::string CheckUseEncryptData(HttpRequest& task);
    void SetDefHeaders(platform::HttpRequest& outgoing) const;
    void ShowWaittingUI(const HttpRequest& task) const;
    void HideWaittingUI(const HttpRequest& task) const;
    // Completion of every attempt: hides the overlay, handles the answer, retries when it may.
    void OnRequestFinished(const std::shared_ptr<HttpRequest>& task, const platform::HttpResponse& answer);
    // True when the request is settled, false when the attempt failed in a way worth retrying.
    bool DoResponse(const std::shared_ptr<HttpRequest>& task, const platform::HttpResponse& answer);
    void _SendClientLogError(const std::string& info, const void* ta) const;

    // Exchanges of this dispatcher on the wire.
    std::size_t InFlight() const { return transfers.size(); }

    void OnDestroy() override;

protected:
    void _Awake() override;

private:
    platform::Task Request(std::shared_ptr<HttpRequest> task);
    platform::Task DoRequest(std::shared_ptr<HttpRequest> task);
    platform::Task NotSent(std::shared_ptr<HttpRequest> task);
    // True when a failed attempt is followed by another.
    bool WillRetry(const HttpRequest& task) const;
    // Builds and sends one attempt; the failure it met when it could not send.
    std::optional<platform::HttpResponse> Send(const std::shared_ptr<HttpRequest>& task);
    // Acts on the answer's code; true when settled.
    bool Act(const std::shared_ptr<HttpRequest>& task, const std::shared_ptr<Response>& answer,
             const std::string& text);
    bool FailureRule(const std::shared_ptr<HttpRequest>& task, const std::shared_ptr<Response>& answer);

    std::set<std::uint64_t> transfers;
    platform::HttpClient* client = nullptr; // the HTTP client the transfers went to
};

} // namespace NetWork
