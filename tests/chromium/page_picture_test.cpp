// The page as the player sees and works it inside the game: its pictures come from the browser
// at the size of the view's frame (sharper at a higher pixel scale), the player's mouse, wheel,
// touches and keys reach it, it sees an ordinary browser, and a page that floods the game is
// closed. One headless browser for most cases, against a loopback site.
#include <algorithm>
#include <utility>
#include <vector>

#include "browser_fixture.h"
#include "platform/chromium/page_frames.h"

namespace {

using namespace kt_test;
using platform::PageKey;
using platform::PageMouse;
using platform::PageTouch;
using platform::Vec2;
using platform::WebViewResult;

// The frame the checkout gives its view: under the toolbar, the rest of the screen.
constexpr platform::Rect kFrame{0, 96, 540, 864};

void AddPages(LoopbackServer& server) {
    auto& http = server.Http();
    // A red block at a known place, a field, a button that counts clicks, and a tall page.
    http.Get("/form", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<html><body style=\"margin:0;background:#fff\">"
            "<div id=\"red\" style=\"position:absolute;left:20px;top:20px;width:100px;height:60px;"
            "background:#f00\"></div>"
            "<form id=\"f\" action=\"/second\" style=\"position:absolute;left:20px;top:120px\">"
            "<input id=\"name\" name=\"name\" style=\"width:300px;height:40px;font-size:20px\">"
            "<input id=\"other\" name=\"other\" style=\"width:300px;height:40px\">"
            "<button type=\"submit\">Go</button></form>"
            "<button id=\"count\" style=\"position:absolute;left:20px;top:240px;width:200px;height:60px\""
            " onclick=\"this.dataset.n=(+this.dataset.n||0)+1\" ontouchstart=\"window.touched=1\">count"
            "</button>"
            "<div style=\"height:3000px\"></div></body></html>",
            "text/html");
    });
    http.Get("/flood", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body><script>setTimeout(() => { for (;;) console.log('x'); }, 200);"
                        "</script>flood</body></html>",
                        "text/html");
    });
}

// The colour of the picture at a point of the page (CSS pixels).
platform::Rgba8 PixelAt(const platform::PagePicture& p, float x, float y, float scale) {
    return p.pixels.At(static_cast<int>(x * scale), static_cast<int>(y * scale));
}

class PagePictureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = std::make_unique<LoopbackServer>();
        AddSite(*server);
        AddPages(*server);
        server->Start();
        data = std::make_unique<TempDir>();
        platform::ChromiumOptions options;
        options.dataDir = data->Path("data");
        options.now = [] { return SteadySeconds() + ClockSkew(); };
        factory = std::make_unique<platform::ChromiumWebViewFactory>(options);
    }
    static void TearDownTestSuite() {
        view.reset();
        factory.reset();
        data.reset();
        server.reset();
    }
    void SetUp() override {
        KT_REQUIRE_CHROMIUM();
        if (!view) {
            view = factory->Create(platform::WebViewOptions{kFrame});
            view->Show();
        }
        ASSERT_TRUE(view->Alive()) << view->BrowserError();
        events.Clear();
        events.Watch(*view);
    }
    void TearDown() override {
        if (view)
            events.Unwatch(*view);
    }

    bool LoadAndWait(const std::string& url) {
        const std::size_t before = events.finished.size();
        view->Load(url);
        return PollUntil(*factory, [&] { return events.finished.size() > before; });
    }
    WebViewResult Evaluate(const std::string& script) {
        bool answered = false;
        WebViewResult result;
        view->EvaluateJavaScript(script, [&](const WebViewResult& r) {
            answered = true;
            result = r;
        });
        EXPECT_TRUE(PollUntil(*factory, [&] { return answered; })) << "no answer to " << script;
        return result;
    }
    // Polls until the page's script gives want.
    bool PageSays(const std::string& script, const std::string& want) {
        std::string last;
        const bool ok = PollUntil(*factory, [&] {
            last = Evaluate(script).data;
            return last == want;
        });
        EXPECT_TRUE(ok) << script << " gave " << last << ", not " << want;
        return ok;
    }
    // Waits for a picture newer than serial in which check holds.
    std::shared_ptr<const platform::PagePicture>
    PictureAfter(std::uint64_t serial, const std::function<bool(const platform::PagePicture&)>& check) {
        std::shared_ptr<const platform::PagePicture> p;
        PollUntil(*factory, [&] {
            p = view->Picture();
            return p && p->serial > serial && check(*p);
        });
        return p && p->serial > serial && check(*p) ? p : nullptr;
    }
    void Click(Vec2 at) {
        view->Mouse(PageMouse::Moved, at, 0);
        view->Mouse(PageMouse::Pressed, at, 1);
        view->Mouse(PageMouse::Released, at, 1);
    }

    static std::unique_ptr<LoopbackServer> server;
    static std::unique_ptr<TempDir> data;
    static std::unique_ptr<platform::ChromiumWebViewFactory> factory;
    static std::unique_ptr<platform::WebView> view;
    EventLog events;
};

