// The checkout's script commands on the scripted web view, on a clock the test moves: what
// web-click waits for, clicks and reports, web-wait, web-url, and the lines they parse from.
#include <gtest/gtest.h>

#include "app/script_player.h"
#include "platform/engine.h"
#include "platform/headless/scripted_webview.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "platform/web_page.h"

namespace {

using platform::ScriptedWebView;
using platform::WebViewResult;

// Runs scripts against a fake web view with no real browser or waiting. SetUp puts the factory
// into the global services and TearDown takes it out again, so no later test sees a dead pointer.
// A test usually opens a checkout, queues the answers its page scripts will give, then steps a
// player frame by frame and inspects the calls the view recorded.
class CheckoutScriptTest : public ::testing::Test {
protected:
    void SetUp() override { platform::GetServices().webViews = &factory; }
    void TearDown() override { platform::GetServices().webViews = nullptr; }

    // The host's clock reads now through this on each call, so a test that changes now moves the
    // player's time, and the player must not outlive the fixture. The parse check is an EXPECT
    // because ASSERT macros cannot be used in a function that returns a value.
    ScriptPlayer Player(const std::string& source) {
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_TRUE(ParseScript(source, "pay.txt", commands, error)) << error;
        ScriptHost host;
        host.realSeconds = [this] { return now; };
        return ScriptPlayer(std::move(commands), "pay.txt", host);
    }

    // A frame: the factory delivers, the player goes on, real time moves 1/60 s.
    void Frame(ScriptPlayer& player) {
        // Polled before the player runs, so what is delivered here is there for it in the same
        // frame. Time moves last: a jump of now made before Frame is what the player sees.
        factory.Poll();
        player.AfterFrame(engine);
        now += 1.0 / 60.0;
    }
    // n is an upper limit: the loop ends with the script, and now stops moving with it. 60 frames
    // are one second.
    void Frames(ScriptPlayer& player, int n) {
        for (int i = 0; i < n && !player.Finished() && !player.Failed(); ++i)
            Frame(player);
    }

    // A checkout shown as the checkout screen shows it: its page in a place under a toolbar.
    ScriptedWebView* OpenCheckout(const std::string& url) {
        // views owns the view; the pointer returned is only borrowed and dangles once a test
        // clears views.
        views.push_back(factory.Create(platform::WebViewOptions{{0, 96, 540, 864}}));
        auto* view = factory.Last();
        platform::GameObject* place = engine.CreateObject("WebView");
        place->Place(0, 96, 540, 864);
        place->AddComponent<platform::Image>();
        place->AddComponent<platform::WebPage>()->view = view;
        // The page has started and finished loading before a script sees it; a test of a loading
        // page sets the flag itself afterwards.
        view->PlayStarted(url);
        view->PlayFinished(url);
        return view;
    }

    // Counts calls that contain the text, each once however often it occurs in it.
    static int Count(const ScriptedWebView& view, const std::string& what) {
        int n = 0;
        for (const std::string& call : view.calls)
            n += call.find(what) != std::string::npos ? 1 : 0;
        return n;
    }
    static int Probes(const ScriptedWebView& view) { return Count(view, "document.querySelector("); }
    // Keeps the pointer, wheel and text calls in the order made and drops the rest, such as page
    // scripts, so tests can compare the whole input sequence.
    static std::vector<std::string> Input(const ScriptedWebView& view) {
        std::vector<std::string> out;
        for (const std::string& call : view.calls)
            if (call.rfind("mouse ", 0) == 0 || call.rfind("wheel ", 0) == 0 || call.rfind("text ", 0) == 0)
                out.push_back(call);
        return out;
    }

