#pragma once
// Sends the payment-centre requests. Like the game server's dispatcher it keeps one request per
// path in flight (a second one is dropped without a callback), shows the waiting overlay and
// retries, but it hands the answer to the caller as text: a 2xx answer as it came, any other
// status as a synthetic failed answer ({"status": 0, "error": {...}}), and a transport failure
// not at all (it is retried while attempts are left, then dropped).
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

// The warning shown when the payment centre could not be reached in any attempt.
inline constexpr const char* kUnreachableNotice = "Failed";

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

    std::set<std::uint64_t> transfers;
    platform::HttpClient* client = nullptr;
};

} // namespace NetWorkPayC
