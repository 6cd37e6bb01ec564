#pragma once
// The checkout screen. It shows an order's payment page in the embedded web view, watches the
// addresses the page moves through, and when the current address carries one of the order's end
// markers it hands the order to the purchase model, which settles it at the back end that made
// it; card checkouts get their page scripts injected into matching pages.
//
// A checkout hands its order over exactly once (buyStatus): by the end check, the developer
// panel's Commit, or closing it in any way (the close button, the player closing the browser's
// window, the browser dying or failing to start); closed before its end, the order is settled
// with pay status 0, so a payment made just before is never lost.
//
// A view that cannot follow its page everywhere (another site's page in a window of its own)
// may never show the end markers: its order then awaits the player's return, and the purchase
// model looks at it on a timer and each time the player comes back to the game. A look that
// finds it paid, cancelled or failed ends the checkout as its end would have.
//
// With the developer switch on, the address goes to the system browser and the developer panel
// with its Commit button takes the web view's place.
#include <memory>
#include <string>
#include <vector>

#include "deposit/load_url_time.h"
#include "deposit/webview_params.h"
#include "foundation/instance_mono_base.h"
#include "foundation/interval_time.h"
#include "net/commodity.h"
#include "platform/game_object.h"
#include "platform/webview.h"

namespace platform {
class Button;
class InputField;
class Text;
} // namespace platform
struct Purchase;

class WebViewCanvas : public InstanceMonoBase<WebViewCanvas> {
public:
    static inline const std::vector<std::string> URLKeywords = {"paypal", "3ds", "arcot", "reddot",
                                                                "glocash"};
    // The developer switch (setting checkoutDeveloperPanel).
    static inline bool developerPanel = false;

    // Scene parts (see BuildWebViewCanvas).
    platform::GameObject* mobilePlatform = nullptr;
    platform::GameObject* webRect = nullptr;
    platform::GameObject* devpWebRect = nullptr;
    platform::GameObject* webViewTemp = nullptr;
    platform::ObjectRef webViewObject; // the copy of the template while a web view lives
    platform::InputField* inputField = nullptr;
    platform::Text* descText = nullptr;
    platform::GameObject* descScrollView = nullptr;
    platform::Button* goBtn = nullptr;
    platform::Button* backBtn = nullptr;
    platform::Button* closeBtn = nullptr;
    platform::GameObject* editor = nullptr;
    platform::InputField* editorOrderId = nullptr;
    platform::InputField* editorEndUrl = nullptr;
    platform::InputField* editorUrlParams = nullptr;
    platform::InputField* editorJs = nullptr;

    IntervalTime intervalTime{1.0};
    std::string currPageStartedUrl;
    std::string currPageFinishedUrl;
    std::vector<LoadUrlTime> loadUrlTimes;
    float allUrlLoadTime = 0;
    int allUrlLoadCount = 0;
    float one_start_time = 0;
    enum class BuyStatus {
        Open,     // the page is up; nothing handed over yet
        Sent,     // the order is with the purchase model; page and screen hidden
        Answered, // the back end answered without ending it (it is paid and being credited, or asked again)
        Settled,  // credited, failed, cancelled or given up
    };
    BuyStatus buyStatus = BuyStatus::Open;
    bool CheckedURL() const { return buyStatus != BuyStatus::Open; }

    NetWork::Commodity commodity;
    WebViewParams webViewParams;
    bool hasParams = false;

    void Show(const NetWork::Commodity& commodity, const WebViewParams& params);
    // The live web view, or null.
    platform::WebView* webView() const { return view.get(); }

    void CheckChargeEnd(const std::string& url);
    // Hands the checkout's order to the purchase model to settle where it was made, once.
    void ConfirmCommit(const std::string& order_no, int pay_status, const std::string& end_url,
                       const std::string& url_params);
    void OnClose(bool _dis);
    void OnGo();
    void OnBack();
    void OnCommit();
    void SetDevp();
    void StartUrlTime(const std::string& url);
    void EndUrlTime(const std::string& url);
    static std::string GetURLKeywords(const std::string& url);
    // The address as it may be logged or shown: without its query and fragment, which can carry
    // keys, signatures or card data.
    static std::string LoggableUrl(const std::string& url);

    void Update(float dt) override;
    void OnDestroy() override;

    // The once-only set-up, after the scene parts are known: hides the screen and, in the
    // player's build, the developer toolbar.
    void Setup();

private:
    void AutoCreateWebView();
    void OnPageStarted(const std::string& url);
    void OnPageFinished(int statusCode, const std::string& url);
    void OnShouldClose();
    void OnPlayerBack();
    // The text in the page's place (seen while the page shows outside the game).
    void SetPageNote(const std::string& text);
    void InjectScript(const std::string& script);
    void OnBrowserFailed(const std::string& why);
    void ForgetWebView(bool destroy);
    void ForgetHandlers();
    void RecomputeLoadTotals();
    void Describe(const std::string& line);
    void OnPurchaseChanged(const Purchase& purchase);

    std::unique_ptr<platform::WebView> view;
    bool checking = false; // the player is back and the order is being looked at
    // Views closed while one of their own events ran; freed on a later frame.
    std::vector<std::unique_ptr<platform::WebView>> retired;
};

// Builds the hidden checkout screen under the canvas, with a WebViewCanvas on "WebViewCanvas":
//   WebViewCanvas/MobilePlatform                                the web view's container
//   WebViewCanvas/MobilePlatform/WebRect, …/DevpWebRect         the web view's frames
//   WebViewCanvas/MobilePlatform/WebViewTemp                    the hidden template of the view
//   WebViewCanvas/MobilePlatform/WebView                        the view's place while one lives
//   WebViewCanvas/MobilePlatform/Toolbar/Title                  "Secure checkout"
//   WebViewCanvas/MobilePlatform/Toolbar/InputField             an address (developer toolbar)
//   WebViewCanvas/MobilePlatform/Toolbar/DescScrollView/Viewport/Content  the last page event
//   WebViewCanvas/MobilePlatform/Toolbar/Go, …/Back             load the address, go back
//   WebViewCanvas/MobilePlatform/Toolbar/Close                  closes the checkout
//   WebViewCanvas/Editor                                        the developer panel
//   WebViewCanvas/Editor/order_id, …/end_url, …/url_params, …/js  its inputs
//   WebViewCanvas/Editor/Copy, …/Commit, …/Close                its buttons
platform::GameObject* BuildWebViewCanvas(platform::GameObject& canvas, bool developerPanel);
// The place of a live web view on the screen: a white page under the toolbar.
const platform::Prefab& WebViewTemplatePrefab();
