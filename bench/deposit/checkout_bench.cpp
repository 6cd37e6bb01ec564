// What an open checkout adds to a frame: the checkout screen's own work (the end check paced to
// once a second, page events) on the scripted web view, against the same frame with the
// checkout closed. Target: under 20 µs added per frame (the browser's own poll is measured with
// the Chromium web view).
#include <benchmark/benchmark.h>

#include <memory>

#include "deposit/deposit_info_ui.h"
#include "deposit/web_view_canvas.h"
#include "platform/engine.h"
#include "platform/headless/scripted_webview.h"
#include "platform/prefs.h"
#include "platform/services.h"

namespace {

struct Checkout {
    std::unique_ptr<platform::Prefs> prefs = platform::MakeMemoryPrefs();
    platform::ScriptedWebViewFactory views;
    platform::VirtualClock clock{1778414400.0};
    platform::Engine engine{clock};
    WebViewCanvas* screen = nullptr;

    explicit Checkout(bool open) {
        platform::GetServices().prefs = prefs.get();
        platform::GetServices().webViews = &views;
        engine.AddPoller(&views, [this] { views.Poll(); });
        platform::GameObject* canvas = engine.CreateObject("UI");
        canvas->pivot = {0, 0};
        canvas->Place(0, 0, 540, 960);
        BuildDepositInfoUI(*canvas);
        screen = BuildWebViewCanvas(*canvas, false)->GetComponent<WebViewCanvas>();
        if (open) {
            WebViewParams params;
            params.deposite_type = "paypal";
            params.order_id = "paypal_0000000000000001";
            params.url = "http://127.0.0.1:1/checkout/paypal_0000000000000001";
            params.sub_string = {"/checkout/paypal_0000000000000001/paid",
                                 "/checkout/paypal_0000000000000001/cancelled"};
            NetWork::Commodity pack;
            pack.id = 1;
            pack.amount = 4.99;
            screen->Show(pack, params);
            views.Last()->PlayFinished(params.url);
        }
        for (int i = 0; i < 120; ++i)
            engine.RunFrame(1.0 / 60);
    }
    ~Checkout() {
        platform::GetServices().webViews = nullptr;
        platform::GetServices().prefs = nullptr;
    }
};

void BM_FrameCheckoutClosed(benchmark::State& state) {
    Checkout c(false);
    for (auto _ : state)
        c.engine.RunFrame(1.0 / 60);
}
BENCHMARK(BM_FrameCheckoutClosed);

void BM_FrameCheckoutOpen(benchmark::State& state) {
    Checkout c(true);
    for (auto _ : state)
        c.engine.RunFrame(1.0 / 60);
    state.counters["still_open"] = c.screen->CheckedURL() ? 0 : 1;
}
BENCHMARK(BM_FrameCheckoutOpen);

} // namespace

BENCHMARK_MAIN();
