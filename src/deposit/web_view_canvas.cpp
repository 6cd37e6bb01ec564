/*
 * Runs the checkout page of one order and reports how it ended. Show stores the parameters, gets a
 * web view from AutoCreateWebView and loads the address; page events and the timer in Update feed
 * CheckChargeEnd, and ConfirmCommit hands the result to the purchase model. buyStatus keeps the
 * order of steps: Open while the page is up, Sent once the result has gone, then Answered or
 * Settled when OnPurchaseChanged hears back. Setup must run first, since it installs that listener
 * and the poller that frees dropped views.
 */
#include "deposit/web_view_canvas.h"

#include <exception>
#include <utility>

#include "foundation/debug_log.h"
#include "foundation/helper_funcs_scene.h"
#include "platform/browser.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "platform/web_page.h"
#include "platform/webview.h"
#include "purchase/purchases.h"
#include "shell/notification.h"
#include "shell/popup.h"

namespace {

const std::string kFailed = "<color=#00FFDFFF>Failed</color>";
constexpr const char* kName = "WebViewCanvas";

// What the checkout's place says while its page is open outside the game.
constexpr const char* kPayOutside = "The checkout is open outside the game.\nPay there, then come back here.";
constexpr const char* kChecking = "Checking your payment…";
constexpr const char* kNotYet =
    "Your payment is not confirmed yet.\nPay in the secure checkout, then come back here; or close this to "
    "cancel.";

void Warn(const std::string& text) {
    if (Notification* n = Notification::instance)
        n->Warning(text);
}

float Now() {
    return static_cast<float>(platform::ActiveClock().RealtimeSinceStartup());
}

} // namespace

// The query and fragment can carry details of the order, so logs get the part before the first ?
// or #: "pay/done?id=7" becomes "pay/done".
std::string WebViewCanvas::LoggableUrl(const std::string& url) {
    const std::size_t cut = url.find_first_of("?#");
    return cut == std::string::npos ? url : url.substr(0, cut);
}

std::string WebViewCanvas::GetURLKeywords(const std::string& url) {
    // Only the address is lowered, so an entry of URLKeywords with a capital in it would not
    // match. The result follows the order of the list, not of the address.
    std::string lower = url;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    std::string out;
    for (const std::string& key : URLKeywords) {
        if (lower.find(key) == std::string::npos)
            continue;
        if (!out.empty())
            out += ",";
        out += key;
    }
    return out;
}

void WebViewCanvas::Setup() {
    gameObject().SetActive(false);
    intervalTime = IntervalTime(1.0);
    loadUrlTimes.clear();
    // The player's build behaves as the phone build: the developer toolbar stays hidden.
    if (!developerPanel)
        SetDevp();
    // A view that closed while its own event ran is freed here, a frame later, whether or not the
    // screen is still showing.
    engine().AddPoller(this, [this] { retired.clear(); });
    if (Purchases* purchases = Purchases::Instance) {
        platform::Ref<WebViewCanvas> self(this);
        purchases->onChanged.Subscribe(this, [self](const Purchase& p) {
            if (WebViewCanvas* me = self.get())
                me->OnPurchaseChanged(p);
        });
    }
}

void WebViewCanvas::OnPurchaseChanged(const Purchase& purchase) {
    if (!hasParams || purchase.Key() != webViewParams.purchase)
        return;
    if (buyStatus == BuyStatus::Open) {
        // The order is still open, so the page stays. The note changes only if OnPlayerBack has
        // set checking, and exchange clears the flag so that a later report with no look behind it
        // leaves the note alone.
        if (purchase.state == PurchaseState::AwaitingReturn) {
            // A look the player is waiting for found no final word.
            if (std::exchange(checking, false))
                SetPageNote(kNotYet);
            return;
        }
        if (purchase.state != PurchaseState::Crediting && !IsEnded(purchase.state))
            return;
        // A look found how the page outside the game ended before the game saw its end: the
        // checkout is over.
        DebugLog::Log(DebugLog::Deposit + "WebViewCanvas: order " + webViewParams.purchase + " is " +
                      StateName(purchase.state) + " while its page is open; the checkout closes" +
                      DebugLog::End);
        RecomputeLoadTotals();
        gameObject().SetActive(false);
    }
    // A report of Settling with tries and failedCalls both 0 returns here and leaves the hidden
    // page alive. A sum of 1 or more means that a call has come back, and the view is dropped.
    if (IsEnded(purchase.state))
        buyStatus = BuyStatus::Settled;
    else if (purchase.state == PurchaseState::Crediting || purchase.tries + purchase.failedCalls > 0)
        buyStatus = BuyStatus::Answered;
    else
        return;
    // The back end has answered: the hidden page has done its work.
    if (view) {
        view->Stop();
        view->CleanCache();
        ForgetWebView(true);
    }
}

