// A browser's life around its view: killed under it, missing altogether, closed with the view
// or with the factory. Every case ends with the process reaped and its profile folder gone.
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "browser_fixture.h"

namespace {

using namespace kt_test;

class LifecycleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = std::make_unique<LoopbackServer>();
        AddSite(*server);
        server->Start();
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        KT_REQUIRE_CHROMIUM();
        options.dataDir = data.Path("data");
        options.now = [] { return SteadySeconds() + ClockSkew(); };
        factory = std::make_unique<platform::ChromiumWebViewFactory>(options);
    }

    // A view with the first page loaded.
    std::unique_ptr<platform::WebView> OpenPage() {
        auto view = factory->Create(platform::WebViewOptions{});
        events.Watch(*view);
        view->Load(server->Url("/first"));
        EXPECT_TRUE(PollUntil(*factory, [&] { return !events.finished.empty(); })) << view->BrowserError();
        return view;
    }

    pid_t OnlyPid() {
        std::vector<pid_t> pids = factory->BrowserPids();
        EXPECT_EQ(pids.size(), 1u);
        return pids.empty() ? 0 : pids.front();
    }

    // The child is gone and reaped: it is no longer ours to wait for.
    static bool Reaped(pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) == -1 && errno == ECHILD;
    }

    bool ProfilesLeft() {
        std::error_code ec;
        std::filesystem::path tmp = data.Path("data/tmp");
        return std::filesystem::exists(tmp, ec) && !std::filesystem::is_empty(tmp, ec);
    }

    static std::unique_ptr<LoopbackServer> server;
    TempDir data;
    platform::ChromiumOptions options;
    std::unique_ptr<platform::ChromiumWebViewFactory> factory;
    EventLog events;
};

std::unique_ptr<LoopbackServer> LifecycleTest::server;

TEST_F(LifecycleTest, KilledBrowserClosesTheViewOnceWithItsError) {
    std::unique_ptr<platform::WebView> view = OpenPage();
    const pid_t pid = OnlyPid();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(ProfilesLeft());
    // The handler destroys the view, as a checkout that settles on close may.
    std::string errorSeen;
    view->onShouldClose.Subscribe(this, [&] {
        errorSeen = view->BrowserError();
        view.reset();
    });
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ASSERT_TRUE(PollUntil(*factory, [&] { return events.shouldClose > 0; }));
    // How it ended is told when known by then; that it went is told always.
    EXPECT_TRUE(errorSeen.find("signal 9") != std::string::npos ||
                errorSeen.find("went away") != std::string::npos)
        << errorSeen;
    EXPECT_EQ(view, nullptr);
    EXPECT_TRUE(PollUntil(*factory, [&] { return factory->Browsers() == 0; }));
    EXPECT_EQ(events.shouldClose, 1);
    EXPECT_TRUE(Reaped(pid));
    EXPECT_FALSE(ProfilesLeft());
}

TEST_F(LifecycleTest, DeadViewAnswersScriptsWithAFailureAndIgnoresCalls) {
    std::unique_ptr<platform::WebView> view = OpenPage();
    ASSERT_EQ(kill(OnlyPid(), SIGKILL), 0);
    ASSERT_TRUE(PollUntil(*factory, [&] { return events.shouldClose > 0; }));
    EXPECT_FALSE(view->Alive());
    EXPECT_FALSE(view->BrowserError().empty());
    view->Load(server->Url("/second"));
    view->Show();
    EXPECT_FALSE(view->Visible());
    int answers = 0;
    platform::WebViewResult result;
    view->EvaluateJavaScript("1", [&](const platform::WebViewResult& r) {
        ++answers;
        result = r;
    });
    EXPECT_EQ(answers, 0); // never from inside the call
    for (int i = 0; i < 5; ++i)
        factory->Poll();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(result.resultCode, "-1");
    EXPECT_EQ(events.shouldClose, 1);
    EXPECT_TRUE(factory->LiveViews().empty());
}

TEST_F(LifecycleTest, WindowClosedFromThePageIsACloseWithoutError) {
    // The page closing its own window gives the browser's events of a player closing it.
    auto view = factory->Create(platform::WebViewOptions{});
    events.Watch(*view);
    const pid_t pid = OnlyPid();
    int answers = 0;
    view->EvaluateJavaScript("window.close()", [&](const platform::WebViewResult&) { ++answers; });
    ASSERT_TRUE(PollUntil(*factory, [&] { return events.shouldClose > 0; }));
    EXPECT_EQ(view->BrowserError(), "");
    EXPECT_FALSE(view->Alive());
    EXPECT_EQ(answers, 1);
    // Its last window gone, the browser ends by itself; the view's end reaps it.
    view.reset();
    ASSERT_TRUE(PollUntil(*factory, [&] { return factory->Browsers() == 0; }));
    EXPECT_EQ(events.shouldClose, 1);
    EXPECT_TRUE(Reaped(pid));
    EXPECT_FALSE(ProfilesLeft());
}

TEST_F(LifecycleTest, MissingBrowserIsToldFromPollWithWhatToInstall) {
    options.binary = data.Path("no-such-chromium");
    factory = std::make_unique<platform::ChromiumWebViewFactory>(options);
    LogCatcher log;
    auto view = factory->Create(platform::WebViewOptions{});
    events.Watch(*view);
    EXPECT_EQ(events.shouldClose, 0); // not from inside Create
    EXPECT_NE(view->BrowserError().find("apt-get install chromium"), std::string::npos)
        << view->BrowserError();
    EXPECT_TRUE(log.Contains("apt-get install chromium"));
    factory->Poll();
    EXPECT_EQ(events.shouldClose, 1);
    EXPECT_FALSE(view->Alive());
    factory->Poll();
    EXPECT_EQ(events.shouldClose, 1);
    EXPECT_FALSE(ProfilesLeft());
}

