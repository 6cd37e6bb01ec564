/*
 * Sends requests to the game server and turns each outcome into a callback on the request. Post
 * and Get claim the request's path in uniqueAPIs, then Request waits out any delay, spends one
 * attempt and calls Send. The answer, or a failure to send, reaches OnRequestFinished, which hides
 * the wait overlay and lets DoResponse release the path, parse the text and hand it to Act. When
 * the outcome is not settled and attempts remain, DoRequest claims the path again and goes round
 * once more. FunctionDefine must be awake before this manager, since the server address is read
 * from it once.
 */
#include "net/http_manager.h"

#include <exception>

#include "foundation/crypto/crypto_error.h"
#include "foundation/crypto/zip_compress.h"
#include "foundation/debug_log.h"
#include "net/function_define.h"
#include "net/http_helper.h"
#include "net/http_request.h"
#include "net/http_resp_code.h"
#include "net/response.h"
#include "net/response_parser.h"
#include "net/wait_indicator.h"
#include "platform/device.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/services.h"

namespace NetWork {

namespace {

// A missing, inactive or disabled manager gives null, and Post and Get then return without a
// callback.
HttpManager* Usable() {
    HttpManager* manager = HttpManager::Instance;
    return manager && manager->IsActiveAndEnabled() ? manager : nullptr;
}

std::string Warning(const std::string& text) {
    return DebugLog::HttpWarning + text + DebugLog::End;
}

// Answers and error texts that carry them come from outside: escaped and cut for the log.
std::string Outside(std::string_view text) {
    return platform::LogSafe(text);
}

// Dressed as a transport answer in the Error state, so a request that could not leave takes the
// same route as a broken exchange, retries included.
platform::HttpResponse LocalFailure(std::string why) {
    platform::HttpResponse failure;
    failure.state = platform::HttpState::Error;
    failure.errorText = std::move(why);
    return failure;
}

} // namespace

// The address is copied here, so settings applied afterwards do not change it. The headers
// collected below go out with every request.
void HttpManager::_Awake() {
    if (const FunctionDefine* settings = FunctionDefine::Instance)
        GSAPIURL = settings->payCenterUrl + "/api";
    else
        DebugLog::LogError("HttpManager: FunctionDefine is not there yet; the game server has no address");
    const platform::Device& device = platform::ActiveDevice();
    headers = {{"TevraVer", device.EngineVersion()},
               {"AppVer", device.AppVersion()},
               {"AppPlatform", device.PlatformName()}};
}

void HttpManager::OnDestroy() {
    // Nothing on the wire may come back to a dispatcher that is gone.
    platform::HttpClient* http = platform::GetServices().http;
    // Ids mean something only to the client that issued them. If the services now hold a different
    // client, aborting by these ids could hit someone else's transfers.
    if (http && http == client)
        for (const std::uint64_t id : transfers)
            http->Abort(id);
    transfers.clear();
    InstanceMonoBase<HttpManager>::OnDestroy();
}

// A null task, or one whose doWithNoToken is false, is dropped without a callback. A path that is
// already out is answered through NotSent, and the earlier request carries on untouched.
void HttpManager::Post(const std::shared_ptr<HttpRequest>& task) {
    if (!task || !task->doWithNoToken)
        return;
    HttpManager* manager = Usable();
    if (!manager)
        return;
    if (manager->IsUniqued(*task)) {
        manager->StartCoroutine(manager->NotSent(task));
        return;
    }
    manager->StartCoroutine(manager->Request(task));
}

void HttpManager::Get(const std::shared_ptr<HttpRequest>& task) {
    if (!task || !task->doWithNoToken)
        return;
    HttpManager* manager = Usable();
    if (!manager)
        return;
    if (manager->IsUniqued(*task)) {
        manager->StartCoroutine(manager->NotSent(task));
        return;
    }
    // The flag stays on the task, so Send builds a GET for the retries as well.
    task->isGet = true;
    manager->StartCoroutine(manager->Request(task));
}

// Leaves uniqueAPIs alone: the path belongs to the request already out, and releasing it here
// would let a third one through. The task is taken by value so it outlives the wait for the next
// frame.
platform::Task HttpManager::NotSent(std::shared_ptr<HttpRequest> task) {
    // From the next frame, as every answer comes, so a caller never hears back inside its own call.
    co_await platform::NextFrame{};
    const std::string why = "[" + task->api + "]: not sent: a request on this path is already out";
    DebugLog::LogWarning(Warning(why));
    if (task->OnResult)
        task->OnResult(std::make_shared<Response>(HttpRespCode::NotSent, why));
}

// repeat holds the attempts still left after the current one. DoResponse and FailureRule keep the
// callback back when this is true, trusting that OnRequestFinished will start another attempt.
bool HttpManager::WillRetry(const HttpRequest& task) const {
    return task.repeat >= 1 && task.doWithNoToken && IsActiveAndEnabled();
}

// True when the path is already out. Otherwise it claims the path as a side effect, so call it
// once per request and only when the request will really start; DoResponse gives the path back.
bool HttpManager::IsUniqued(const HttpRequest& task) {
    return !uniqueAPIs.insert(task.api).second;
}

// Encryption needs both the deployment switch and the request's own flag. The encrypting branch
// can throw CryptoError, which Send catches.
std::string HttpManager::CheckUseEncryptData(HttpRequest& task) {
    const FunctionDefine* settings = FunctionDefine::Instance;
    if (settings && settings->isOpenMessageEncrypt && task.isEncrypt)
        return task.GenEncryptedPostData();
    return task.GenPostByteData();
}

void HttpManager::SetDefHeaders(platform::HttpRequest& outgoing) const {
    for (const auto& header : headers)
        outgoing.headers.push_back(header);
}

void HttpManager::ShowWaittingUI(const HttpRequest& task) const {
    NetWork::WaitIndicator* overlay = NetWork::WaitIndicator::Current();
    if (!overlay)
        return;
    // A live waitParentEx wins over waitName and lends its own name as the key. With neither, the
    // request shows no overlay.
    if (platform::GameObject* parentEx = task.waitParentEx.get())
        overlay->ShowWait(parentEx->name, parentEx, task.waitDesc);
    else if (!task.waitName.empty())
        overlay->ShowWait(task.waitName, task.waitParent.get(), task.waitDesc);
}

// Chooses the key in the same order as ShowWaittingUI; the two must stay in step, or the overlay
// would be told to hide a name it was not shown under.
void HttpManager::HideWaittingUI(const HttpRequest& task) const {
    NetWork::WaitIndicator* overlay = NetWork::WaitIndicator::Current();
    if (!overlay)
        return;
    if (platform::GameObject* parentEx = task.waitParentEx.get())
        overlay->HideWait(parentEx->name);
    else if (!task.waitName.empty())
        overlay->HideWait(task.waitName);
}

// Writes to the local log only; the second argument is not used.
void HttpManager::_SendClientLogError(const std::string& info, const void*) const {
    DebugLog::LogWarning(info);
}

platform::Task HttpManager::Request(std::shared_ptr<HttpRequest> task) {
    if (task->delayReq > 0)
        co_await platform::WaitForSeconds{task->delayReq};
    // Spent before sending, so the answer sees what is left. With repeat = 3 the attempts leave 2,
    // 1 and 0, and the third failure is the one the caller hears about.
    --task->repeat;
    if (std::optional<platform::HttpResponse> failure = Send(task)) {
        // Reported from the next frame, as an answer from the wire would be.
        ShowWaittingUI(*task);
        co_await platform::NextFrame{};
        OnRequestFinished(task, *failure);
    }
}

// DoResponse released the path, so it is claimed again before the pause; a Post on it meanwhile
// gets NotSent. Request adds delayReq on top of repeatSpace, so a retry waits for both.
platform::Task HttpManager::DoRequest(std::shared_ptr<HttpRequest> task) {
    ShowWaittingUI(*task);
    uniqueAPIs.insert(task->api);
    if (task->repeatSpace > 0)
        co_await platform::WaitForSeconds{task->repeatSpace};
    co_await Request(task);
}

// Returns nothing once the client has taken the request, with the answer to follow through the
// callback. A returned failure means nothing was sent, and Request must report it.
std::optional<platform::HttpResponse> HttpManager::Send(const std::shared_ptr<HttpRequest>& task) {
    platform::HttpRequest outgoing;
    const std::string url = GSAPIURL + "/" + task->api;
    // isGet is tested first and overrides useRawData. Only the raw JSON body goes through
    // CheckUseEncryptData; query parameters and form fields do not.
    if (task->isGet) {
        outgoing.method = platform::HttpMethod::Get;
        outgoing.url = url + "?" + task->GenGetParams();
    } else if (task->useRawData) {
        outgoing.method = platform::HttpMethod::Post;
        outgoing.url = url;
        outgoing.headers.emplace_back("Content-Type", "application/json");
        try {
            outgoing.rawBody = CheckUseEncryptData(*task);
        } catch (const CryptoError& e) {
            DebugLog::LogError("HttpManager api=" + task->api +
                               ": the body cannot be encrypted: " + e.what());
            return LocalFailure(std::string("the request body cannot be encrypted: ") + e.what());
        }
    } else {
        outgoing.method = platform::HttpMethod::Post;
        outgoing.url = url;
        task->SetFormFields(outgoing);
    }
    outgoing.timeoutSeconds = task->timeout;
    if (const FunctionDefine* settings = FunctionDefine::Instance)
        outgoing.maxBodyBytes = settings->maxAnswerBytes;
    SetDefHeaders(outgoing);

    platform::HttpClient* http = platform::GetServices().http;
    if (!http)
        return LocalFailure("no HTTP client");
    client = http;
    // The callback holds a bare this, so it checks this token before touching any member. Holding
    // the task as well keeps the request alive until its answer comes.
    const std::weak_ptr<const void> alive = LifeToken();
    // The id is known only after Send returns, yet the callback built before that needs it to
    // erase its transfer, hence the shared box.
    auto id = std::make_shared<std::uint64_t>(0);
    *id = http->Send(std::move(outgoing), [this, alive, id, task](const platform::HttpResponse& answer) {
        if (alive.expired())
            return;
        transfers.erase(*id);
        OnRequestFinished(task, answer);
    });
    transfers.insert(*id);
    ShowWaittingUI(*task);
    return std::nullopt;
}

void HttpManager::OnRequestFinished(const std::shared_ptr<HttpRequest>& task,
                                    const platform::HttpResponse& answer) {
    HideWaittingUI(*task);
    const bool settled = DoResponse(task, answer);
    // Must match WillRetry. If this were stricter, a withheld callback would be lost; if looser, a
    // caller already told of the failure would hear a second time.
    if (!settled && task->repeat >= 1 && task->doWithNoToken && IsActiveAndEnabled())
        StartCoroutine(DoRequest(task));
}

bool HttpManager::DoResponse(const std::shared_ptr<HttpRequest>& task, const platform::HttpResponse& answer) {
    const std::string& api = task->api;
    // Released before any callback runs, so a caller may post the same path again from inside
    // OnResult.
    uniqueAPIs.erase(api);
    if (noHandleResponseAPIs.count(api)) {
        // Not read; the caller still hears that it is over.
        if (task->OnResult)
            task->OnResult(std::make_shared<Response>(
                answer.IsSuccess() ? HttpRespCode::Succ : HttpRespCode::HttpClientError, std::string()));
        // Settled even when the exchange failed, so these paths are not retried.
        return true;
    }

    if (answer.state != platform::HttpState::Finished) {
        const std::string error = HTTPHelper::ToRequestErrorString(answer);
        DebugLog::LogWarning(Warning("【Response " + api + "】 " + Outside(error)));
        // Told once, when no attempt follows: every request ends in one callback.
        if (WillRetry(*task))
            return false;
        const int state = static_cast<int>(answer.state);
        // The caller gets the state's number negated, except for Initial, which has a code of its
        // own.
        const int code = answer.state == platform::HttpState::Initial ? HttpRespCode::Initial : -state;
        if (task->OnResult)
            task->OnResult(std::make_shared<Response>(code, error));
        return false;
    }

    std::shared_ptr<Response> parsed;
    std::string text;
    if (!answer.IsSuccess()) {
        parsed = std::make_shared<Response>(HttpRespCode::HttpClientError,
                                            "[" + api +
                                                "]: error=" + HTTPHelper::ToHTTPResponseErrorString(answer));
    } else {
        text = answer.body;
        // A JSON object contains a brace, so text with '{' anywhere is taken as plain and left as
        // it is, even when the request asked for zip.
        if (task->zip && text.find('{') == std::string::npos) {
            try {
                text = HelperFuncs::ZipDecompress(text);
            } catch (const CryptoError& e) {
                // Unreadable compressed text counts as an empty answer.
                DebugLog::LogWarning(Warning("【Response " + api + "】 " + e.what()));
                text.clear();
            }
        }
        if (task->needLog > 0) {
            DebugLog::Log(DebugLog::HttpResponse + "【Response " + api + "】 start" + DebugLog::End);
            DebugLog::Log(Outside(text));
            DebugLog::Log(DebugLog::HttpResponse + "【Response " + api + "】 end" + DebugLog::End);
        }
        // A body that arrived empty gets this code too, whether or not compression was expected.
        if (text.empty()) {
            parsed = std::make_shared<Response>(HttpRespCode::UnZipFail,
                                                "[" + api + "]: error=解压 http text 失败");
        } else {
            parsed = ResponseParser::ToObjectEx(api, text);
            if (!parsed)
                parsed = std::make_shared<Response>(HttpRespCode::SerializeFailEx, "[" + api + "]");
        }
    }
    return Act(task, parsed, text);
}

// Returns false either way. After the last attempt the caller has been told, and OnRequestFinished
// finds no attempts left, so nothing more is sent.
bool HttpManager::FailureRule(const std::shared_ptr<HttpRequest>& task,
                              const std::shared_ptr<Response>& answer) {
    if (WillRetry(*task))
        return false;
    if (task->OnResult)
        task->OnResult(answer);
    return false;
}

// Returns true when the server's verdict stands, refusals included, since asking again is not
// meant to change it. False is kept for answers that could not be obtained or read, which may be
// tried again.
bool HttpManager::Act(const std::shared_ptr<HttpRequest>& task, const std::shared_ptr<Response>& answer,
                      const std::string& text) {
    const std::string& api = task->api;
    const int code = answer->code;
    const auto callback = [&] {
        if (task->OnResult)
            task->OnResult(answer);
    };
    const std::string details = "code=" + std::to_string(code) + " api=" + api + " json=" + Outside(text);
    switch (code) {
    case HttpRespCode::Succ:
    case HttpRespCode::ReLogin:
    case HttpRespCode::Black:
    case HttpRespCode::Frozen:
    case HttpRespCode::CommonErrorCode:
        callback();
        return true;
    case HttpRespCode::ServerError:
        DebugLog::LogWarning("服务器错误：" + details);
        callback();
        return true;
    case HttpRespCode::SignError:
        // A stale time stamp is refused under the signature's code, but the signature is fine:
        // the device clock is off.
        if (answer->error.find("timestamp") != std::string::npos)
            DebugLog::LogError("the device clock is off from the server's: " + details);
        else
            DebugLog::LogError("签名错误：" + details);
        callback();
        return true;
    case HttpRespCode::WillStopServer:
    case HttpRespCode::WithdrawCannotBeCancelled:
    case HttpRespCode::ServerStopped:
    case HttpRespCode::LimitLogin:
    case HttpRespCode::NoAccount:
        // No notice of its own in this game: the caller hears the code like any other refusal.
        DebugLog::LogWarning(Warning("【Response " + api + "】 code=" + std::to_string(code)));
        callback();
        return true;
    case HttpRespCode::SerializeFail:
    case HttpRespCode::UnZipFail:
    case HttpRespCode::HttpClientError:
        // Logged on each failed attempt, while the callback waits for the last one.
        DebugLog::LogWarning(Warning(Outside(answer->error)));
        return FailureRule(task, answer);
    case HttpRespCode::SerializeFailEx:
        return FailureRule(task, answer);
    // A code not listed above still counts as the server's answer: it is logged, passed on and not
    // retried.
    default:
        DebugLog::Log(DebugLog::HttpError + "【Response " + api + "】 code=" + std::to_string(code) +
                      " message=" + Outside(answer->message) + " error=" + Outside(answer->error) +
                      " json=" + Outside(text) + DebugLog::End);
        callback();
        return true;
    }
}

} // namespace NetWork