void WebViewCanvas::OnDestroy() {
    engine().RemoveHooks(this);
    if (Purchases* purchases = Purchases::Instance)
        purchases->onChanged.UnsubscribeAll(this);
    // No later frame will free these for a destroyed canvas. WebPage holds a plain pointer to the
    // current view, so it has to lose it before view.reset().
    retired.clear();
    if (platform::GameObject* place = webViewObject.get())
        if (auto* page = place->GetComponent<platform::WebPage>())
            page->view = nullptr;
    view.reset();
    InstanceMonoBase<WebViewCanvas>::OnDestroy();
}

// Flips the toolbar rather than setting it. The input field's state decides, and the buttons and
// the scroll view follow it. The call in Setup therefore hides the toolbar provided the field
// starts out active.
void WebViewCanvas::SetDevp() {
    if (!inputField)
        return;
    platform::GameObject& input = inputField->gameObject();
    const bool show = !input.ActiveSelf();
    input.SetActive(show);
    for (platform::Button* b : {goBtn, backBtn})
        if (b)
            b->gameObject().SetActive(show);
    if (descScrollView)
        descScrollView->SetActive(show);
}

void WebViewCanvas::Show(const NetWork::Commodity& pack, const WebViewParams& params) {
    // Opens the gate that ConfirmCommit checks; a canvas used before still holds the status of its
    // last order. Status, parameters and hasParams are set before AwaitPage, so a change reported
    // during that call finds this order in place.
    buyStatus = BuyStatus::Open;
    commodity = pack;
    currPageStartedUrl.clear();
    currPageFinishedUrl.clear();
    loadUrlTimes.clear();
    webViewParams = params;
    hasParams = true;
    webViewParams.DeBase64JS();
    // Over the screen that opened it (the deposit screen or the card form).
    Popup::BringToFront(&gameObject());
    gameObject().SetActive(true);
    if (editorUrlParams)
        editorUrlParams->SetText("");

    checking = false;
    // The order is in the ledger since it was made; from now on its page is up.
    Purchases* purchases = Purchases::Instance;
    if (purchases)
        purchases->AwaitPage(webViewParams.purchase);

    // With the developer panel the page opens through OpenUrl and no view is made, so no page
    // event can end the checkout; OnCommit does it by hand.
    if (developerPanel) {
        platform::OpenUrl(webViewParams.url);
        if (editor)
            editor->SetActive(true);
        if (mobilePlatform)
            mobilePlatform->SetActive(false);
        if (editorOrderId)
            editorOrderId->SetText(webViewParams.order_id);
        if (editorEndUrl)
            editorEndUrl->SetText("");
        if (editorJs) {
            // The panel names the scripts, never their text: it may carry card data.
            std::string summary;
            for (const NetWork::JavaScript& js : webViewParams.javascripts)
                summary += "sub_string=" + js.sub_string + " script=" + std::to_string(js.script.size()) +
                           " characters\n";
            editorJs->SetText(summary);
        }
        return;
    }

    DebugLog::Log(DebugLog::Deposit + "WebViewCanvas.Show " + LoggableUrl(webViewParams.url) +
                  " keywords=" + GetURLKeywords(webViewParams.url) + DebugLog::End);
    webViewParams.PrintSubStrings();
    if (editor)
        editor->SetActive(false);
    if (mobilePlatform)
        mobilePlatform->SetActive(true);
    AutoCreateWebView();
    if (!view) {
        OnBrowserFailed("no web view is available on this platform");
        return;
    }
    // A browser can fail while starting, so this is tested before Load. OnBrowserFailed closes
    // with pay_status 0, which still sends the order to be settled.
    if (!view->Alive() || !view->BrowserError().empty()) {
        OnBrowserFailed(view->BrowserError().empty() ? "the web view closed at once" : view->BrowserError());
        return;
    }
    view->Load(webViewParams.url);
    if (!view->FollowsPage()) {
        // How the page ends may never reach the game: the order is asked for while it is open.
        SetPageNote(kPayOutside);
        if (purchases)
            purchases->AwaitReturn(webViewParams.purchase);
    }
}

