#pragma once
// The deposit screen and the checkout on the real game-server and payment-centre clients against
// a real kt-sandbox on loopback, with the scripted web view in place of the browser (the page's
// events are played by the test), and the real purchase model between them. Charge successes and
// failures are counted by listeners of the test's own; the diamonds are the save record's.
#include <algorithm>
#include <string>
#include <vector>

#include "deposit/deposit_info_ui.h"
#include "deposit/pay_center_call.h"
#include "deposit/purchase_notices.h"
#include "deposit/web_view_canvas.h"
#include "foundation/crypto/base64.h"
#include "net/charge_responses.h"
#include "net/client_fixture.h"
#include "paycenter/pay_center_responses.h"
#include "platform/browser.h"
#include "platform/headless/scripted_webview.h"
#include "platform/input.h"
#include "purchase/purchases.h"
#include "shell/notification.h"
#include "state/database_store.h"

class DepositTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        PayCenterCall::timezone.clear();
        BuildNotificationUI(*canvas);
        purchases = BuildPurchases(engine->SceneRoot())->GetComponent<Purchases>();
        BuildPurchaseNotices(engine->SceneRoot(), *canvas);
        deposit = BuildDepositInfoUI(*canvas)->GetComponent<DepositInfoUI>();
        checkout = BuildWebViewCanvas(*canvas, false)->GetComponent<WebViewCanvas>();
        platform::GetServices().webViews = &views;
        engine->AddPoller(&views, [this] { views.Poll(); });
        // The servers' clock goes with the test's time (the device's clock may be set off).
        engine->AddPoller(sandbox.get(), [this] {
            sandbox->Context().clock.Set(kClientStart + clock->RealtimeSinceStartup(), true);
        });
        functions->chargeSuccessCallBackParams1.Subscribe(
            this, [this](const NetWork::Commodity& c) { credited.push_back(c); });
        functions->chargeFailCallBackParams1.Subscribe(
            this, [this](const NetWork::Commodity& c) { failed.push_back(c); });
        data->database.userId = 1042;
        pack.id = 2;
        pack.amount = 4.99;
        pack.posision = 1;
        pack.extra_items = {{"2", 120}};
    }
    void TearDown() override {
        platform::GetServices().webViews = nullptr;
        ClientTest::TearDown();
    }
    bool Tap(const std::string& path) {
        std::string error;
        const bool ok = platform::TapButtonAtPath(*engine, path, &error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    std::string Label(const std::string& path) const {
        platform::GameObject* o = engine->Find(path);
        platform::Text* t = o ? o->GetComponent<platform::Text>() : nullptr;
        return t ? t->text : "<no label at " + path + ">";
    }
    bool Shown(const std::string& path) const {
        platform::GameObject* o = engine->Find(path);
        return o && o->ActiveInHierarchy();
    }
    // The warning box's text while it shows, "" otherwise.
    std::string Notice() const {
        Notification* n = Notification::instance;
        return n && n->warningPopup && n->warningPopup->ActiveSelf() && n->warning ? n->warning->text : "";
    }

    // Opens the deposit screen and pays with PayPal; true once a checkout page was asked for.
    bool OpenCheckout(bool payCenter) {
        functions->isPayCenter = payCenter;
        deposit->Show(pack);
        if (!Tap("UI/DepositInfoUI/Channels/OnPaypal"))
            return false;
        return RunUntil([this] { return Page() != nullptr && !Page()->loaded.empty(); }) && RunUntilIdle();
    }
    // As OpenCheckout, when no web view will be made: until the checkout has an order (and, when
    // settled, until its commit or query has been answered).
    bool OpenCheckoutWithoutBrowser(bool payCenter, bool settled = true) {
        functions->isPayCenter = payCenter;
        deposit->Show(pack);
        if (!Tap("UI/DepositInfoUI/Channels/OnPaypal"))
            return false;
        if (!RunUntil(
                [this, settled] { return checkout->hasParams && (!settled || checkout->CheckedURL()); }))
            return false;
        return settled ? Settled() : RunUntilIdle();
    }
    platform::ScriptedWebView* Page() const { return views.Last(); }
    // The sandbox's name of the open checkout's order (the last part of its page address).
    std::string OrderKey() const {
        const std::string& url = checkout->webViewParams.url;
        return url.substr(url.rfind('/') + 1);
    }
    std::optional<Order> SandboxOrder() { return sandbox->Context().orders.Find(OrderKey()); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->RunFrame(1.0 / 60);
    }
    void PayOnThePage() {
        ASSERT_TRUE(sandbox->Context().orders.ForceState(OrderKey(), OrderState::PaySuccess,
                                                         static_cast<std::int64_t>(kClientStart)));
    }
    // The page moves on to the end address (paid or cancelled) and the end check sees it.
    void EndPage(const std::string& last = "/paid") {
        Page()->PlayStarted(checkout->webViewParams.url + last);
        Page()->PlayFinished(checkout->webViewParams.url + last);
        Seconds(1.2);
        Settled();
    }
    // Lines the checkout logged when it handed its order over to be settled.
    int Settlements() {
        int n = 0;
        for (const auto& [level, line] : Logged())
            if (line.find("WebViewCanvas settles order") != std::string::npos)
                ++n;
        return n;
    }
    // Until no purchase is being settled or credited any more (retries included) and nothing is
    // on the wire.
    // Retries wait seconds to minutes, so frames of a quarter second pass the time between them.
    bool Settled(double maxVirtualSeconds = 600) {
        auto done = [this] {
            for (const Purchase& p : purchases->All())
                if (p.state == PurchaseState::Settling || p.state == PurchaseState::Crediting)
                    return false;
            return http->InFlight() == 0 && manager->uniqueAPIs.empty() && payCenter->uniqueAPIs.empty();
        };
        const auto start = std::chrono::steady_clock::now();
        const double until = clock->RealtimeSinceStartup() + maxVirtualSeconds;
        auto unsettled = [this] {
            for (const Purchase& p : purchases->All())
                ADD_FAILURE() << p.Key() << " is " << StateName(p.state) << " after " << p.tries
                              << " answers and " << p.failedCalls << " failed calls (" << p.reason << ")";
            return false;
        };
        while (!done()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30))
                return unsettled();
            // The save writer's thread, like the wire, takes real time: no game time passes for it.
            bool writing = false;
            for (const Purchase& p : purchases->All())
                writing = writing || p.state == PurchaseState::Crediting;
            const bool onTheWire = http->InFlight() > 0 || writing;
            if (!onTheWire && clock->RealtimeSinceStartup() >= until)
                return unsettled();
            // A write that failed is handed over again after a pause of game time.
            engine->RunFrame(http->InFlight() > 0 ? 0.0 : writing ? 1.0 / 60 : 0.25);
            if (onTheWire)
                std::this_thread::yield();
        }
        return true;
    }
    // A card order the payment centre made and that was paid, put straight into the sandbox.
    bool PaidCardOrderAtTheCentre(const std::string& key, const std::string& appOrderId) {
        Order made;
        made.key = key;
        made.server = "paycenter";
        made.appOrderId = appOrderId;
        made.channel = "credit_card";
        made.amount = 4.99;
        made.userId = 1042;
        made.state = OrderState::PaySuccess;
        made.createdAt = static_cast<std::int64_t>(kClientStart);
        return sandbox->Context().orders.Insert(made);
    }
    // The purchase of the open checkout.
    const Purchase* Bought() const { return purchases->Find(checkout->webViewParams.purchase); }
    // The ledger as the store holds it now.
    PurchaseLedger Stored() {
        data->WaitForSavesWritten();
        return PurchaseLedger::Load(*prefs);
    }
    int StoredDiamonds() {
        data->WaitForSavesWritten();
        const std::optional<std::string> save = prefs->GetString(config.general.dataName);
        if (!save)
            return -1;
        const std::optional<Database> read = ReadSaveText(*save);
        return read ? read->diamond : -1;
    }

    platform::ScriptedWebViewFactory views;
    Purchases* purchases = nullptr;
    DepositInfoUI* deposit = nullptr;
    WebViewCanvas* checkout = nullptr;
    NetWork::Commodity pack;
    std::vector<NetWork::Commodity> credited;
    std::vector<NetWork::Commodity> failed;
};
