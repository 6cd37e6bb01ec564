#pragma once
// The deposit screens over a real headless Chromium against the real sandbox, for the checkout
// and card form suites: frames paced at 60 a second of real time (the browser lives in real time)
// until something holds or a deadline passes, and clicks in the page as a player's. Nothing here
// asserts a duration of real time. Without Chromium the suite fails, saying how to install it.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "deposit/deposit_fixture.h"
#include "platform/chromium/browser_process.h"
#include "platform/chromium/chromium_webviews.h"
#include "platform/temp_dir.h"

class BrowserDepositTest : public DepositTest {
protected:
    void SetUp() override {
        DepositTest::SetUp();
        std::string why;
        ASSERT_FALSE(platform::FindChromium("", why).empty())
            << "these tests drive a real Chromium; install it with: apt-get install chromium (" << why << ")";
        platform::ChromiumOptions options;
        options.dataDir = temp.Path("data");
        browser = std::make_unique<platform::ChromiumWebViewFactory>(options);
        platform::GetServices().webViews = browser.get();
        engine->AddPoller(browser.get(), [this] { browser->Poll(); });
    }
    void TearDown() override {
        if (engine)
            engine->RemoveHooks(browser.get());
        // The screens let go of their views before the browsers are reaped.
        engine.reset();
        browser.reset();
        DepositTest::TearDown();
    }

    // Frames paced at 60 a second of real time until done holds or the deadline passes.
    bool Paced(const std::function<bool()>& done, double realSeconds = 20) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            engine->RunFrame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return true;
    }
    platform::WebView* View() const { return checkout->webView(); }
    bool PageFinished(const std::string& url) const { return checkout->currPageFinishedUrl == url; }
    // Clicks the page's element with this id, as a player would.
    void Click(const std::string& id) {
        ASSERT_TRUE(View());
        bool answered = false;
        View()->EvaluateJavaScript("document.getElementById('" + id + "').click(); true",
                                   [&answered](const platform::WebViewResult&) { answered = true; });
        ASSERT_TRUE(Paced([&] { return answered; }));
    }
    // Runs until the checkout has been settled and nothing is out.
    void Settle() {
        ASSERT_TRUE(Paced([this] {
            return checkout->buyStatus == WebViewCanvas::BuyStatus::Settled && http->InFlight() == 0;
        }));
        ASSERT_TRUE(Settled());
    }

    TempDir temp;
    std::unique_ptr<platform::ChromiumWebViewFactory> browser;
};
