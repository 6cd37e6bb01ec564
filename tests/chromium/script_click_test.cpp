// The checkout's script commands against a real headless browser: web-click finds the element
// once the page has loaded, clicks it through the pointer where it shows and returns when the
// next page has finished; web-url prints the whole address.
#include "app/script_player.h"
#include "browser_fixture.h"
#include "platform/engine.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "platform/web_page.h"

namespace {

using namespace kt_test;

class ScriptClickTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = std::make_unique<LoopbackServer>();
        AddSite(*server);
        // The button appears only a while after the page has loaded, as a checkout's may.
        server->Http().Get("/late", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<html><body><script>setTimeout(() => { const b = document.createElement('button');"
                " b.id = 'pay'; b.onclick = () => { location.href = '/second?paid=1'; };"
                " document.body.appendChild(b); }, 300);</script></body></html>",
                "text/html");
        });
        server->Start();
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        KT_REQUIRE_CHROMIUM();
        platform::ChromiumOptions options;
        options.dataDir = data.Path("data");
        factory = std::make_unique<platform::ChromiumWebViewFactory>(options);
        platform::GetServices().webViews = factory.get();
    }
    void TearDown() override { platform::GetServices().webViews = nullptr; }

    // Plays the script to its end, a frame at a time as the headless loop does.
    bool Play(const std::string& source, ScriptPlayer*& out) {
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_TRUE(ParseScript(source, "pay.txt", commands, error)) << error;
        player = std::make_unique<ScriptPlayer>(std::move(commands), "pay.txt", ScriptHost{});
        out = player.get();
        return PollUntil(*factory, [&] {
            player->AfterFrame(engine);
            return player->Finished() || player->Failed();
        });
    }

    static std::unique_ptr<LoopbackServer> server;
    TempDir data;
    std::unique_ptr<platform::ChromiumWebViewFactory> factory;
    platform::VirtualClock clock{0};
    platform::Engine engine{clock};
    std::unique_ptr<ScriptPlayer> player;
};

std::unique_ptr<LoopbackServer> ScriptClickTest::server;

TEST_F(ScriptClickTest, ClicksThroughPagesAndPrintsTheAddress) {
    // Shown as the checkout screen shows it: the page in its place under a toolbar, where the
    // script's click lands through the pointer.
    auto view = factory->Create(platform::WebViewOptions{{0, 96, 540, 864}});
    platform::GameObject* place = engine.CreateObject("WebView");
    place->Place(0, 96, 540, 864);
    place->AddComponent<platform::Image>();
    place->AddComponent<platform::WebPage>()->view = view.get();
    view->Load(server->Url("/late?order=7"));
    ScriptPlayer* p = nullptr;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(Play("web-click #pay\nweb-url\n", p));
    EXPECT_FALSE(p->Failed()) << p->Error();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, server->Url("/second?paid=1") + "\n");
    EXPECT_EQ(view->Url(), server->Url("/second?paid=1"));
}

} // namespace
