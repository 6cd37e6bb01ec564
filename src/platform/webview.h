#pragma once
// The embedded web view the checkout runs in. A view is made by the run's WebViewFactory inside a
// screen rectangle, loads addresses and tells what its page does through the events below. Every
// event and every script answer is delivered on the game thread from the factory's Poll(), which
// the engine calls once per frame; no call here waits for the browser.
//
// The real factory drives a browser over its debugging pipe (src/platform/chromium); the scripted
// one (src/platform/headless) lets unit tests play page events by hand.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/math.h"
#include "platform/sprite_canvas.h"

namespace platform {

// The answer to AddJavaScript and EvaluateJavaScript: resultCode "0" is success; data is the
// script's value as text on success and what went wrong otherwise.
struct WebViewResult {
    std::string identifier;
    std::string resultCode;
    std::string data;
    bool Ok() const { return resultCode == "0"; }
};

using WebViewResultCallback = std::function<void(const WebViewResult&)>;

// A rectangle of a picture's pixels (w or h 0: none).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// A picture of the page as the browser drew it, decoded and ready to show. Pictures are never
// changed once made; a newer one has a higher serial.
struct PagePicture {
    PixelBuffer pixels; // may be larger than the view's frame on a dense screen
    float scale = 1;    // picture pixels per page pixel
    std::uint64_t serial = 0;
    // The picture this one was told apart from (0: none), and the part where they differ: whoever
    // holds that one needs only this part of the new one (a page that animates a spinner changes
    // a few pixels a frame, not the whole picture).
    std::uint64_t since = 0;
    PixelRect changed;
};

enum class PageMouse { Moved, Pressed, Released };
enum class PageTouch { Start, Move, End };

// A key as the page receives it: key and code as the DOM names them ("Backspace", "KeyA"), the
// Windows key code, the modifiers (1 Alt, 2 Ctrl, 4 Meta, 8 Shift), the text it types ("" for
// editing keys) and the editing commands it runs ("selectAll").
struct PageKey {
    std::string key;
    std::string code;
    int keyCode = 0;
    int modifiers = 0;
    std::string text;
    std::vector<std::string> commands;
};

class WebView {
public:
    virtual ~WebView() = default;

    // Page events. onShouldClose: the player closed the view by the platform's means (or the
    // browser went away); the view is closed once the handlers have run.
    Event<const std::string&> onPageStarted;            // address
    Event<int, const std::string&> onPageFinished;      // HTTP status code, address
    Event<int, const std::string&> onPageErrorReceived; // error code, message
    Event<float> onPageProgressChanged;                 // 0 to 1
    Event<const std::string&> onMessageReceived;        // a message the page sent
    Event<> onShouldClose;
    Event<const std::string&, const std::string&> onFileDownloaded; // address, file path
    // The player came back to the game while the view's page goes on outside it: the game's
    // window was shown again or given the focus. Only views that do not follow their page (see
    // FollowsPage) raise it.
    Event<> onPlayerBack;

    virtual void Show() = 0;
    // Hides the view; done (when given) runs once it is hidden, from a later Poll().
    virtual void Hide(bool fade, double durationSeconds, std::function<void()> done = {}) = 0;
    virtual bool Visible() const = 0;
    virtual void SetShowSpinnerWhileLoading(bool show) = 0;
    virtual void SetBackgroundColor(Color color) = 0;

    virtual void Load(const std::string& url) = 0;
    // The address of the page now shown (its last navigation), "" before the first.
    virtual std::string Url() const = 0;
    // Whether every address the page goes through reaches the game (Url and the page events).
    // A view whose page runs where the game cannot follow it (another site's page in a window of
    // its own) says no: how such a page ended is learnt from the order's back end instead.
    virtual bool FollowsPage() const { return true; }
    virtual bool IsLoading() const = 0;
    virtual void GoBack() = 0;
    virtual void Stop() = 0;
    virtual void CleanCache() = 0;

    // Adds a script to the page now shown; done runs once with the outcome.
    virtual void AddJavaScript(const std::string& script, WebViewResultCallback done) = 0;
    // Evaluates an expression in the page now shown; done runs once with its value as text.
    virtual void EvaluateJavaScript(const std::string& script, WebViewResultCallback done) = 0;

    // The page as drawn inside the view's frame. Null until the first picture has arrived (and
    // always for views that draw no picture of their own).
    virtual std::shared_ptr<const PagePicture> Picture() const { return nullptr; }
    // Whether this kind of view draws pictures of its page at all.
    virtual bool DrawsPictures() const { return false; }
    // Where the view sits on the game's screen (game pixels); the page is laid out at that size.
    virtual Rect Frame() const { return {}; }

    // The player's input on the page, at points inside the frame measured from its top left
    // corner (game pixels). Views that show no page of their own ignore it.
    virtual void Mouse(PageMouse /*action*/, Vec2 /*at*/, int /*clickCount*/) {}
    // Wheel in page pixels (positive deltaY shows what lies further down).
    virtual void Wheel(Vec2 /*at*/, Vec2 /*delta*/) {}
    virtual void Touch(PageTouch /*action*/, Vec2 /*at*/) {}
    virtual void Key(const PageKey& /*key*/) {}
    // Text typed into the focused field of the page.
    virtual void InsertText(const std::string& /*text*/) {}
    // The text the player has selected in the page (in a field or in the page itself); done runs
    // once, with "" when nothing is selected or the view is gone.
    virtual void SelectedText(std::function<void(const std::string&)> done) { done({}); }

    // False once the view is closed or its browser has gone; a dead view ignores every call
    // (script calls still answer, with a failure).
    virtual bool Alive() const = 0;
    // Why the view died without being closed by the player (the browser could not start, crashed
    // or was killed); "" otherwise. Set before onShouldClose is raised for such a death.
    virtual std::string BrowserError() const = 0;
};

struct WebViewOptions {
    Rect frame{0, 0, 540, 960}; // where in the game's screen (game pixels) the view sits
};

class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;
    virtual std::unique_ptr<WebView> Create(const WebViewOptions& options) = 0;
    // Delivers events and answers of every live view; called once per frame.
    virtual void Poll() = 0;
    // The views made by this factory that are still alive, newest last.
    virtual std::vector<WebView*> LiveViews() const = 0;
};

} // namespace platform
