#pragma once
// The web view on Debian's Chromium. Each view is a headless browser process of its own, driven
// over its DevTools pipe; the page is laid out at the size of the view's frame, its pictures come
// over the pipe as a screencast (decoded on a thread of their own) and the game draws them in the
// frame, sending the player's input there to the page. There is no browser window. Each browser gets a fresh
// profile folder under <dataDir>/tmp, removed once the browser has ended; a browser whose view is destroyed
// is asked to close and killed 2 s later if it has not, and is always reaped (from Poll, or, at the latest,
// by the factory's destructor, which waits a bounded time).
//
// Script answers: resultCode "0" success, "-1" the view or its browser is gone, "-2" the script
// threw (data: its message), "-3" the browser refused the command, "-4" no answer before the
// command's deadline.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/webview.h"

namespace platform {

class BrowserSession;

struct ChromiumOptions {
    std::string binary;         // the browser to run; "" finds Debian's Chromium
    std::string dataDir;        // profiles go to dataDir/tmp ("" : the system's temp folder)
    double commandSeconds = 10; // deadline of every command
    double startSeconds = 20;   // from spawn to a page attached
    // Screen pixels per game pixel (the window's scale); the page draws that much sharper. Asked
    // when a view starts; default 1.
    std::function<float()> pixelScale;
    // Seconds on a monotonic clock for deadlines and the close grace; default: the steady clock.
    std::function<double()> now;
};

class ChromiumWebViewFactory final : public WebViewFactory {
public:
    explicit ChromiumWebViewFactory(ChromiumOptions options = {});
    ~ChromiumWebViewFactory() override;
    ChromiumWebViewFactory(const ChromiumWebViewFactory&) = delete;
    ChromiumWebViewFactory& operator=(const ChromiumWebViewFactory&) = delete;

    std::unique_ptr<WebView> Create(const WebViewOptions& options) override;
    void Poll() override;
    std::vector<WebView*> LiveViews() const override;

    // Browsers still running or not yet reaped, with their process ids (0 when never started).
    std::vector<pid_t> BrowserPids() const;
    std::size_t Browsers() const { return sessions.size(); }

private:
    ChromiumOptions options;
    std::vector<std::shared_ptr<BrowserSession>> sessions;
};

} // namespace platform