    // Members are built in the order declared, so clock must stay above engine, which is built
    // from it.
    platform::VirtualClock clock{0};
    platform::Engine engine{clock};
    platform::ScriptedWebViewFactory factory;
    std::vector<std::unique_ptr<platform::WebView>> views;
    // Seconds; moved by Frame and by tests that jump past a time limit.
    double now = 1000;
};

TEST_F(CheckoutScriptTest, ClickWaitsForTheElementThenForTheNextPage) {
    ScriptedWebView* view = OpenCheckout("http://127.0.0.1/pay?order=1");
    ScriptPlayer player = Player("web-click #pay\n");
    view->scriptAnswers.push_back(WebViewResult{"", "0", "missing"});
    // The answer gives the element's middle, x then y, and the height of the page's view. The
    // 120.5 is expected as 121 in the mouse calls.
    view->scriptAnswers.push_back(WebViewResult{"", "0", "at 120.5 300 864"});
    // One second is enough for both probes and the click, yet the command stays unfinished because
    // no new page has loaded.
    Frames(player, 60);
    EXPECT_FALSE(player.Finished());
    EXPECT_TRUE(player.WaitsInRealTime());
    EXPECT_EQ(Probes(*view), 2); // asked twice; the second found it
    // Clicked where the element is, through the pointer: page points are screen points less
    // the toolbar.
    EXPECT_EQ(Input(*view), (std::vector<std::string>{"mouse move 121,300", "mouse press 121,300",
                                                      "mouse release 121,300"}));
    view->PlayStarted("http://127.0.0.1/done?order=1");
    view->PlayFinished("http://127.0.0.1/done?order=1");
    Frame(player);
    EXPECT_TRUE(player.Finished());
    EXPECT_FALSE(player.Failed()) << player.Error();
    EXPECT_FALSE(player.WaitsInRealTime());
    EXPECT_EQ(Probes(*view), 2);
    EXPECT_EQ(Count(*view, "mouse press"), 1);
}

TEST_F(CheckoutScriptTest, ClickScrollsAnElementBelowThePageToItFirst) {
    ScriptedWebView* view = OpenCheckout("http://127.0.0.1/pay");
    ScriptPlayer player = Player("web-click #pay\n");
    // The view is 864 high, so its middle is at 432, and 1232 - 432 = 800. One wheel turn of 500
    // is expected at the middle; the second answer then puts the element there, so no further turn
    // follows.
    view->scriptAnswers.push_back(WebViewResult{"", "0", "at 270 1232 864"}); // 800 below the middle
    view->scriptAnswers.push_back(WebViewResult{"", "0", "at 270 432 864"});
    Frames(player, 60);
    EXPECT_EQ(Input(*view), (std::vector<std::string>{"wheel 500 270,432", "mouse move 270,432",
                                                      "mouse press 270,432", "mouse release 270,432"}));
}

TEST_F(CheckoutScriptTest, ClickOnAPageCoveredThereFailsNamingWhatCoversIt) {
    ScriptedWebView* view = OpenCheckout("http://127.0.0.1/pay");
    platform::GameObject* notice = engine.CreateObject("Notice");
    // The notice spans 300 to 500 on the screen. The element at 300 on the page lies at 300 + 96 =
    // 396 on the screen, inside that span.
    notice->Place(0, 300, 540, 200);
    notice->AddComponent<platform::Image>();
    view->scriptAnswers.push_back(WebViewResult{"", "0", "at 270 300 864"});
    ScriptPlayer player = Player("web-click #pay\n");
    Frames(player, 30);
    ASSERT_TRUE(player.Failed());
    EXPECT_EQ(player.Error(), "pay.txt:1: web-click #pay: the element is covered by Notice");
    EXPECT_EQ(Count(*view, "mouse press"), 0);
}

TEST_F(CheckoutScriptTest, TypeSendsTheTextCharacterByCharacter) {
    ScriptedWebView* view = OpenCheckout("http://127.0.0.1/pay");
    // The last two bytes are one character in UTF-8 and must arrive as a single text call, not one
    // per byte.
    ScriptPlayer player = Player("web-type Ad\xC3\xA9\n");
    Frames(player, 3);
    EXPECT_FALSE(player.Failed()) << player.Error();
    EXPECT_EQ(Input(*view), (std::vector<std::string>{"text A", "text d", "text \xC3\xA9"}));
    ScriptPlayer none = Player("web-type x\n");
    // Destroys the view after the script was parsed, so the error comes from running the command;
    // view must not be used from here on.
    views.clear();
    Frames(none, 3);
    EXPECT_EQ(none.Error(), "pay.txt:1: web-type: no checkout is open");
}

TEST_F(CheckoutScriptTest, ClickDoesNotProbeAPageStillLoading) {
    ScriptedWebView* view = OpenCheckout("http://127.0.0.1/pay");
    view->loading = true;
    ScriptPlayer player = Player("web-click #pay\n");
    // Two seconds of loading bring neither a probe nor a failure; the jump of 11 s below then
    // passes the 10 s limit in one step.
    Frames(player, 120);
    EXPECT_EQ(Probes(*view), 0);
    EXPECT_FALSE(player.Failed());
    now += 11;
    Frame(player);
    ASSERT_TRUE(player.Failed());
    EXPECT_EQ(player.Error(),
              "pay.txt:1: web-click #pay: the checkout page did not finish loading within 10 s");
}

TEST_F(CheckoutScriptTest, ClickAcceptsTheCheckoutClosingAfterIt) {
    ScriptedWebView* view = OpenCheckout("http://127.0.0.1/pay");
    view->scriptAnswers.push_back(WebViewResult{"", "0", "at 10 10 864"});
    ScriptPlayer player = Player("web-click #pay\n");
    // Enough frames for the click, which has to come first: a checkout missing from the start is
    // an error, one that closes after the click is a success.
    Frames(player, 3);
    view->PlayClose();
    views.clear();
    Frame(player);
    EXPECT_TRUE(player.Finished());
    EXPECT_FALSE(player.Failed()) << player.Error();
}

TEST_F(CheckoutScriptTest, SelectorIsPassedAsAStringLiteral) {
    ScriptedWebView* view = OpenCheckout("http://127.0.0.1/pay");
    view->scriptAnswers.push_back(WebViewResult{"", "0", "at 10 10 864"});
    ScriptPlayer player = Player("web-click button[name=\"go\\\"\"]\n");
    Frames(player, 3);
    // The script holds button[name="go\""]. Inside the JavaScript literal each quote gains a
    // backslash and the backslash is doubled, so the selector reaches the page unchanged.
    EXPECT_EQ(Count(*view, "querySelector(\"button[name=\\\"go\\\\\\\"\\\"]\")"), 1) << view->calls.front();
}

// One way for web-click to fail. The name becomes part of the test's name, so it must be unique
// and made of letters and digits; without an open checkout, answer and code are not used.
struct ClickFailure {
    const char* name;
    bool open;          // a checkout is open
    const char* answer; // what every probe answers ("" : default success with no data)
    const char* code;   // its result code
    const char* error;
};

// Adds the parameter to the fixture, so the rows share its factory, clock and helpers.
class CheckoutScriptFailureTest : public CheckoutScriptTest,
                                  public ::testing::WithParamInterface<ClickFailure> {};

TEST_P(CheckoutScriptFailureTest, NamesTheLineAndWhy) {
    const ClickFailure& c = GetParam();
    ScriptedWebView* view = c.open ? OpenCheckout("http://127.0.0.1/pay") : nullptr;
    // At most 60 frames run below, so 200 queued answers leave a wide margin for repeated probes.
    if (view)
        for (int i = 0; i < 200; ++i)
            view->scriptAnswers.push_back(WebViewResult{"", c.code, c.answer});
    ScriptPlayer player = Player("# pay\nweb-click #pay\n");
    Frames(player, 30);
    // Some rows fail at once and others only at a time limit. Those still running after half a
    // second are carried past the 10 s by the jump.
    if (!player.Failed()) {
        now += 11;
        Frames(player, 30);
    }
    ASSERT_TRUE(player.Failed());
    EXPECT_EQ(player.Error(), std::string("pay.txt:2: web-click #pay: ") + c.error);
}

// NothingLoads finds and clicks its element, but no row plays a page start afterwards, so the wait
// for the next page runs out. BadSelector returns a failing code, and its answer is quoted in the
// error.
INSTANTIATE_TEST_SUITE_P(
    Clicks, CheckoutScriptFailureTest,
    ::testing::Values(ClickFailure{"NoCheckout", false, "", "0", "no checkout is open"},
                      ClickFailure{"NoElement", true, "missing", "0", "no element matches within 10 s"},
                      ClickFailure{"NothingLoads", true, "at 10 10 864", "0",
                                   "nothing loaded within 10 s after the click"},
                      ClickFailure{"BadSelector", true,
                                   "SyntaxError: Failed to execute 'querySelector' on 'Document'", "-2",
                                   "not a CSS selector (SyntaxError: Failed to execute 'querySelector' on "
                                   "'Document')"}),
    [](const ::testing::TestParamInfo<ClickFailure>& row) { return std::string(row.param.name); });

TEST_F(CheckoutScriptTest, WebWaitLetsRealTimePass) {
    ScriptPlayer player = Player("web-wait 0.5\n");
    Frame(player);
    EXPECT_TRUE(player.WaitsInRealTime());
    // With the frame above, the player has last seen 25/60 s, short of 0.5. Ten more frames would
    // take it to 35/60, about 0.58 s.
    Frames(player, 25); // about 0.42 s
    EXPECT_FALSE(player.Finished());
    Frames(player, 10);
    EXPECT_TRUE(player.Finished());
    EXPECT_FALSE(player.Failed());
}

TEST_F(CheckoutScriptTest, WebUrlPrintsTheWholeAddressOfTheNewestCheckout) {
    OpenCheckout("http://127.0.0.1/old");
    // The query and the fragment must both be printed, and the older checkout, though still open,
    // must not be.
    OpenCheckout("http://127.0.0.1/pay?token=abc#frag");
    ScriptPlayer player = Player("web-url\n");
    ::testing::internal::CaptureStdout();
    Frame(player);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "http://127.0.0.1/pay?token=abc#frag\n");
    EXPECT_TRUE(player.Finished());
}

