// One headless browser for the whole suite: page events with status codes and addresses, a
// redirect, a missing page, going back, scripts and their failures, and what reaches the log.
#include <algorithm>
#include <fstream>

#include "browser_fixture.h"

namespace {

using namespace kt_test;
using platform::WebViewResult;

// One view of one headless browser serves each suite through the static members, while the event
// log belongs to the single test. The page left by one test is therefore still open when the next
// begins, and a test that depends on the current page loads a known one first. Nothing arrives by
// itself: events and script answers come while PollUntil or Poll drives the factory, so a test
// starts an action, polls for its effect and then checks the log and the view. PageScriptTest
// inherits these statics and runs the suite setup again for itself.
class PageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = std::make_unique<LoopbackServer>();
        AddSite(*server);
        // The route is registered before Start. The handler needs no capture because server is a
        // static member.
        server->Http().Get("/hang", [](const httplib::Request&, httplib::Response& res) {
            server->Hold();
            res.set_content("late", "text/plain");
        });
        server->Start();
        data = std::make_unique<TempDir>();
        platform::ChromiumOptions options;
        options.dataDir = data->Path("data");
        // The factory reads this clock for its deadlines. A test that raises ClockSkew() by 60
        // moves the browser's time forward a minute without waiting for it.
        options.now = [] { return SteadySeconds() + ClockSkew(); };
        factory = std::make_unique<platform::ChromiumWebViewFactory>(options);
    }
    // The order matters: the view goes before the factory that made it, and the data directory
    // goes only after the factory working in it. Resetting view to null also makes the next
    // suite's SetUp create a new one from its own factory instead of reusing this one.
    static void TearDownTestSuite() {
        view.reset();
        factory.reset();
        data.reset();
        server.reset();
    }

    void SetUp() override {
        KT_REQUIRE_CHROMIUM();
        // The first test to get here creates the view and later ones reuse it, so the browser is
        // not started for each test.
        if (!view) {
            view = factory->Create(platform::WebViewOptions{});
            view->Show();
        }
        ASSERT_TRUE(view->Alive()) << view->BrowserError();
        events.Clear();
        events.Watch(*view);
    }
    void TearDown() override {
        // The log dies with this test's fixture while the view lives on, so the view must be
        // detached from it here. The null check is needed because GoogleTest calls TearDown even
        // when SetUp ended before a view was made.
        if (view)
            events.Unwatch(*view);
    }

    // Loads url and waits for its page-finished event.
    bool LoadAndWait(const std::string& url) {
        // Counting is needed because earlier loads in the same test have left their events: with
        // one finished event logged, the wait ends at the second. The address is not compared, so
        // a redirect or a 404 page also ends the wait, and the caller checks where it led. A
        // timeout gives false.
        const std::size_t before = events.finished.size();
        view->Load(url);
        return PollUntil(*factory, [&] { return events.finished.size() > before; });
    }

    // Runs a script and waits for its one answer.
    WebViewResult Evaluate(const std::string& script, bool add = false) {
        int answers = 0;
        WebViewResult result;
        auto done = [&](const WebViewResult& r) {
            ++answers;
            result = r;
        };
        if (add)
            view->AddJavaScript(script, done);
        else
            view->EvaluateJavaScript(script, done);
        // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros can't be used in a function
        // that returns a value.
        EXPECT_TRUE(PollUntil(*factory, [&] { return answers > 0; })) << "no answer to " << script;
        // A second answer would show up in the frames that follow.
        for (int i = 0; i < 20; ++i)
            factory->Poll();
        EXPECT_EQ(answers, 1);
        return result;
    }

    static std::unique_ptr<LoopbackServer> server;
    static std::unique_ptr<TempDir> data;
    static std::unique_ptr<platform::ChromiumWebViewFactory> factory;
    static std::unique_ptr<platform::WebView> view;
    EventLog events;
};

std::unique_ptr<LoopbackServer> PageTest::server;
std::unique_ptr<TempDir> PageTest::data;
std::unique_ptr<platform::ChromiumWebViewFactory> PageTest::factory;
std::unique_ptr<platform::WebView> PageTest::view;