std::unique_ptr<LoopbackServer> PagePictureTest::server;
std::unique_ptr<TempDir> PagePictureTest::data;
std::unique_ptr<platform::ChromiumWebViewFactory> PagePictureTest::factory;
std::unique_ptr<platform::WebView> PagePictureTest::view;

TEST_F(PagePictureTest, PicturesShowThePageAtTheFramesSizeAndFollowItsChanges) {
    ASSERT_TRUE(LoadAndWait(server->Url("/form")));
    EXPECT_EQ(view->Frame().w, kFrame.w);
    auto red = [](const platform::PagePicture& p) {
        const platform::Rgba8 c = PixelAt(p, 70, 50, 1);
        return c.r > 200 && c.g < 60 && c.b < 60;
    };
    auto first = PictureAfter(0, red);
    ASSERT_TRUE(first) << "no picture with the red block";
    EXPECT_EQ(first->pixels.width, 540);
    EXPECT_EQ(first->pixels.height, 864);
    EXPECT_EQ(first->scale, 1.0f);
    const platform::Rgba8 outside = PixelAt(*first, 300, 50, 1);
    EXPECT_GT(outside.g, 200) << "white beside the block";

    // The page changes: a newer picture shows it.
    EXPECT_TRUE(Evaluate("document.getElementById('red').style.background = '#00f'; 1").Ok());
    auto blue = PictureAfter(first->serial, [](const platform::PagePicture& p) {
        const platform::Rgba8 c = PixelAt(p, 70, 50, 1);
        return c.b > 200 && c.r < 60;
    });
    EXPECT_TRUE(blue) << "the change never showed";
}

TEST_F(PagePictureTest, MouseWheelAndTouchReachThePage) {
    ASSERT_TRUE(LoadAndWait(server->Url("/form")));
    Click({120, 270});
    EXPECT_TRUE(PageSays("document.getElementById('count').dataset.n || '0'", "1"));
    Click({120, 270});
    EXPECT_TRUE(PageSays("document.getElementById('count').dataset.n || '0'", "2"));
    view->Touch(PageTouch::Start, {120, 270});
    view->Touch(PageTouch::End, {120, 270});
    EXPECT_TRUE(PageSays("String(window.touched || 0)", "1"));
    view->Wheel({200, 400}, {0, 300});
    EXPECT_TRUE(PageSays("String(window.scrollY)", "300"));
}

TEST_F(PagePictureTest, KeysAndTextGoToTheFocusedFieldAndItsSelectionCanBeCopied) {
    ASSERT_TRUE(LoadAndWait(server->Url("/form")));
    Click({170, 140}); // into #name
    EXPECT_TRUE(PageSays("document.activeElement.id", "name"));
    view->InsertText("Adaz");
    view->Key(PageKey{"Backspace", "Backspace", 8, 0, "", {}});
    EXPECT_TRUE(PageSays("document.getElementById('name').value", "Ada"));

    // Select all, then ask for the selection as Ctrl+C does.
    view->Key(PageKey{"a", "KeyA", 65, 2, "", {"selectAll"}});
    std::string copied = "(none)";
    PollUntil(*factory, [&] {
        bool answered = false;
        view->SelectedText([&](const std::string& text) {
            answered = true;
            copied = text;
        });
        PollUntil(*factory, [&] { return answered; });
        return copied == "Ada";
    });
    EXPECT_EQ(copied, "Ada");

    // Tab moves to the next field; Enter there submits the form.
    view->Key(PageKey{"Tab", "Tab", 9, 0, "", {}});
    EXPECT_TRUE(PageSays("document.activeElement.id", "other"));
    view->InsertText("x");
    const std::size_t before = events.finished.size();
    view->Key(PageKey{"Enter", "Enter", 13, 0, "\r", {}});
    ASSERT_TRUE(PollUntil(*factory, [&] { return events.finished.size() > before; }));
    EXPECT_EQ(events.finished.back().url, server->Url("/second?name=Ada&other=x"));
}

