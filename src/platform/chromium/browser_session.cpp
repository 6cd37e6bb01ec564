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
// What a page may send the game in one second before it counts as hostile and is closed: a
// checkout page sends tens of events; one calling console.log or pushState in a loop sends
// hundreds of thousands, and the browser holds what the game has not read yet.
constexpr int kFloodEvents = 2000;
constexpr std::size_t kFloodBytes = 16u << 20;
// The screencast's pictures. Every frame is acknowledged as soon as it is decoded: the browser
// drops (does not delay) what the page draws while three frames wait, so holding acknowledgements
// back, or asking for every second frame, can leave the page's last change unshown.
constexpr int kFrameQuality = 80;

// The browser's own user agent as an ordinary browser's: without "Headless" in its name.
std::string OrdinaryAgent(std::string agent) {
    const std::string headless = "HeadlessChrome";
    for (std::size_t at = agent.find(headless); at != std::string::npos; at = agent.find(headless, at))
        agent.replace(at, headless.size(), "Chrome");
    return agent;
}

// The client hints that go with it (without them the override drops the brands).
json AgentMetadata(const std::string& agent) {
    std::string full = "0";
    const std::size_t at = agent.find("Chrome/");
    if (at != std::string::npos) {
        const std::size_t end = agent.find(' ', at);
        full = agent.substr(at + 7, end == std::string::npos ? std::string::npos : end - at - 7);
    }
    const std::string major = full.substr(0, full.find('.'));
    return {{"brands", json::array({{{"brand", "Chromium"}, {"version", major}},
                                    {{"brand", "Not-A.Brand"}, {"version", "24"}}})},
            {"fullVersionList", json::array({{{"brand", "Chromium"}, {"version", full}},
                                             {{"brand", "Not-A.Brand"}, {"version", "24.0.0.0"}}})},
            {"fullVersion", full},
            {"platform", "Linux"},
            {"platformVersion", ""},
            {"architecture", "x86"},
            {"model", ""},
            {"mobile", false}};
}

const char* MouseType(PageMouse action) {
    switch (action) {
    case PageMouse::Pressed:
        return "mousePressed";
    case PageMouse::Released:
        return "mouseReleased";
    case PageMouse::Moved:
        break;
    }
    return "mouseMoved";
}

// The text the player selected: in a field (never a password field) or in the page.
constexpr const char* kSelectedText =
    "(() => { const e = document.activeElement;"
    " if (e && (e.tagName === 'INPUT' || e.tagName === 'TEXTAREA') && typeof e.selectionStart === 'number')"
    " return e.type === 'password' ? '' : e.value.substring(e.selectionStart, e.selectionEnd);"
    " return String(window.getSelection() || ''); })()";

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
        launch.profileDir = profileDir;
        launch.width = std::max(1, static_cast<int>(std::lround(viewOptions.frame.w)));
        launch.height = std::max(1, static_cast<int>(std::lround(viewOptions.frame.h)));
        launch.scale = std::clamp(options.pixelScale ? options.pixelScale() : 1.0f, 1.0f, 4.0f);
        scale = launch.scale;
        int writeFd = -1, readFd = -1;
        if (process.Start(binary, ChromiumArguments(launch), writeFd, readFd, why)) {
            connection = std::make_unique<CdpConnection>(
                writeFd, readFd,
                [this](std::string_view method, std::string_view session, const json& params) {
                    OnEvent(method, session, params);
                });
            frames = std::make_unique<FrameDecoder>(scale);
            connection->SetFrameSink([this](std::string_view message) {
                if (!closeRaised)
                    frames->Push(message);
            });
            startDeadline = Now() + options.startSeconds;
            LogLine(LogLevel::Plain,
                    "web view: started " + binary + " (process " + std::to_string(process.Pid()) + ")");
            SendBrowser("Browser.getVersion", json::object(), [this](const CdpReply& reply) {
                if (reply.Ok())
                    userAgent = OrdinaryAgent(Text(*reply.result, "userAgent"));
            });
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
            Die("the browser started but did not open its page within " +
                std::to_string(static_cast<int>(options.startSeconds)) + " s");
            process.Kill();
        }
        TakeFrames();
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
        // Ended before its page was ours: the browser itself does not work here.
        if (!attached && process.Pid() > 0 && !process.Running()) {
            browserError += " before it opened a page; is Chromium installed and working? "
                            "(\"apt-get install chromium\")";
        }
        LogLine(LogLevel::Error, "web view: " + browserError);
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
    if (session.empty()) {
        OnBrowserEvent(method, params);
    } else if (session == sessionId) {
        CountPageEvent(Now());
        if (!closeRaised)
            OnPageEvent(method, params);
    }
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
    // The page has no way to send the game messages: nothing the game does needs one, and a
    // page calling one in a loop grows the browser without bound.
    const int width = std::max(1, static_cast<int>(std::lround(viewOptions.frame.w)));
    const int height = std::max(1, static_cast<int>(std::lround(viewOptions.frame.h)));
    std::vector<std::pair<std::string, json>> setUp = {
        {"Page.enable", json::object()},
        {"Network.enable", json::object()},
        {"Runtime.enable", json::object()},
        // Laid out at the frame's size; a scale above 1 (the browser was started with it) draws
        // it with more pixels.
        {"Emulation.setDeviceMetricsOverride",
         {{"width", width},
          {"height", height},
          {"deviceScaleFactor", scale > 1.01f ? 0 : 1},
          {"mobile", false},
          {"screenWidth", width},
          {"screenHeight", height}}},
    };
    if (!userAgent.empty())
        setUp.push_back({"Emulation.setUserAgentOverride",
                         {{"userAgent", userAgent}, {"userAgentMetadata", AgentMetadata(userAgent)}}});
    else
        LogLine(LogLevel::Warning,
                "web view: the browser did not tell its user agent; the page sees its own");
    enablesPending = static_cast<int>(setUp.size());
    for (auto& [method, params] : setUp)
        connection->Send(method, std::move(params), sessionId, Now() + options.commandSeconds, enabled);
    connection->Send("Page.startScreencast",
                     {{"format", "jpeg"},
                      {"quality", kFrameQuality},
                      {"maxWidth", static_cast<int>(std::lround(width * scale))},
                      {"maxHeight", static_cast<int>(std::lround(height * scale))},
                      {"everyNthFrame", 1}},
                     sessionId, Now() + options.commandSeconds);
    SendBrowser("Browser.setDownloadBehavior",
                {{"behavior", "allowAndName"}, {"downloadPath", downloadDir}, {"eventsEnabled", true}});
}