TEST_F(PageTest, LoadRaisesStartedThenFinishedWithStatusAndAddress) {
    const std::string url = server->Url("/first");
    ASSERT_TRUE(LoadAndWait(url));
    // ASSERT stops the test here, because back() on an empty list is undefined.
    ASSERT_FALSE(events.started.empty());
    EXPECT_EQ(events.started.back(), url);
    EXPECT_EQ(events.finished.back().status, 200);
    EXPECT_EQ(events.finished.back().url, url);
    EXPECT_EQ(view->Url(), url);
    EXPECT_FALSE(view->IsLoading());
    EXPECT_TRUE(events.errors.empty());
    ASSERT_FALSE(events.progress.empty());
    EXPECT_EQ(events.progress.back(), 1.0f);
    // Progress may repeat a value but not fall: 0.1, 0.5, 0.5, 1.0 passes, while 0.5, 0.1, 1.0
    // does not.
    EXPECT_TRUE(std::is_sorted(events.progress.begin(), events.progress.end()));
}

TEST_F(PageTest, StopEndsALoadThatHangsAndTheViewLoadsAgainAfterItsCacheIsCleaned) {
    ASSERT_TRUE(LoadAndWait(server->Url("/first")));
    view->Load(server->Url("/hang"));
    EXPECT_TRUE(view->IsLoading());
    // Waiting until the server holds the request makes sure that Stop() meets a load in flight and
    // not one that has yet to leave the browser.
    ASSERT_TRUE(PollUntil(*factory, [&] { return server->Held() > 0; }));
    view->Stop();
    // Stopping takes effect over later polls, so the loading state is awaited and not read at
    // once.
    ASSERT_TRUE(PollUntil(*factory, [&] { return !view->IsLoading(); }));
    server->Release();
    EXPECT_EQ(view->Url(), server->Url("/first")); // the page shown stays
    view->CleanCache();
    ASSERT_TRUE(LoadAndWait(server->Url("/second")));
    EXPECT_EQ(events.finished.back().url, server->Url("/second"));
}

TEST_F(PageTest, RedirectEndsOnTheAddressItLeadsTo) {
    ASSERT_TRUE(LoadAndWait(server->Url("/redirect")));
    EXPECT_EQ(events.finished.back().status, 200);
    // LoadAndWait returns at the first new finished event, so an event raised for the /redirect
    // hop itself would show up here as a wrong address.
    EXPECT_EQ(events.finished.back().url, server->Url("/second?via=redirect"));
    EXPECT_EQ(view->Url(), server->Url("/second?via=redirect"));
}

TEST_F(PageTest, MissingPageFinishesWith404) {
    ASSERT_TRUE(LoadAndWait(server->Url("/missing")));
    // A 404 still comes with a page, so it ends in a finished event carrying the status, unlike a
    // refused connection, which raises an error.
    EXPECT_EQ(events.finished.back().status, 404);
    EXPECT_EQ(view->Url(), server->Url("/missing"));
}

TEST_F(PageTest, AddressChangedInsideThePageIsTheCurrentAddress) {
    ASSERT_TRUE(LoadAndWait(server->Url("/first")));
    // Changing the fragment loads no new page, so the test polls the address instead of waiting
    // for a finished event. The trailing 1 gives the script a plain number as its value.
    EXPECT_TRUE(Evaluate("location.hash = 'paid'; 1").Ok());
    EXPECT_TRUE(PollUntil(*factory, [&] { return view->Url() == server->Url("/first#paid"); }))
        << view->Url();
}