TEST_F(PagePictureTest, ThePageSeesAnOrdinaryBrowser) {
    ASSERT_TRUE(LoadAndWait(server->Url("/first")));
    const std::string agent = Evaluate("navigator.userAgent").data;
    EXPECT_EQ(agent.find("Headless"), std::string::npos) << agent;
    EXPECT_NE(agent.find("Chrome/"), std::string::npos) << agent;
    EXPECT_EQ(Evaluate("String(navigator.webdriver)").data, "false");
    const std::string brands = Evaluate("JSON.stringify(navigator.userAgentData.brands)").data;
    EXPECT_EQ(brands.find("Headless"), std::string::npos) << brands;
    EXPECT_NE(brands.find("Chromium"), std::string::npos) << brands;
    EXPECT_EQ(Evaluate("screen.width + 'x' + screen.height").data, "540x864");
}

// The last case: the flood closes the suite's browser.
TEST_F(PagePictureTest, ZFloodingPageIsClosedAndToldAsTheBrowsersFault) {
    LogCatcher log;
    view->Load(server->Url("/flood"));
    ASSERT_TRUE(PollUntil(
        *factory, [&] { return events.shouldClose > 0; }, 30));
    EXPECT_FALSE(view->Alive());
    EXPECT_NE(view->BrowserError().find("flooded"), std::string::npos) << view->BrowserError();
    EXPECT_TRUE(log.Contains("messages"));
    view.reset();
    EXPECT_TRUE(PollUntil(*factory, [&] { return factory->Browsers() == 0; }));
}

TEST(PageNotAnswering, APageThatHangsIsClosedNamingWhatDidNotAnswer) {
    KT_REQUIRE_CHROMIUM();
    LoopbackServer server;
    AddSite(server);
    server.Http().Get("/stuck", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body><button id=\"b\" style=\"width:200px;height:100px\""
                        " onmousedown=\"for (;;) {}\">stuck</button></body></html>",
                        "text/html");
    });
    server.Start();
    TempDir data;
    platform::ChromiumOptions options;
    options.dataDir = data.Path("data");
    options.now = [] { return SteadySeconds() + ClockSkew(); };
    platform::ChromiumWebViewFactory factory(options);
    auto view = factory.Create(platform::WebViewOptions{kFrame});
    EventLog events;
    events.Watch(*view);
    view->Load(server.Url("/stuck"));
    ASSERT_TRUE(PollUntil(factory, [&] { return !events.finished.empty() && view->Picture(); }));
    // The press sets the page spinning; the release after it is never taken.
    view->Mouse(PageMouse::Pressed, {50, 20}, 1);
    view->Mouse(PageMouse::Released, {50, 20}, 1);
    for (int i = 0; i < 20; ++i)
        factory.Poll();
    EXPECT_EQ(events.shouldClose, 0);
    ClockSkew() += 60; // past the input's deadline
    const bool closed = PollUntil(factory, [&] { return events.shouldClose > 0; });
    ClockSkew() -= 60;
    ASSERT_TRUE(closed);
    EXPECT_FALSE(view->Alive());
    EXPECT_NE(view->BrowserError().find("the checkout page did not answer Input.dispatchMouseEvent"),
              std::string::npos)
        << view->BrowserError();
    view.reset();
    EXPECT_TRUE(PollUntil(factory, [&] { return factory.Browsers() == 0; }));
    events.Clear();
}

TEST(PagePictureScale, AHigherPixelScaleDrawsTheSameLayoutWithMorePixels) {
    KT_REQUIRE_CHROMIUM();
    LoopbackServer server;
    AddSite(server);
    AddPages(server);
    server.Start();
    TempDir data;
    platform::ChromiumOptions options;
    options.dataDir = data.Path("data");
    options.pixelScale = [] { return 2.0f; };
    platform::ChromiumWebViewFactory factory(options);
    auto view = factory.Create(platform::WebViewOptions{kFrame});
    EventLog events;
    events.Watch(*view);
    view->Load(server.Url("/form"));
    ASSERT_TRUE(PollUntil(factory, [&] { return !events.finished.empty(); }));
    std::shared_ptr<const platform::PagePicture> p;
    ASSERT_TRUE(PollUntil(factory, [&] {
        p = view->Picture();
        if (!p || p->pixels.width != 1080)
            return false;
        const platform::Rgba8 c = PixelAt(*p, 70, 50, 2);
        return c.r > 200 && c.g < 60;
    })) << (p ? std::to_string(p->pixels.width) : std::string("no picture"));
    EXPECT_EQ(p->pixels.height, 1728);
    EXPECT_EQ(p->scale, 2.0f);
    // Laid out as before: the block's right edge at CSS pixel 120 is at picture pixel 240.
    EXPECT_GT(PixelAt(*p, 119, 50, 2).r, 200);
    EXPECT_GT(PixelAt(*p, 121, 50, 2).g, 200);
    events.Clear();
}