void WebViewCanvas::SetPageNote(const std::string& text) {
    if (platform::GameObject* place = webViewObject.get())
        if (platform::GameObject* label = place->Find("Text"))
            if (auto* t = label->GetComponent<platform::Text>())
                t->SetText(text);
}

void WebViewCanvas::AutoCreateWebView() {
    // A dead view is dropped together with its place, so the code below builds both anew. A live
    // one is kept and just gets its handlers again.
    if (view && !view->Alive())
        ForgetWebView(true);
    if (!view) {
        platform::WebViewFactory* factory = platform::GetServices().webViews;
        if (!factory)
            return;
        if (webViewTemp && !webViewObject) {
            platform::GameObject* copy = engine().Instantiate(WebViewTemplatePrefab(), webViewTemp->Parent());
            copy->name = "WebView";
            copy->SetActive(true);
            webViewObject = copy;
        }
        platform::WebViewOptions options;
        if (webRect)
            options.frame = webRect->WorldRect();
        view = factory->Create(options);
        if (!view)
            return;
        // The page is drawn in the view's place, and the pointer there reaches it.
        if (platform::GameObject* place = webViewObject.get()) {
            auto* page = place->GetComponent<platform::WebPage>();
            if (!page)
                page = place->AddComponent<platform::WebPage>();
            page->view = view.get();
        }
        view->Show();
    }
    DebugLog::Log("AutoCreateWebView success");
    // A view that is used again still has the handlers of the last Show, and without this they
    // would run twice for an event. They can capture plain this because the canvas owns the view
    // and ForgetWebView unsubscribes them before letting it go.
    ForgetHandlers();
    view->onPageStarted.Subscribe(this, [this](const std::string& url) { OnPageStarted(url); });
    view->onPageFinished.Subscribe(this,
                                   [this](int code, const std::string& url) { OnPageFinished(code, url); });
    view->onShouldClose.Subscribe(this, [this] { OnShouldClose(); });
    view->onPlayerBack.Subscribe(this, [this] { OnPlayerBack(); });
    // Page errors, progress, messages and downloads are of no interest to the checkout.
    view->SetShowSpinnerWhileLoading(true);
    view->SetBackgroundColor({1, 1, 1, 1});
}

void WebViewCanvas::OnBrowserFailed(const std::string& why) {
    DebugLog::LogError(DebugLog::DepositError + "WebViewCanvas: the checkout browser could not start: " +
                       why + " (install the chromium package)" + DebugLog::End);
    Warn(kFailed);
    // The order is still settled, so a payment made elsewhere is not lost.
    OnClose(true);
}

void WebViewCanvas::Describe(const std::string& line) {
    if (descText)
        descText->SetText(line);
    DebugLog::Log(line);
}

void WebViewCanvas::OnPageStarted(const std::string& url) {
    one_start_time = Now();
    currPageStartedUrl = url;
    StartUrlTime(url);
    Describe("OnPageStarted: " + LoggableUrl(url));
    // A new address is looked at at once, so a paid page is settled without waiting for the
    // once-a-second check, which stays for addresses that change inside a page.
    CheckChargeEnd(url);
}

void WebViewCanvas::OnPageFinished(int statusCode, const std::string& url) {
    currPageFinishedUrl = url;
    EndUrlTime(url);
    Describe("OnPageFinished: " + std::to_string(statusCode) + " " + LoggableUrl(url));
    if (!hasParams)
        return;
    const std::string script = webViewParams.CheckEvaluateJavaScript(url);
    if (!script.empty())
        InjectScript(script);
}