TEST_F(PageTest, RefusedConnectionIsAPageError) {
    // A port nobody listens on: the server's own port once it is closed is not known, so use a
    // fresh server that is stopped before the load.
    std::string deadUrl;
    {
        LoopbackServer gone;
        gone.Start();
        deadUrl = gone.Url("/nothing");
    }
    view->Load(deadUrl);
    // The error, then the browser's error page standing in for the address.
    ASSERT_TRUE(PollUntil(*factory, [&] { return !events.errors.empty() && !events.finished.empty(); }));
    EXPECT_NE(events.errors.front().find("ERR_CONNECTION_REFUSED"), std::string::npos)
        << events.errors.front();
    EXPECT_EQ(events.errors.size(), 1u);
    // No HTTP response ever came, hence status 0. The event and the view must both give the
    // address asked for, not that of the browser's own error page.
    EXPECT_EQ(events.finished.back().status, 0);
    EXPECT_EQ(events.finished.back().url, deadUrl);
    EXPECT_EQ(view->Url(), deadUrl);
}

TEST_F(PageTest, GoBackReturnsToThePreviousPage) {
    ASSERT_TRUE(LoadAndWait(server->Url("/first")));
    ASSERT_TRUE(LoadAndWait(server->Url("/second")));
    // Going back has to raise a start event of its own. The count taken here tells it from the one
    // the first visit to /first left in the log.
    const std::size_t before = events.started.size();
    view->GoBack();
    ASSERT_TRUE(PollUntil(*factory, [&] { return view->Url() == server->Url("/first"); })) << view->Url();
    EXPECT_GT(events.started.size(), before);
    EXPECT_EQ(events.started.back(), server->Url("/first"));
    // Restored from the cache or loaded again, the page ends with a finished event.
    EXPECT_TRUE(PollUntil(*factory, [&] { return events.finished.back().url == server->Url("/first"); }));
}

TEST_F(PageTest, DownloadIsToldWithItsAddressAndFile) {
    ASSERT_TRUE(LoadAndWait(server->Url("/first")));
    const std::string url = server->Url("/receipt?order=9");
    view->Load(url);
    ASSERT_TRUE(PollUntil(*factory, [&] { return !events.downloads.empty(); }));
    EXPECT_EQ(events.downloads.front().first, url);
    // The file is read at once, with no further polling, so the download event has to come after
    // the content is on disk.
    std::ifstream file(events.downloads.front().second);
    std::string body;
    std::getline(file, body);
    EXPECT_EQ(body, "paid");
    EXPECT_TRUE(events.errors.empty()); // a download is not a failed page
    // The page shown stays what it was.
    EXPECT_EQ(view->Url(), server->Url("/first"));
}

// One row of the table below. The name becomes the test's suffix, so it must be unique and made of
// letters and digits; add picks AddJavaScript over EvaluateJavaScript.
struct ScriptCase {
    const char* name;
    bool add;
    const char* script;
    const char* resultCode;
    const char* data;
};

class PageScriptTest : public PageTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(PageScriptTest, AnswersOnceWithItsOutcome) {
    // The TextValue row depends on this page, whose title is "first".
    ASSERT_TRUE(LoadAndWait(server->Url("/first")));
    const ScriptCase& c = GetParam();
    WebViewResult result = Evaluate(c.script, c.add);
    EXPECT_EQ(result.resultCode, c.resultCode) << result.data;
    EXPECT_EQ(result.data, c.data);
    EXPECT_FALSE(result.identifier.empty());
}

// The rows fix how a script's value becomes text: strings come without quotes, objects as JSON,
// undefined as empty text, and a promise as the value it resolves to. The parentheses around {a:
// [1, 'b']} make JavaScript read an object and not a block. Errors give "-2" with the engine's own
// wording, so the last two messages are tied to the browser's JavaScript engine.
INSTANTIATE_TEST_SUITE_P(
    Scripts, PageScriptTest,
    ::testing::Values(ScriptCase{"TextValue", false, "document.title", "0", "first"},
                      ScriptCase{"NumberValue", false, "6 * 7", "0", "42"},
                      ScriptCase{"ObjectValue", false, "({a: [1, 'b']})", "0", "{\"a\":[1,\"b\"]}"},
                      ScriptCase{"Undefined", false, "undefined", "0", ""},
                      ScriptCase{"PromiseValue", false, "Promise.resolve('later')", "0", "later"},
                      ScriptCase{"AddedFunctionIsCallable", true,
                                 "function all() { return 'all ran'; } all()", "0", "all ran"},
                      ScriptCase{"Throws", false, "throw new Error('boom')", "-2", "Error: boom"},
                      ScriptCase{"AddThrows", true, "null.x", "-2",
                                 "TypeError: Cannot read properties of null (reading 'x')"},
                      ScriptCase{"SyntaxError", false, "function (", "-2",
                                 "SyntaxError: Function statements require a function name"}),
    [](const ::testing::TestParamInfo<ScriptCase>& row) { return std::string(row.param.name); });