struct Base64Case {
    const char* name;
    const char* text;
    bool ok;
    const char* bytes;
};

class Base64Test : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Test, DecodesOrRefuses) {
    std::string out;
    EXPECT_EQ(platform::DecodeBase64(GetParam().text, out), GetParam().ok);
    if (GetParam().ok)
        EXPECT_EQ(out, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Base64Test,
    ::testing::Values(Base64Case{"Empty", "", true, ""}, Base64Case{"Padded", "TWE=", true, "Ma"},
                      Base64Case{"Unpadded", "TWE", true, "Ma"}, Base64Case{"Whole", "TWFu", true, "Man"},
                      Base64Case{"OneLeftOver", "TWFuT", false, ""},
                      Base64Case{"StrangeCharacter", "TW!u", false, ""},
                      Base64Case{"DataAfterPadding", "TQ==TQ", false, ""}),
    [](const ::testing::TestParamInfo<Base64Case>& row) { return std::string(row.param.name); });

TEST(FrameDecoding, ANonJpegIsRefusedWithoutCrashing) {
    platform::PixelBuffer out;
    std::string why;
    EXPECT_FALSE(platform::DecodeJpeg("not a picture at all", out, why));
    EXPECT_NE(why.find("JPEG"), std::string::npos) << why;
    EXPECT_FALSE(platform::DecodeJpeg(std::string("\xFF\xD8\xFF\xE0", 4), out, why)); // cut short
}

// A 40x30 picture of one colour with the given pixels set to another.
platform::PixelBuffer Picture(int width, int height, const std::vector<std::pair<int, int>>& marked) {
    platform::PixelBuffer p;
    p.width = width;
    p.height = height;
    p.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 200);
    for (const auto& [x, y] : marked)
        p.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
               4] = 7;
    return p;
}

struct ChangeCase {
    const char* name;
    std::vector<std::pair<int, int>> before, after;
    int width, height; // of the picture after
    platform::PixelRect box;
};

class ChangedBoxTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedBoxTest, HoldsEveryPixelThatDiffersAndNoMore) {
    const ChangeCase& c = GetParam();
    const platform::PixelRect box =
        platform::ChangedBox(Picture(40, 30, c.before), Picture(c.width, c.height, c.after));
    EXPECT_EQ(box.x, c.box.x);
    EXPECT_EQ(box.y, c.box.y);
    EXPECT_EQ(box.w, c.box.w);
    EXPECT_EQ(box.h, c.box.h);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ChangedBoxTest,
    ::testing::Values(ChangeCase{"Same", {{3, 4}}, {{3, 4}}, 40, 30, {0, 0, 0, 0}},
                      ChangeCase{"OnePixel", {}, {{5, 6}}, 40, 30, {5, 6, 1, 1}},
                      ChangeCase{"Corners", {}, {{0, 0}, {39, 29}}, 40, 30, {0, 0, 40, 30}},
                      ChangeCase{
                          "MovedSpinner", {{10, 12}, {11, 12}}, {{11, 12}, {12, 13}}, 40, 30, {10, 12, 3, 2}},
                      ChangeCase{"LastRowOnly", {}, {{20, 29}}, 40, 30, {20, 29, 1, 1}},
                      ChangeCase{"OtherSize", {}, {}, 40, 20, {0, 0, 40, 20}}),
    [](const ::testing::TestParamInfo<ChangeCase>& row) { return std::string(row.param.name); });

TEST(FrameDecoding, FramesAreToldFromTheirFirstBytes) {
    EXPECT_TRUE(platform::IsScreencastFrame(R"({"method":"Page.screencastFrame","params":{"data":"..."}})"));
    EXPECT_FALSE(platform::IsScreencastFrame(R"({"id":3,"result":{}})"));
    // A page's own text that mentions the event is a string inside another message.
    EXPECT_FALSE(platform::IsScreencastFrame(
        R"({"id":3,"result":{"value":"{\"method\":\"Page.screencastFrame\"}"}})"));
}

} // namespace