void WebViewCanvas::OnShouldClose() {
    if (view && !view->BrowserError().empty())
        DebugLog::LogError(DebugLog::DepositError + "WebViewCanvas: the checkout browser went away: " +
                           view->BrowserError() + DebugLog::End);
    // False drops the view but keeps its WebView object for the next Show. The event comes from
    // the view itself, which is why ForgetWebView parks it in retired instead of freeing it.
    OnClose(false);
}

void WebViewCanvas::OnPlayerBack() {
    if (!hasParams || buyStatus != BuyStatus::Open)
        return;
    // The player may have paid outside the game: the order is asked for now, in sight.
    Describe("OnPlayerBack: " + webViewParams.purchase);
    // Set before Look, so that a report arriving during the call already finds it.
    // OnPurchaseChanged then replaces the note if the order is still open.
    checking = true;
    SetPageNote(kChecking);
    if (Purchases* purchases = Purchases::Instance)
        purchases->Look(webViewParams.purchase, kName);
}

// Works in steps, each started by the result of the one before: add the script, ask the page to
// run its function all after 1000 ms and, if that request fails, call all() directly. The page
// must therefore have a function all once the script is added.
void WebViewCanvas::InjectScript(const std::string& script) {
    if (!view)
        return;
    // Never the text itself: the card page's script carries what it fills in.
    DebugLog::Log(DebugLog::Deposit + "WebViewCanvas AddJavaScript: a script of " +
                  std::to_string(script.size()) + " characters" + DebugLog::End);
    platform::Ref<WebViewCanvas> self(this);
    auto logResult = [](const char* what, const platform::WebViewResult& r) {
        if (r.Ok())
            DebugLog::Log(std::string(what) + " success id=" + r.identifier);
        else
            DebugLog::LogError(std::string(what) + " failed id=" + r.identifier + " data=" + r.data);
    };
    view->AddJavaScript(script, [self, logResult](const platform::WebViewResult& added) {
        // Results can come back after the canvas is gone or its view dropped, so both are tested
        // again in each callback that goes on to use them.
        WebViewCanvas* me = self.get();
        logResult("AddJavaScript", added);
        if (!me || !added.Ok() || !me->view)
            return;
        DebugLog::Log("EvaluateJavaScript start id=" + added.identifier);
        me->view->EvaluateJavaScript(
            "setTimeout(all,1000);", [self, logResult](const platform::WebViewResult& r) {
                logResult("EvaluateJavaScript", r);
                WebViewCanvas* again = self.get();
                if (r.Ok() || !again || !again->view)
                    return;
                again->view->EvaluateJavaScript("all();", [logResult](const platform::WebViewResult& now) {
                    logResult("EvaluateJavaScript all()", now);
                });
            });
    });
}

void WebViewCanvas::Update(float) {
    if (!intervalTime.IsNextTime())
        return;
    if (view && view->Alive())
        CheckChargeEnd(view->Url());
}

void WebViewCanvas::CheckChargeEnd(const std::string& url) {
    // OnPageStarted and Update can both see the same end address; the first moves buyStatus on to
    // Sent and the second stops here.
    if (buyStatus != BuyStatus::Open || !hasParams)
        return;
    if (!webViewParams.CheckChargeEnd(url))
        return;
    ConfirmCommit(webViewParams.order_no, 1, url, "");
}