TEST_F(CheckoutScriptTest, WebUrlWithoutACheckoutIsAnError) {
    // The line parses without a checkout; the error comes only when the command runs.
    ScriptPlayer player = Player("web-url\n");
    Frame(player);
    ASSERT_TRUE(player.Failed());
    EXPECT_EQ(player.Error(), "pay.txt:1: web-url: no checkout is open");
}

struct BadLine {
    const char* name;
    const char* line;
    const char* error;
};

// Needs no engine or web view, since these lines are refused by ParseScript before a player
// exists.
class CheckoutScriptParseTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(CheckoutScriptParseTest, RefusesTheLine) {
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_FALSE(ParseScript(GetParam().line, "s.txt", commands, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CheckoutScriptParseTest,
    ::testing::Values(BadLine{"ClickWithoutSelector", "web-click", "s.txt:1: web-click needs a CSS selector"},
                      BadLine{"UrlWithArgument", "web-url now", "s.txt:1: web-url takes nothing"},
                      BadLine{"TypeWithoutText", "web-type", "s.txt:1: web-type needs a text"},
                      BadLine{
                          "WaitWithoutNumber", "web-wait soon",
                          "s.txt:1: web-wait needs a number of seconds from 0 to 100000000, not \"soon\""}),
    [](const ::testing::TestParamInfo<BadLine>& row) { return std::string(row.param.name); });

} // namespace
