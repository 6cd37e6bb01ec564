#pragma once
// The web view on Debian's Chromium. Each view is a browser process of its own, driven over its
// DevTools pipe: in the window build an app-mode browser window placed over the game window, in
// headless runs and tests a headless browser. Each browser gets a fresh profile folder under
// <dataDir>/tmp, removed once the browser has ended; a browser whose view is destroyed is asked
// to close and killed 2 s later if it has not, and is always reaped (from Poll, or, at the
// latest, by the factory's destructor, which waits a bounded time).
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
    bool headless = true;
    std::string binary;         // the browser to run; "" finds Debian's Chromium
    std::string dataDir;        // profiles go to dataDir/tmp ("" : the system's temp folder)
    double commandSeconds = 10; // deadline of every command
    double startSeconds = 20;   // from spawn to a page attached
    // The game window's picture on the desktop (window build); views are placed over it, their
    // frame scaled from the game's screen size.
    std::function<bool(int& x, int& y, int& width, int& height)> gameWindow;
    float screenWidth = 540, screenHeight = 960;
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
