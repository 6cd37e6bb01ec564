#include "paycenter/pay_center_http_manager.h"

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "net/function_define.h"
#include "net/http_helper.h"
#include "net/wait_indicator.h"
#include "paycenter/pay_center_request.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/services.h"

namespace NetWorkPayC {

namespace {

PayCenterHttpManager* Usable() {
    PayCenterHttpManager* manager = PayCenterHttpManager::Instance;
    return manager && manager->IsActiveAndEnabled() ? manager : nullptr;
}

// Builds text that PayCenterResponse::ToObject can read, with status 0 so that IsFailed() is true.
// The replace handler turns invalid UTF-8 in the message into U+FFFD, where the default handler
// would throw.
std::string FailedAnswer(const std::string& errorMsg) {
    nlohmann::ordered_json answer = {
        {"info", ""}, {"status", 0}, {"error", {{"error_code", 0}, {"error_msg", errorMsg}}}};
    return answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

void PayCenterHttpManager::_Awake() {
    if (const FunctionDefine* settings = FunctionDefine::Instance)
        APIURL = settings->payCenterUrl + "/api/" + APIVersion;
    else
        DebugLog::LogError(
            "PayCenterHttpManager: FunctionDefine is not there yet; the payment centre has no address");
}

void PayCenterHttpManager::OnDestroy() {
    platform::HttpClient* http = platform::GetServices().http;
    // The ids were issued by the remembered client, so they are aborted only if that client is
    // still the current service.
    if (http && http == client)
        for (const std::uint64_t id : transfers)
            http->Abort(id);
    transfers.clear();
    InstanceMonoBase<PayCenterHttpManager>::OnDestroy();
}

void PayCenterHttpManager::Post(const std::shared_ptr<PayCenterRequest>& task) {
    PayCenterHttpManager* manager = Usable();
    if (!task || !manager)
        return;
    if (manager->IsUniqued(*task)) {
        manager->StartCoroutine(manager->NotSent(task));
        return;
    }
    manager->StartCoroutine(manager->Request(task));
}

void PayCenterHttpManager::Get(const std::shared_ptr<PayCenterRequest>& task) {
    PayCenterHttpManager* manager = Usable();
    if (!task || !manager)
        return;
    if (manager->IsUniqued(*task)) {
        manager->StartCoroutine(manager->NotSent(task));
        return;
    }
    task->isGet = true;
    manager->StartCoroutine(manager->Request(task));
}

platform::Task PayCenterHttpManager::NotSent(std::shared_ptr<PayCenterRequest> task) {
    // From the next frame, as every answer comes, so a caller never hears back inside its own call.
    co_await platform::NextFrame{};
    DebugLog::LogWarning(DebugLog::DepositWarning + "【PayCenter Request " + task->api + "】 " + kNotSent +
                         DebugLog::End);
    if (task->OnResult)
        task->OnResult(FailedAnswer(kNotSent));
}

// Returns true when the path is already taken; otherwise takes it and returns false. Only the path
// counts, so two requests with different parameters still exclude each other.
bool PayCenterHttpManager::IsUniqued(const PayCenterRequest& task) {
    return !uniqueAPIs.insert(task.api).second;
}

void PayCenterHttpManager::ShowWaittingUI(const PayCenterRequest& task) const {
    NetWork::WaitIndicator* overlay = NetWork::WaitIndicator::Current();
    if (!overlay)
        return;
    if (platform::GameObject* parentEx = task.waitParentEx.get())
        overlay->ShowWait(parentEx->name, parentEx, task.waitDesc);
    else if (!task.waitName().empty())
        overlay->ShowWait(task.waitName(), task.waitParent.get(), task.waitDesc);
}

void PayCenterHttpManager::HideWaittingUI(const PayCenterRequest& task) const {
    NetWork::WaitIndicator* overlay = NetWork::WaitIndicator::Current();
    if (!overlay)
        return;
    if (platform::GameObject* parentEx = task.waitParentEx.get())
        overlay->HideWait(parentEx->name);
    else if (!task.waitName().empty())
        overlay->HideWait(task.waitName());
}

// The task is taken by value so that the coroutine shares ownership of the request across its
// suspensions.
platform::Task PayCenterHttpManager::Request(std::shared_ptr<PayCenterRequest> task) {
    if (task->delayRe > 0)
        co_await platform::WaitForSeconds{task->delayRe};
    // Counted before the send, so repeat is the total number of attempts: the default 1 becomes 0
    // and leaves no retry.
    --task->repeat;

    platform::HttpRequest outgoing;
    const std::string url = APIURL + "/" + task->api;
    // isGet is tested first, so useRawData has no effect on a GET. Each builder stamps and signs
    // the request anew.
    if (task->isGet) {
        outgoing.method = platform::HttpMethod::Get;
        outgoing.url = url + "?" + task->GenGetParams();
    } else if (task->useRawData) {
        outgoing.method = platform::HttpMethod::Post;
        outgoing.url = url;
        outgoing.headers.emplace_back("Content-Type", "application/json");
        outgoing.rawBody = task->GenPostByteData();
    } else {
        outgoing.method = platform::HttpMethod::Post;
        outgoing.url = url;
        task->SetFormFields(outgoing);
    }
    outgoing.timeoutSeconds = task->timeout;
    if (const FunctionDefine* settings = FunctionDefine::Instance)
        outgoing.maxBodyBytes = settings->maxAnswerBytes;

    platform::HttpClient* http = platform::GetServices().http;
    if (!http) {
        // Reported from the next frame, as a failure from the wire would be.
        ShowWaittingUI(*task);
        co_await platform::NextFrame{};
        platform::HttpResponse failure;
        failure.state = platform::HttpState::Error;
        failure.errorText = "no HTTP client";
        OnRequestFinished(task, failure);
        co_return;
    }
    client = http;
    const std::weak_ptr<const void> alive = LifeToken();
    // The id is known only once Send returns, after the callback has been created, so both share
    // this holder.
    auto id = std::make_shared<std::uint64_t>(0);
    *id = http->Send(std::move(outgoing), [this, alive, id, task](const platform::HttpResponse& answer) {
        // The token is tested before any member is touched, because the captured this dangles once
        // the manager is gone.
        if (alive.expired())
            return;
        transfers.erase(*id);
        OnRequestFinished(task, answer);
    });
    transfers.insert(*id);
    ShowWaittingUI(*task);
}

platform::Task PayCenterHttpManager::DoRequest(std::shared_ptr<PayCenterRequest> task) {
    ShowWaittingUI(*task);
    // DoResponse has released the path, so it is taken again before the pause. Otherwise another
    // request for the same path could start in between.
    uniqueAPIs.insert(task->api);
    if (task->repeatSpace > 0)
        co_await platform::WaitForSeconds{task->repeatSpace};
    // The attempt before may have reached the centre: the next one must not look like a replay
    // of it.
    task->RefreshNonce();
    // Request also applies delayRe on each attempt, so a retry waits repeatSpace plus delayRe.
    co_await Request(task);
}

void PayCenterHttpManager::OnRequestFinished(const std::shared_ptr<PayCenterRequest>& task,
                                             const platform::HttpResponse& answer) {
    HideWaittingUI(*task);
    if (DoResponse(task, answer))
        return;
    if (task->repeat > 0 && IsActiveAndEnabled()) {
        StartCoroutine(DoRequest(task));
        return;
    }
    // The centre never answered and no attempt is left: the caller hears it as a failed answer,
    // so every request ends in one callback and the caller tells the player.
    if (task->OnResult)
        task->OnResult(FailedAnswer(kUnreachable + std::string(" (") +
                                    NetWork::HTTPHelper::ToRequestErrorString(answer) + ")"));
}

bool PayCenterHttpManager::DoResponse(const std::shared_ptr<PayCenterRequest>& task,
                                      const platform::HttpResponse& answer) {
    const std::string& api = task->api;
    // Freed before OnResult is called, so the callback can send to the same path again.
    uniqueAPIs.erase(api);
    if (answer.state == platform::HttpState::Finished && answer.IsSuccess()) {
        DebugLog::Log(DebugLog::Deposit + "【PayCenter Response " + api + "】 " + DebugLog::End +
                      platform::LogSafe(answer.body));
        if (task->OnResult)
            task->OnResult(answer.body);
        return true;
    }
    // An answer with a status outside the success range, such as 404, is final: the caller gets
    // the synthetic failure and nothing is retried.
    if (answer.state == platform::HttpState::Finished) {
        const std::string error = NetWork::HTTPHelper::ToHTTPResponseErrorString(answer);
        if (task->OnResult)
            task->OnResult(FailedAnswer(error));
        DebugLog::LogWarning(DebugLog::DepositWarning + "【PayCenter Response " + api + "】 " +
                             platform::LogSafe(error) + DebugLog::End);
        return true;
    }
    DebugLog::LogWarning(DebugLog::DepositWarning + "【PayCenter Response " + api + "】 " +
                         platform::LogSafe(NetWork::HTTPHelper::ToRequestErrorString(answer)) +
                         DebugLog::End);
    return false;
}

} // namespace NetWorkPayC