// A "browser" that is not one: it ends at once, or never answers.
struct BrokenBrowser {
    const char* name;
    const char* script;
    double skew; // seconds the clock jumps once it runs
    const char* error;
    bool installHint; // the error tells how to install Chromium
};

class BrokenBrowserTest : public LifecycleTest, public ::testing::WithParamInterface<BrokenBrowser> {};

TEST_P(BrokenBrowserTest, IsToldOnceFromPollNamingWhatFailed) {
    const BrokenBrowser& c = GetParam();
    const std::string binary = data.Path("fake-chromium");
    {
        std::ofstream out(binary);
        out << "#!/bin/sh\n" << c.script << "\n";
    }
    std::filesystem::permissions(binary, std::filesystem::perms::owner_all);
    options.binary = binary;
    factory = std::make_unique<platform::ChromiumWebViewFactory>(options);
    auto view = factory->Create(platform::WebViewOptions{});
    events.Watch(*view);
    const pid_t pid = OnlyPid();
    view->Load(server->Url("/first"));
    for (int i = 0; i < 5; ++i)
        factory->Poll();
    ClockSkew() += c.skew;
    const bool closed = PollUntil(*factory, [&] { return events.shouldClose > 0; });
    ClockSkew() -= c.skew;
    ASSERT_TRUE(closed);
    EXPECT_NE(view->BrowserError().find(c.error), std::string::npos) << view->BrowserError();
    // Only a browser that ended by itself points at the installation; one that hangs says so.
    EXPECT_EQ(view->BrowserError().find("apt-get install chromium") != std::string::npos, c.installHint)
        << view->BrowserError();
    view.reset();
    ASSERT_TRUE(PollUntil(*factory, [&] { return factory->Browsers() == 0; }));
    EXPECT_EQ(events.shouldClose, 1);
    EXPECT_TRUE(events.finished.empty());
    EXPECT_TRUE(Reaped(pid));
    EXPECT_FALSE(ProfilesLeft());
}

INSTANTIATE_TEST_SUITE_P(
    Starts, BrokenBrowserTest,
    ::testing::Values(BrokenBrowser{"EndsAtOnce", "exit 3", 0, "the browser exited with status 3", true},
                      BrokenBrowser{"NeverAnswers", "exec sleep 60", 30,
                                    "the browser started but did not open its page within 20 s", false}),
    [](const ::testing::TestParamInfo<BrokenBrowser>& row) { return std::string(row.param.name); });

TEST_F(LifecycleTest, DestroyedViewClosesAndReapsItsBrowser) {
    std::unique_ptr<platform::WebView> view = OpenPage();
    const pid_t pid = OnlyPid();
    ASSERT_EQ(factory->LiveViews().size(), 1u);
    EXPECT_EQ(factory->LiveViews().front(), view.get());
    view.reset();
    EXPECT_TRUE(factory->LiveViews().empty());
    ASSERT_TRUE(PollUntil(*factory, [&] { return factory->Browsers() == 0; }));
    EXPECT_TRUE(Reaped(pid));
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid) + "/status"));
    EXPECT_FALSE(ProfilesLeft());
    EXPECT_EQ(events.shouldClose, 0); // closed by the game, not by the player
}

TEST_F(LifecycleTest, FactoryGoingFirstReapsTheBrowserOfAnOpenView) {
    std::unique_ptr<platform::WebView> view = OpenPage();
    const pid_t pid = OnlyPid();
    factory.reset();
    EXPECT_TRUE(Reaped(pid));
    EXPECT_FALSE(ProfilesLeft());
    EXPECT_FALSE(view->Alive());
    view.reset(); // harmless once its browser is gone
}

} // namespace

namespace {

// What a browser killed with its game leaves: its profile, with its lock naming its process.
void LeftProfile(const std::filesystem::path& dir, const std::string& lockTarget) {
    std::filesystem::create_directories(dir / "Default");
    std::ofstream(dir / "Default" / "History") << "order addresses";
    if (!lockTarget.empty())
        std::filesystem::create_symlink(lockTarget, dir / "SingletonLock");
}

std::string Host() {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

TEST(ProfileSweep, ANewRunRemovesWhatDeadBrowsersLeftAndKeepsWhatARunningOneHolds) {
    TempDir data;
    const std::filesystem::path tmp = data.Path("data/tmp");
    // A process that has surely ended: a child of ours, reaped.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    int status = 0;
    waitpid(gone, &status, 0);
    LeftProfile(tmp / "chromium-dead01", Host() + "-" + std::to_string(gone));
    LeftProfile(tmp / "chromium-nolock", "");
    LeftProfile(tmp / "chromium-alive1", Host() + "-" + std::to_string(getpid()));
    LeftProfile(tmp / "keep-me", "");

    platform::ChromiumOptions options;
    options.dataDir = data.Path("data");
    platform::ChromiumWebViewFactory factory(options);
    EXPECT_FALSE(std::filesystem::exists(tmp / "chromium-dead01"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "chromium-nolock"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "chromium-alive1")) << "a running browser's profile stays";
    EXPECT_TRUE(std::filesystem::exists(tmp / "keep-me")) << "only browser profiles are swept";
}

} // namespace
