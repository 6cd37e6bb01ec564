#include "platform/chromium/browser_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "platform/chromium/address_for_log.h"
#include "platform/log.h"

namespace platform {

namespace {

using nlohmann::json;

constexpr double kCloseGraceSeconds = 2.0;
constexpr double kReapCheckSeconds = 0.25;
// The page sends the game a message by calling this function with a text.
constexpr const char* kMessageBinding = "kitchenTowerMessage";

std::string Text(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool Has(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && !it->is_null() &&
           !(it->is_string() && it->get_ref<const std::string&>().empty());
}

// A script's value as text: strings as they are, undefined as "", anything else as JSON.
std::string ValueText(const json& remote) {
    auto value = remote.find("value");
    if (value != remote.end())
        return value->is_string() ? value->get<std::string>() : DumpJson(*value);
    if (Has(remote, "unserializableValue"))
        return Text(remote, "unserializableValue");
    if (Text(remote, "type") == "undefined")
        return {};
    return Text(remote, "description");
}

// The first line of what a thrown exception says ("Error: boom"), without its stack.
std::string ExceptionText(const json& details) {
    std::string text;
    auto exception = details.find("exception");
    if (exception != details.end() && exception->is_object())
        text = Text(*exception, "description");
    if (text.empty())
        text = Text(details, "text");
    std::size_t newline = text.find('\n');
    if (newline != std::string::npos)
        text.erase(newline);
    return text.empty() ? "the script threw" : text;
}

WebViewResult ScriptResult(const std::string& id, const CdpReply& reply) {
    switch (reply.kind) {
    case CdpReply::Kind::Gone:
        return {id, "-1", reply.error};
    case CdpReply::Kind::Refused:
        return {id, "-3", reply.error};
    case CdpReply::Kind::TimedOut:
        return {id, "-4", reply.error};
    case CdpReply::Kind::Answered:
        break;
    }
    const json& result = *reply.result;
    auto details = result.find("exceptionDetails");
    if (details != result.end() && details->is_object())
        return {id, "-2", ExceptionText(*details)};
    auto remote = result.find("result");
    return {id, "0", remote != result.end() && remote->is_object() ? ValueText(*remote) : std::string()};
}

// Interrupted loads (a newer navigation, Stop) are not errors of the page.
bool Aborted(const std::string& errorText) {
    return errorText.empty() || errorText == "net::ERR_ABORTED";
}

} // namespace

BrowserSession::BrowserSession(const ChromiumOptions& opts, const WebViewOptions& viewOpts)
    : options(opts), viewOptions(viewOpts), startDeadline(std::numeric_limits<double>::infinity()) {}

BrowserSession::~BrowserSession() {
    Finish();
}

void BrowserSession::Start(WebView* v) {
    view = v;
    std::string why;
    std::string binary = FindChromium(options.binary, why);
    if (!binary.empty())
        profileDir = MakeProfileDir(options.dataDir, why);
    if (!profileDir.empty()) {
        downloadDir = profileDir + "/downloads";
        BrowserLaunch launch;
        launch.headless = options.headless;
        launch.profileDir = profileDir;
        Placement(launch.x, launch.y, launch.width, launch.height);
        int writeFd = -1, readFd = -1;
        if (process.Start(binary, ChromiumArguments(launch), writeFd, readFd, why)) {
            connection = std::make_unique<CdpConnection>(
                writeFd, readFd,
                [this](std::string_view method, std::string_view session, const json& params) {
                    OnEvent(method, session, params);
                });
            startDeadline = Now() + options.startSeconds;
            LogLine(LogLevel::Plain, "web view: started " + binary + " (process " +
                                         std::to_string(process.Pid()) +
                                         (options.headless ? ", headless)" : ", window)"));
            SendBrowser("Target.setDiscoverTargets", {{"discover", true}});
            return;
        }
    }
    // Told to the view from the next Poll, so the caller can subscribe first and settle.
    LogLine(LogLevel::Error, "web view: " + why);
    browserError = why;
    pendingDeath = true;
    closing = true;
    RemoveProfileDir(profileDir);
    profileDir.clear();
}

void BrowserSession::Detach() {
    view = nullptr;
    alive = false;
    visible = false;
    hideDone = nullptr;
    BeginClose();
}

void BrowserSession::Finish() {
    view = nullptr;
    alive = false;
    hideDone = nullptr;
    if (process.Running()) {
        if (!closing && connection && !connection->Closed())
            SendBrowser("Browser.close", json::object());
        const double grace =
            closing ? std::clamp(killAt - Now(), 0.0, kCloseGraceSeconds) : kCloseGraceSeconds;
        closing = true;
        // Both ends closed: the browser reads end of file and exits even if Browser.close did
        // not get through.
        connection.reset();
        process.Finish(grace);
    }
    connection.reset();
    unsent.clear();
    beforeAttach.clear();
    if (!profileDir.empty()) {
        process.EndHelpers();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!process.HelpersGone() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        RemoveProfileDir(profileDir);
        profileDir.clear();
    }
}

void BrowserSession::BeginClose() {
    if (closing)
        return;
    closing = true;
    killAt = Now() + kCloseGraceSeconds;
    if (connection && !connection->Closed())
        SendBrowser("Browser.close", json::object());
}

void BrowserSession::SendBrowser(const std::string& method, json params, CdpConnection::ReplyFn done) {
    if (!connection || pipeGone) {
        if (done)
            unsent.push_back(std::move(done));
        return;
    }
    connection->Send(method, std::move(params), "", Now() + options.commandSeconds, std::move(done));
}

void BrowserSession::SendPage(const std::string& method, json params, CdpConnection::ReplyFn done) {
    if (!connection || pipeGone || closeRaised) {
        if (done)
            unsent.push_back(std::move(done));
        return;
    }
    const double deadline = Now() + options.commandSeconds;
    if (!ready) {
        beforeAttach.push_back(Queued{method, std::move(params), deadline, std::move(done)});
        return;
    }
    connection->Send(method, std::move(params), sessionId, deadline, std::move(done));
}

void BrowserSession::Poll() {
    if (pendingDeath) {
        pendingDeath = false;
        Die(browserError);
    }
    if (connection) {
        connection->Pump();
        const double now = Now();
        connection->Expire(now);
        if (!attached && !closeRaised && now > startDeadline) {
            Die("the browser did not answer within " +
                std::to_string(static_cast<int>(options.startSeconds)) + " s");
            process.Kill();
        }
        if (connection && connection->Closed() && !pipeGone) {
            pipeGone = true;
            connection->FailAll("the browser has gone");
            if (!closing) {
                // Told at once, before the page's last address can end a checkout as paid; how
                // the browser ended is known only when it has been reaped already.
                closing = true;
                killAt = now + kCloseGraceSeconds;
                process.Reap();
                const std::string how =
                    process.Running() ? "went away (its pipe closed)" : process.ExitText();
                LogLine(LogLevel::Warning, "web view: the browser " + how);
                Die("the browser " + how);
            }
        }
    }
    if (!unsent.empty()) {
        std::vector<CdpConnection::ReplyFn> due;
        due.swap(unsent);
        CdpReply gone;
        gone.kind = CdpReply::Kind::Gone;
        gone.error = "the web view is closed";
        for (auto& fn : due)
            fn(gone);
    }
    if (hideDone && Now() >= hideAt) {
        std::function<void()> done = std::move(hideDone);
        hideDone = nullptr;
        done();
    }
    if (process.Running()) {
        const double now = Now();
        if (closing) {
            if (process.Reap()) {
                LogLine(LogLevel::Plain, "web view: the browser " + process.ExitText());
            } else if (now >= killAt) {
                LogLine(LogLevel::Warning, "web view: the browser did not close within 2 s; killed");
                process.Kill();
            }
        } else if (now >= nextReapCheck) {
            nextReapCheck = now + kReapCheckSeconds;
            if (process.Reap()) {
                LogLine(LogLevel::Warning, "web view: the browser " + process.ExitText());
                closing = true;
                Die("the browser " + process.ExitText());
            }
        }
    }
    if (!process.Running() && !profileDir.empty()) {
        // The profile goes once no helper of the browser can write into it any more.
        connection.reset();
        if (helpersDeadline == 0) {
            process.EndHelpers();
            helpersDeadline = Now() + kCloseGraceSeconds;
        }
        if (process.HelpersGone() || Now() >= helpersDeadline) {
            RemoveProfileDir(profileDir);
            profileDir.clear();
        }
    }
}

void BrowserSession::Die(const std::string& why) {
    if (closeRaised)
        return;
    closeRaised = true;
    if (!why.empty()) {
        browserError = why;
        // Gone before its page was ours: the browser itself does not work here.
        if (!attached && why.find("apt-get") == std::string::npos) {
            browserError += " before it opened a page; is Chromium installed and working? "
                            "(\"apt-get install chromium\")";
            LogLine(LogLevel::Error, "web view: " + browserError);
        }
    } else
        LogLine(LogLevel::Plain, "web view: the checkout window was closed");
    alive = false;
    visible = false;
    loading = false;
    std::vector<Queued> waiting;
    waiting.swap(beforeAttach);
    for (Queued& q : waiting)
        if (q.done)
            unsent.push_back(std::move(q.done));
    if (connection)
        connection->FailAll("the web view is closed");
    Raise(&WebView::onShouldClose);
    BeginClose();
}

void BrowserSession::OnEvent(std::string_view method, std::string_view session, const json& params) {
    if (session.empty())
        OnBrowserEvent(method, params);
    else if (session == sessionId)
        OnPageEvent(method, params);
    // Other sessions (pop-ups we did not attach to) are not ours.
}

void BrowserSession::OnBrowserEvent(std::string_view method, const json& params) {
    if (method == "Target.targetCreated") {
        auto info = params.find("targetInfo");
        if (info == params.end() || !info->is_object() || Text(*info, "type") != "page")
            return;
        if (Has(*info, "openerId")) {
            LogLine(LogLevel::Warning, "web view: the page opened a pop-up window; it is not followed");
            return;
        }
        if (!targetId.empty())
            return;
        targetId = Text(*info, "targetId");
        mainFrameId = targetId; // a page's top frame has its target's id
        SendBrowser("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}},
                    [this](const CdpReply& reply) {
                        std::string session = reply.Ok() ? Text(*reply.result, "sessionId") : std::string();
                        if (session.empty())
                            Die("the browser did not let us attach to its page: " + reply.error);
                        else
                            OnAttached(session);
                    });
    } else if (method == "Target.targetDestroyed" || method == "Target.targetCrashed") {
        if (Text(params, "targetId") != targetId || targetId.empty() || closing)
            return;
        Die(method == "Target.targetCrashed" ? "the checkout page crashed" : "");
    } else if (method == "Target.detachedFromTarget") {
        if (Text(params, "sessionId") == sessionId && !sessionId.empty() && !closing)
            Die("");
    } else if (method == "Browser.downloadWillBegin") {
        const std::string address = Text(params, "url");
        LogLine(LogLevel::Plain, "web view: download from " + AddressForLog(address));
        downloads[Text(params, "guid")] = address;
    } else if (method == "Browser.downloadProgress") {
        const std::string guid = Text(params, "guid");
        const std::string state = Text(params, "state");
        auto it = downloads.find(guid);
        if (it == downloads.end() || state == "inProgress")
            return;
        const std::string address = it->second;
        downloads.erase(it);
        if (state == "completed")
            Raise(&WebView::onFileDownloaded, address, downloadDir + "/" + guid);
    }
}

void BrowserSession::OnAttached(const std::string& session) {
    sessionId = session;
    attached = true;
    startDeadline = std::numeric_limits<double>::infinity();
    LogLine(LogLevel::Plain, "web view: attached to the browser's page");
    // The game's own commands wait until the page tells its events: a navigation started
    // earlier can lose them (the first one leaves the start page's renderer).
    auto enabled = [this](const CdpReply&) {
        if (--enablesPending == 0 && !closeRaised)
            SendQueued();
    };
    enablesPending = 4;
    connection->Send("Page.enable", json::object(), sessionId, Now() + options.commandSeconds, enabled);
    connection->Send("Network.enable", json::object(), sessionId, Now() + options.commandSeconds, enabled);
    connection->Send("Runtime.enable", json::object(), sessionId, Now() + options.commandSeconds, enabled);
    connection->Send("Runtime.addBinding", {{"name", kMessageBinding}}, sessionId,
                     Now() + options.commandSeconds, enabled);
    SendBrowser("Browser.setDownloadBehavior",
                {{"behavior", "allowAndName"}, {"downloadPath", downloadDir}, {"eventsEnabled", true}});
    if (!options.headless) {
        SendBrowser("Browser.getWindowForTarget", {{"targetId", targetId}}, [this](const CdpReply& reply) {
            if (!reply.Ok())
                return;
            auto id = reply.result->find("windowId");
            if (id != reply.result->end() && id->is_number_integer()) {
                windowId = id->get<int>();
                PlaceWindow();
            }
        });
    }
}

void BrowserSession::SendQueued() {
    ready = true;
    std::vector<Queued> waiting;
    waiting.swap(beforeAttach);
    for (Queued& q : waiting)
        connection->Send(q.method, std::move(q.params), sessionId, q.deadline, std::move(q.done));
}

void BrowserSession::OnPageEvent(std::string_view method, const json& params) {
    if (method == "Page.frameStartedLoading") {
        if (Text(params, "frameId") != mainFrameId)
            return;
        // Only now can a finish belong to the new load: a stop or load event still on its way
        // from the page before may not end it.
        loading = true;
        finishedRaised = false;
        Progress(0.1f);
    } else if (method == "Page.frameNavigated") {
        auto frame = params.find("frame");
        if (frame == params.end() || !frame->is_object() || Has(*frame, "parentId"))
            return;
        mainFrameId = Text(*frame, "id");
        // An error page stands in for the address that failed.
        PageStarted(Has(*frame, "unreachableUrl") ? Text(*frame, "unreachableUrl")
                                                  : Text(*frame, "url") + Text(*frame, "urlFragment"));
        if (Text(params, "type") == "BackForwardCacheRestore") {
            // Restored whole from the back/forward cache: no load event comes. Only pages that
            // answered 200 are kept there.
            status = 200;
            finishedRaised = false;
            Finished(false);
        }
    } else if (method == "Page.navigatedWithinDocument") {
        if (Text(params, "frameId") == mainFrameId)
            url = Text(params, "url");
    } else if (method == "Runtime.executionContextCreated") {
        // The new document exists. The browser does not always tell its navigation (the first one
        // out of the start page, which changes renderer, comes without frameNavigated).
        auto context = params.find("context");
        if (startedRaised || responseUrl.empty() || context == params.end() || !context->is_object())
            return;
        auto aux = context->find("auxData");
        if (aux != context->end() && aux->is_object() && Text(*aux, "frameId") == mainFrameId &&
            aux->value("isDefault", false))
            PageStarted(DocumentUrl());
    } else if (method == "Network.requestWillBeSent") {
        if (Text(params, "type") != "Document" || Text(params, "frameId") != mainFrameId)
            return;
        // A new document (a redirect keeps its request id and is the same one).
        if (Text(params, "requestId") != documentRequestId) {
            documentRequestId = Text(params, "requestId");
            status = 0;
            errorRaised = false;
            startedRaised = false;
            responseUrl.clear();
        }
        auto request = params.find("request");
        if (request != params.end() && request->is_object())
            requestedUrl = Text(*request, "url") + Text(*request, "urlFragment");
    } else if (method == "Network.responseReceived") {
        if (Text(params, "type") != "Document" || Text(params, "frameId") != mainFrameId)
            return;
        auto response = params.find("response");
        if (response != params.end() && response->is_object()) {
            auto code = response->find("status");
            if (code != response->end() && code->is_number())
                status = static_cast<int>(code->get<double>());
            responseUrl = Text(*response, "url");
        }
    } else if (method == "Network.loadingFailed") {
        if (Text(params, "requestId") != documentRequestId || documentRequestId.empty())
            return;
        auto canceled = params.find("canceled");
        if (canceled != params.end() && canceled->is_boolean() && canceled->get<bool>())
            return;
        if (!Aborted(Text(params, "errorText")))
            PageError(Text(params, "errorText"));
    } else if (method == "Page.domContentEventFired") {
        Progress(0.8f);
    } else if (method == "Page.loadEventFired") {
        Finished(true);
    } else if (method == "Page.frameStoppedLoading") {
        if (Text(params, "frameId") == mainFrameId)
            Finished(false);
    } else if (method == "Runtime.bindingCalled") {
        if (Text(params, "name") == kMessageBinding) {
            const std::string payload = Text(params, "payload");
            Raise(&WebView::onMessageReceived, payload);
        }
    } else if (method == "Inspector.targetCrashed") {
        Die("the checkout page crashed");
    } else if (method == "Inspector.detached") {
        // Its reason reads "Render process gone." for a page closed in order too; a crash has
        // been told by targetCrashed before.
        if (!closing)
            Die("");
    }
}

std::string BrowserSession::DocumentUrl() const {
    if (responseUrl.empty())
        return requestedUrl;
    // The response's address has no fragment; the request's has, when it was not redirected.
    const std::size_t hash = requestedUrl.find('#');
    if (hash != std::string::npos && requestedUrl.compare(0, hash, responseUrl) == 0 &&
        responseUrl.find('#') == std::string::npos)
        return requestedUrl;
    return responseUrl;
}

void BrowserSession::PageStarted(const std::string& address) {
    startedRaised = true;
    url = address;
    LogLine(LogLevel::Plain, "web view: page started " + AddressForLog(url));
    Raise(&WebView::onPageStarted, address);
    Progress(0.5f);
}

void BrowserSession::Finished(bool loadEvent) {
    loading = false;
    if (finishedRaised)
        return;
    if (!startedRaised) {
        // A stop without a new document (a download, an empty answer) leaves the page before
        // it, which has finished already. A load event proves the document, whose commit the
        // browser may not have told (or not yet: events of the browser and of the page race).
        if (!loadEvent)
            return;
        PageStarted(DocumentUrl());
    }
    finishedRaised = true;
    Progress(1.0f);
    LogLine(LogLevel::Plain, "web view: page finished " + std::to_string(status) + " " + AddressForLog(url));
    const std::string address = url;
    Raise(&WebView::onPageFinished, status, address);
}

void BrowserSession::PageError(const std::string& text) {
    if (errorRaised)
        return;
    errorRaised = true;
    LogLine(LogLevel::Warning, "web view: page error " + text + " at " + AddressForLog(url));
    Raise(&WebView::onPageErrorReceived, -1, text);
}

void BrowserSession::Progress(float value) {
    Raise(&WebView::onPageProgressChanged, value);
}

bool BrowserSession::Placement(int& x, int& y, int& width, int& height) const {
    const Rect& f = viewOptions.frame;
    int gx = 0, gy = 0, gw = 0, gh = 0;
    bool over = options.gameWindow && options.gameWindow(gx, gy, gw, gh) && gw > 0 && gh > 0 &&
                options.screenWidth > 0 && options.screenHeight > 0;
    const double sx = over ? gw / options.screenWidth : 1.0;
    const double sy = over ? gh / options.screenHeight : 1.0;
    x = gx + static_cast<int>(std::lround(f.x * sx));
    y = gy + static_cast<int>(std::lround(f.y * sy));
    width = std::max(200, static_cast<int>(std::lround(f.w * sx)));
    height = std::max(200, static_cast<int>(std::lround(f.h * sy)));
    return over;
}

void BrowserSession::PlaceWindow() {
    if (options.headless || windowId == 0 || !alive)
        return;
    if (!visible) {
        SendBrowser("Browser.setWindowBounds",
                    {{"windowId", windowId}, {"bounds", {{"windowState", "minimized"}}}});
        return;
    }
    int x, y, w, h;
    Placement(x, y, w, h);
    SendBrowser("Browser.setWindowBounds", {{"windowId", windowId}, {"bounds", {{"windowState", "normal"}}}});
    SendBrowser("Browser.setWindowBounds",
                {{"windowId", windowId}, {"bounds", {{"left", x}, {"top", y}, {"width", w}, {"height", h}}}});
}

void BrowserSession::Show() {
    if (!alive)
        return;
    visible = true;
    PlaceWindow();
}

void BrowserSession::Hide(double durationSeconds, std::function<void()> done) {
    visible = false;
    if (alive && windowId != 0 && !options.headless)
        SendBrowser("Browser.setWindowBounds",
                    {{"windowId", windowId}, {"bounds", {{"windowState", "minimized"}}}});
    hideDone = std::move(done);
    hideAt = Now() + std::max(0.0, durationSeconds);
}

void BrowserSession::SetBackgroundColor(Color c) {
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    SendPage("Emulation.setDefaultBackgroundColorOverride",
             {{"color", {{"r", channel(c.r)}, {"g", channel(c.g)}, {"b", channel(c.b)}, {"a", c.a}}}});
}

void BrowserSession::Load(const std::string& address) {
    if (!alive)
        return;
    LogLine(LogLevel::Plain, "web view: load " + AddressForLog(address));
    loading = true;
    errorRaised = false;
    const int navigation = ++navigations;
    SendPage("Page.navigate", {{"url", address}}, [this, navigation](const CdpReply& reply) {
        // The answer to a load a newer one has replaced says nothing about the page now.
        if (!alive || navigation != navigations)
            return;
        std::string error = reply.Ok() ? Text(*reply.result, "errorText") : reply.error;
        if (!Aborted(error)) {
            loading = false;
            PageError(error);
        }
    });
}

void BrowserSession::GoBack() {
    if (!alive)
        return;
    SendPage("Page.getNavigationHistory", json::object(), [this](const CdpReply& reply) {
        if (!reply.Ok() || !alive)
            return;
        auto index = reply.result->find("currentIndex");
        auto entries = reply.result->find("entries");
        if (index == reply.result->end() || !index->is_number_integer() || entries == reply.result->end() ||
            !entries->is_array())
            return;
        const int current = index->get<int>();
        if (current <= 0 || current > static_cast<int>(entries->size()))
            return;
        const json& previous = (*entries)[static_cast<std::size_t>(current - 1)];
        auto id = previous.find("id");
        if (id == previous.end() || !id->is_number_integer())
            return;
        LogLine(LogLevel::Plain, "web view: back to " + AddressForLog(Text(previous, "url")));
        SendPage("Page.navigateToHistoryEntry", {{"entryId", id->get<int>()}});
    });
}

void BrowserSession::Stop() {
    if (alive)
        SendPage("Page.stopLoading", json::object());
}

void BrowserSession::CleanCache() {
    if (alive)
        SendPage("Network.clearBrowserCache", json::object());
}

void BrowserSession::Script(const char* kind, const std::string& script, WebViewResultCallback done) {
    const std::string id = std::to_string(nextScriptId++);
    // The text may hold card data: only its size goes to the log.
    LogLine(LogLevel::Plain, std::string("web view: ") + kind + " script " + id + " (" +
                                 std::to_string(script.size()) + " characters)");
    auto answer = [this, id, done = std::move(done)](const CdpReply& reply) {
        if (!view || !done)
            return; // the view was destroyed: nobody is waiting
        WebViewResult result = ScriptResult(id, reply);
        if (!result.Ok())
            LogLine(LogLevel::Warning, "web view: script " + id + " failed (" + result.resultCode + ")");
        done(result);
    };
    SendPage("Runtime.evaluate",
             {{"expression", script}, {"returnByValue", true}, {"awaitPromise", true}, {"userGesture", true}},
             std::move(answer));
}

} // namespace platform