void BrowserSession::TakeFrames() {
    if (!frames)
        return;
    FrameDecoder::Taken taken = frames->Take();
    if (connection && !pipeGone && !sessionId.empty())
        for (int ack : taken.acks)
            connection->Send("Page.screencastFrameAck", {{"sessionId", ack}}, sessionId,
                             Now() + options.commandSeconds);
    for (const std::string& why : taken.errors)
        LogLine(LogLevel::Warning, "web view: a picture of the page was dropped: " + why);
    // The start page's blank pictures are not the checkout's: the place shows that it is opening
    // until the first page has drawn.
    if (taken.picture && alive && !url.empty())
        picture = std::move(taken.picture);
}

void BrowserSession::CountPageEvent(double now) {
    if (now - floodSecond >= 1.0) {
        floodSecond = now;
        floodEvents = 0;
        floodBytes = 0;
    }
    ++floodEvents;
    floodBytes += connection ? connection->LastMessageBytes() : 0;
    if ((floodEvents > kFloodEvents || floodBytes > kFloodBytes) && !closeRaised) {
        LogLine(LogLevel::Warning, "web view: the checkout page sent " + std::to_string(floodEvents) +
                                       " messages (" + std::to_string(floodBytes >> 10) +
                                       " KiB) in a second; closed");
        Die("the checkout page flooded the game with messages and was closed");
        process.Kill();
    }
}

void BrowserSession::SendInput(const std::string& method, json params) {
    if (!alive || !ready || !connection || pipeGone || closeRaised)
        return;
    connection->Send(method, std::move(params), sessionId, Now() + options.commandSeconds,
                     [this, method](const CdpReply& reply) {
                         if (reply.kind == CdpReply::Kind::TimedOut && alive)
                             Die("the checkout page did not answer " + method + " within " +
                                 std::to_string(static_cast<int>(options.commandSeconds)) + " s");
                     });
}

void BrowserSession::Mouse(PageMouse action, Vec2 at, int clickCount) {
    if (action == PageMouse::Pressed)
        mouseButtons = 1;
    json params = {{"type", MouseType(action)},
                   {"x", at.x},
                   {"y", at.y},
                   {"button", action == PageMouse::Moved && mouseButtons == 0 ? "none" : "left"},
                   {"buttons", mouseButtons}};
    if (action != PageMouse::Moved)
        params["clickCount"] = std::max(1, clickCount);
    if (action == PageMouse::Released)
        mouseButtons = 0;
    SendInput("Input.dispatchMouseEvent", std::move(params));
}

void BrowserSession::Wheel(Vec2 at, Vec2 delta) {
    SendInput("Input.dispatchMouseEvent",
              {{"type", "mouseWheel"}, {"x", at.x}, {"y", at.y}, {"deltaX", delta.x}, {"deltaY", delta.y}});
}

void BrowserSession::Touch(PageTouch action, Vec2 at) {
    const char* type = action == PageTouch::Start  ? "touchStart"
                       : action == PageTouch::Move ? "touchMove"
                                                   : "touchEnd";
    json points = json::array();
    if (action != PageTouch::End)
        points.push_back({{"x", at.x}, {"y", at.y}});
    SendInput("Input.dispatchTouchEvent", {{"type", type}, {"touchPoints", std::move(points)}});
}

void BrowserSession::Key(const PageKey& key) {
    json down = {{"type", key.text.empty() ? "rawKeyDown" : "keyDown"},
                 {"key", key.key},
                 {"code", key.code},
                 {"windowsVirtualKeyCode", key.keyCode},
                 {"modifiers", key.modifiers}};
    if (!key.text.empty()) {
        down["text"] = key.text;
        down["unmodifiedText"] = key.text;
    }
    if (!key.commands.empty())
        down["commands"] = key.commands;
    SendInput("Input.dispatchKeyEvent", std::move(down));
    SendInput("Input.dispatchKeyEvent", {{"type", "keyUp"},
                                         {"key", key.key},
                                         {"code", key.code},
                                         {"windowsVirtualKeyCode", key.keyCode},
                                         {"modifiers", key.modifiers}});
}

void BrowserSession::InsertText(const std::string& text) {
    if (!text.empty())
        SendInput("Input.insertText", {{"text", text}});
}

void BrowserSession::SelectedText(std::function<void(const std::string&)> done) {
    // Straight to the page, not through Script: the selection is the player's and is not logged.
    SendPage("Runtime.evaluate", {{"expression", kSelectedText}, {"returnByValue", true}},
             [done = std::move(done)](const CdpReply& reply) {
                 WebViewResult result = ScriptResult("selection", reply);
                 done(result.Ok() ? result.data : std::string());
             });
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

void BrowserSession::Show() {
    if (alive)
        visible = true;
}

void BrowserSession::Hide(double durationSeconds, std::function<void()> done) {
    visible = false;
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
