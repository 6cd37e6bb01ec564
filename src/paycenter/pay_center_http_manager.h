#pragma once
// Sends the payment-centre requests. Like the game server's dispatcher it keeps one request per
// path in flight, shows the wait indicator and retries, and it ends every request in exactly one
// callback, with the answer as text: a 2xx answer as it came; any other status, a transport
// failure once no attempt is left, or a second request on a path while one is out (not sent) as
// a synthetic failed answer ({"status": 0, "error": {"error_code": 0, ...}}).
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "foundation/instance_mono_base.h"
#include "platform/task.h"

namespace platform {
class HttpClient;
struct HttpResponse;
} // namespace platform

namespace NetWorkPayC {

class PayCenterRequest;

// The error_msg of the failed answers the dispatcher makes itself.
inline constexpr const char* kUnreachable = "the payment centre could not be reached";
inline constexpr const char* kNotSent = "not sent: a request on this path is already out";

class PayCenterHttpManager : public InstanceMonoBase<PayCenterHttpManager> {
public:
    static constexpr const char* APIVersion = "v1";

    std::set<std::string> uniqueAPIs;
    std::string APIURL; // payCenterUrl + "/api/v1"

    static void Post(const std::shared_ptr<PayCenterRequest>& task);
    static void Get(const std::shared_ptr<PayCenterRequest>& task);
    bool IsUniqued(const PayCenterRequest& task);

    void ShowWaittingUI(const PayCenterRequest& task) const;
    void HideWaittingUI(const PayCenterRequest& task) const;
    void OnRequestFinished(const std::shared_ptr<PayCenterRequest>& task,
                           const platform::HttpResponse& answer);
    // True when the caller has been told; false for a transport failure.
    bool DoResponse(const std::shared_ptr<PayCenterRequest>& task, const platform::HttpResponse& answer);

    std::size_t InFlight() const { return transfers.size(); }

    void OnDestroy() override;

protected:
    void _Awake() override;

private:
    platform::Task Request(std::shared_ptr<PayCenterRequest> task);
    platform::Task DoRequest(std::shared_ptr<PayCenterRequest> task);
    platform::Task NotSent(std::shared_ptr<PayCenterRequest> task);

    std::set<std::uint64_t> transfers;
    platform::HttpClient* client = nullptr;
};

} // namespace NetWorkPayC