// The way out shared by a finished, closed or failed page. pay_status is 1 when an end address was
// seen or OnCommit was used, and 0 when the page was closed or could not start. order_no goes only
// into the log; webViewParams.purchase names the order to settle.
void WebViewCanvas::ConfirmCommit(const std::string& order_no, int pay_status, const std::string& end_url,
                                  const std::string& url_params) {
    if (!hasParams || buyStatus != BuyStatus::Open)
        return;
    RecomputeLoadTotals();
    // Changed before Settle, so that a report made during that call is not taken for one about an
    // open page, and a second way out finds the gate shut.
    buyStatus = BuyStatus::Sent;
    DebugLog::Log(DebugLog::Deposit + "WebViewCanvas settles order " + webViewParams.purchase +
                  (order_no.empty() ? "" : " (" + order_no + ")") + " pay_status=" +
                  std::to_string(pay_status) + " end=" + LoggableUrl(end_url) + DebugLog::End);
    // Settled where it was made, whichever path the PayPal setting picks for new orders.
    SettlementCall call;
    call.payStatus = pay_status;
    call.endUrl = end_url;
    call.urlParams = url_params;
    call.waitName = kName;
    if (Purchases* purchases = Purchases::Instance)
        purchases->Settle(webViewParams.purchase, call);
    else
        DebugLog::LogError(DebugLog::DepositError + "WebViewCanvas: no purchase model; order " +
                           webViewParams.purchase + " stays in the ledger for the next start" +
                           DebugLog::End);
    // The view is hidden, not dropped: it goes when OnPurchaseChanged hears the first answer, or
    // when OnClose goes on to clean up. It is tested after Settle because an answer during that
    // call would already have dropped it.
    if (view)
        view->Hide(false, 0.4);
    gameObject().SetActive(false);
}

void WebViewCanvas::RecomputeLoadTotals() {
    allUrlLoadTime = 0;
    allUrlLoadCount = 0;
    for (const LoadUrlTime& t : loadUrlTimes) {
        // end is a duration, and 0 marks a page that has not finished. Entries of 2.0, 1.5 and 0
        // give a time of 3.5 and a count of 2.
        if (t.end > 0) {
            allUrlLoadTime += t.end;
            ++allUrlLoadCount;
        }
    }
}

void WebViewCanvas::OnClose(bool _dis) {
    // Comes first, while the view can still tell its address. If the order was already sent, this
    // does nothing and the rest is only cleaning up.
    ConfirmCommit(webViewParams.order_no, 0, view ? view->Url() : std::string(), "");
    if (view) {
        view->Stop();
        view->CleanCache();
        ForgetWebView(_dis);
    }
    gameObject().SetActive(false);
}

void WebViewCanvas::ForgetHandlers() {
    if (!view)
        return;
    view->onPageStarted.UnsubscribeAll(this);
    view->onPageFinished.UnsubscribeAll(this);
    view->onShouldClose.UnsubscribeAll(this);
    view->onPlayerBack.UnsubscribeAll(this);
}

void WebViewCanvas::ForgetWebView(bool destroy) {
    if (!view)
        return;
    ForgetHandlers();
    if (platform::GameObject* place = webViewObject.get())
        if (auto* page = place->GetComponent<platform::WebPage>())
            page->view = nullptr;
    if (destroy) {
        if (platform::GameObject* o = webViewObject.get()) {
            o->SetActive(false);
            engine().Destroy(o);
        }
        webViewObject = {};
    }
    // Freed on a later frame: this may run inside one of the view's own events.
    retired.push_back(std::move(view));
}

void WebViewCanvas::OnGo() {
    if (view && inputField && !inputField->text.empty())
        view->Load(inputField->text);
}

void WebViewCanvas::OnBack() {
    if (view)
        view->GoBack();
}

void WebViewCanvas::OnCommit() {
    // Must come before OnClose, which would otherwise send the order with pay_status 0. Once this
    // has sent it with 1, OnClose just drops the view.
    ConfirmCommit(webViewParams.order_no, 1, editorEndUrl ? editorEndUrl->text : std::string(),
                  editorUrlParams ? editorUrlParams->text : std::string());
    OnClose(true);
}

void WebViewCanvas::StartUrlTime(const std::string& url) {
    for (LoadUrlTime& t : loadUrlTimes) {
        if (t.url == url) {
            t.start = Now();
            return;
        }
    }
    loadUrlTimes.push_back({url, Now(), 0});
}

void WebViewCanvas::EndUrlTime(const std::string& url) {
    const float now = Now();
    // A page started at 12.0 and finished at 14.5 stores 2.5. An address that has no entry from
    // StartUrlTime is ignored.
    for (LoadUrlTime& t : loadUrlTimes)
        if (t.url == url)
            t.end = now - t.start;
}