TEST_F(PageTest, AddedScriptStaysForLaterEvaluations) {
    ASSERT_TRUE(LoadAndWait(server->Url("/first")));
    ASSERT_TRUE(Evaluate("function all() { document.getElementById('next').click(); }", true).Ok());
    // This evaluation defines nothing itself, so it succeeds only if the function added before is
    // still in the page.
    EXPECT_TRUE(Evaluate("all();").Ok());
    EXPECT_TRUE(PollUntil(*factory, [&] { return view->Url() == server->Url("/second"); })) << view->Url();
}

TEST_F(PageTest, PageHasNoMessageChannelToTheGame) {
    // Nothing the game does listens to pages, so a page is given no function to call it with:
    // one calling it in a loop grew the browser by the gigabyte.
    ASSERT_TRUE(LoadAndWait(server->Url("/first")));
    // typeof on an undeclared name yields the text "undefined" without throwing, whereas the call
    // below throws a ReferenceError. It also differs from a script whose value is undefined, which
    // gives empty data.
    EXPECT_EQ(Evaluate("typeof kitchenTowerMessage").data, "undefined");
    const WebViewResult call = Evaluate("kitchenTowerMessage('hello from the page')");
    EXPECT_EQ(call.resultCode, "-2");
    EXPECT_NE(call.data.find("ReferenceError"), std::string::npos) << call.data;
    // These frames give a late message time to arrive before the list is checked.
    for (int i = 0; i < 20; ++i)
        factory->Poll();
    EXPECT_TRUE(events.messages.empty());
}

TEST_F(PageTest, UnansweredCommandFailsAtItsDeadline) {
    ASSERT_TRUE(LoadAndWait(server->Url("/first")));
    int answers = 0;
    WebViewResult result;
    // Called directly because Evaluate would wait for an answer, and this promise never settles.
    view->EvaluateJavaScript("new Promise(() => {})", [&](const WebViewResult& r) {
        ++answers;
        result = r;
    });
    for (int i = 0; i < 10; ++i)
        factory->Poll();
    EXPECT_EQ(answers, 0);
    // The skew moves the factory's clock, so a single poll finds the command overdue. It is taken
    // back right after that poll because the browser and its clock are shared with the tests that
    // follow.
    ClockSkew() += 60; // past every deadline
    factory->Poll();
    ClockSkew() -= 60;
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(result.resultCode, "-4");
    EXPECT_FALSE(result.Ok());
    // The view goes on working afterwards.
    EXPECT_TRUE(Evaluate("1 + 1").Ok());
}

TEST_F(PageTest, LogHoldsNeitherQueriesNorScriptTexts) {
    // The catcher has to exist before the load so that the lines about the address are caught.
    LogCatcher log;
    ASSERT_TRUE(LoadAndWait(server->Url("/second?key=SECRETKEY&sig=SIGNATURE#CARDFRAGMENT")));
    EXPECT_TRUE(Evaluate("'4111111111111111'.length").Ok());
    // Without this check an empty log would pass the loop below.
    EXPECT_TRUE(log.Contains("/second"));
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("SECRETKEY"), std::string::npos) << line;
        EXPECT_EQ(line.find("SIGNATURE"), std::string::npos) << line;
        EXPECT_EQ(line.find("CARDFRAGMENT"), std::string::npos) << line;
        EXPECT_EQ(line.find("4111111111111111"), std::string::npos) << line;
    }
    // The view itself keeps the whole address: the end check needs it.
    EXPECT_EQ(view->Url(), server->Url("/second?key=SECRETKEY&sig=SIGNATURE#CARDFRAGMENT"));
}

} // namespace
