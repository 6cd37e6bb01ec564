// AdsControl on a real engine: which service it plays on, what its rewarded advert reports for
// each way an advert can end (exactly once), its one instance across scene changes, the
// "AdsCounter" preference and the two pages it opens.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/browser.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/temp_dir.h"
#include "rewards/ads_control.h"

using namespace platform;

namespace {

// Public throughout: the case tables drive the fixture from lambdas.
class AdsControlTest : public ::testing::Test {
public:
    // The services are global and hold plain pointers into this fixture. The settings are written
    // here, before a test makes its AdsControl, and a test can replace them by calling Settings
    // again first.
    void SetUp() override {
        GetServices().prefs = prefs.get();
        GetServices().contentDir = content.Path("");
        Settings(R"({"AdsZoneID": "rewardedVideo", "houseAdsSeconds": 3,
                     "socialURL": "https://social.example/kt", "marketURL": "https://store.example/kt"})");
    }
    // The engine goes first, so its components are destroyed while the services are still
    // installed. Clearing the services then drops the pointer to prefs before the fixture's
    // members are destroyed.
    void TearDown() override {
        engine.reset();
        GetServices() = Services{};
    }
    // Replaces the whole file, so keys from an earlier call are gone. The temporary stream closes
    // at the end of the statement, which puts the text on disk before the next line runs.
    void Settings(const std::string& json) { std::ofstream(content.Path("settings.json")) << json; }

    // The engine is made on the first call only, so a second call puts another AdsControl into the
    // same engine. That is how the single-instance test gets its duplicate.
    AdsControl* Make() {
        if (!engine) {
            engine = std::make_unique<Engine>(clock);
            engine->RegisterScene("Other",
                                  [](Engine& e, GameObject& root) { e.CreateObject("Other", &root); });
        }
        return engine->CreateObject("AdsControl")->AddComponent<AdsControl>();
    }
    // Needs a living AdsControl that plays on house adverts, since the result of the cast is
    // dereferenced directly.
    HouseAds& House() { return *dynamic_cast<HouseAds*>(AdsControl::Instance()->Service()); }
    // Runs whole frames at 60 per second, rounded to the nearest: 3.1 seconds is 186 frames, 0.1
    // is 6.
    void RunSeconds(double s) {
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i)
            engine->RunFrame(1.0 / 60);
    }

    TempDir content;
    std::unique_ptr<Prefs> prefs = MakeMemoryPrefs();
    // Declared before the engine, which is constructed on it, so that it is destroyed after the
    // engine.
    VirtualClock clock;
    std::unique_ptr<Engine> engine;
};

// How an advert ends, and what the caller of the rewarded advert hears.
struct Ending {
    const char* name;
    std::function<void(AdsControlTest&, HouseAds&)> prepare; // before asking for the advert
    std::function<void(AdsControlTest&)> play;               // after asking
    // A list instead of a single flag, so that no answer and a repeated answer both show up as a
    // mismatch.
    std::vector<bool> heard;
};
// googletest calls this to print the parameter by its name in failure messages.
void PrintTo(const Ending& c, std::ostream* os) {
    *os << c.name;
}

class AdsControlEnding : public AdsControlTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(AdsControlEnding, TheCallerHearsOnceWithTheOutcome) {
    AdsControl* ads = Make();
    // Comes after Make(), because House() reaches the service through the AdsControl instance.
    GetParam().prepare(*this, House());
    std::vector<bool> heard;
    ads->PlayDelegateRewardVideo([&](bool finished) { heard.push_back(finished); });
    GetParam().play(*this);
    EXPECT_EQ(heard, GetParam().heard);
    // Longer than the three-second advert of the settings, so a second, late answer would be
    // caught.
    RunSeconds(5);
    EXPECT_EQ(heard, GetParam().heard) << "exactly once";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdsControlEnding,
    ::testing::Values(Ending{"Watched",
                             [](AdsControlTest&, HouseAds&) {},
                             [](AdsControlTest& f) { f.RunSeconds(3.1); },
                             {true}},
                      Ending{"Closed",
                             [](AdsControlTest&, HouseAds&) {},
                             [](AdsControlTest& f) {
                                 // One second into a three-second advert, so the tap below closes
                                 // it early.
                                 f.RunSeconds(1);
                                 ASSERT_TRUE(TapButtonAtPath(*f.engine, "HouseAd/Close"));
                                 // Gives the answer a few frames to arrive, since it is not
                                 // delivered from inside the tap.
                                 f.RunSeconds(0.1);
                             },
                             {false}},
                      Ending{"CouldNotShow",
                             [](AdsControlTest&, HouseAds& h) { h.SetFailToShow(true); },
                             [](AdsControlTest& f) { f.RunSeconds(0.1); },
                             {false}},
                      // Nothing ready: the answer comes at once, before any frame, and nothing is shown.
                      Ending{"NoneReady",
                             [](AdsControlTest&, HouseAds& h) { h.SetFill(false); },
                             [](AdsControlTest&) {},
                             {false}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AdsControlTest, UsesTheInstalledServiceOrStartsHouseAdvertsFromTheSettings) {
    Settings(R"({"houseAdsFill": false})");
    AdsControl* ads = Make();
    EXPECT_FALSE(ads->GetRewardAvailable()) << "houseAdsFill false: nothing to watch";
    // Takes the first AdsControl with it, so that the one made below can become the instance.
    engine.reset();

    Settings(R"({"houseAdsFill": true, "AdsGameID_Android": "kt-test"})");
    // Built by hand instead of through Make(), because the installed service needs an engine
    // before the AdsControl exists.
    engine = std::make_unique<Engine>(clock);
    auto installed = MakeHouseAds(*engine, HouseAdsOptions{});
    // Must be in place before the component is added; otherwise AdsControl would start house
    // adverts of its own.
    GetServices().ads = installed.get();
    ads = engine->CreateObject("AdsControl")->AddComponent<AdsControl>();
    EXPECT_EQ(ads->Service(), installed.get());
    EXPECT_TRUE(installed->IsInitialized()) << "started with the game's identifier";
    EXPECT_TRUE(ads->GetRewardAvailable());
    installed->SetFill(false);
    EXPECT_FALSE(ads->GetRewardAvailable());
    engine->CreateObject("Dummy")->AddComponent<AdsControl>(); // its own removal must not touch the service
    engine->RunFrame(1.0 / 60);
    EXPECT_EQ(AdsControl::Instance(), ads);
    // Cleared first, so that the global pointer does not outlast the service it points to.
    GetServices().ads = nullptr;
    installed.reset(); // the service goes before the engine it hangs on
    engine.reset();
}

TEST_F(AdsControlTest, OneInstanceForTheWholeRun) {
    AdsControl* first = Make();
    AdsControl* second = Make();
    // The duplicate's removal is checked only after a frame has run.
    engine->RunFrame(1.0 / 60);
    EXPECT_EQ(AdsControl::Instance(), first);
    EXPECT_NE(engine->Find("AdsControl"), nullptr);
    EXPECT_EQ(engine->PersistentRoot().ChildCount(), 1u) << "the second removed itself";
    (void)second;

    engine->LoadScene("Other");
    engine->RunFrame(1.0 / 60);
    // Stops here if the instance was lost, because first is used again below.
    ASSERT_EQ(AdsControl::Instance(), first) << "kept across the scene change";
    bool finished = false;
    first->PlayDelegateRewardVideo([&](bool f) { finished = f; });
    RunSeconds(3.1);
    EXPECT_TRUE(finished);
}

TEST_F(AdsControlTest, AdsCounterStepsThroughZeroOneTwo) {
    AdsControl* ads = Make();
    std::vector<std::int64_t> seen;
    // Five calls go past one wrap: the value after 2 is 0. The fallback of -1 would reveal a call
    // that stored nothing.
    for (int i = 0; i < 5; ++i) {
        ads->showAds();
        seen.push_back(prefs->GetInt("AdsCounter", -1));
    }
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 0, 1, 2}));
    EXPECT_EQ(House().ShowCount(), 0) << "no advert is shown";
}

TEST_F(AdsControlTest, OpensTheSocialAndStorePagesOfTheSettings) {
    // Constructing it is enough to collect the opened pages; it is not passed to anything here.
    RecordingBrowser browser;
    AdsControl* ads = Make();
    ads->ShowFB();
    ads->RateMyGame();
    EXPECT_EQ(browser.opened,
              (std::vector<std::string>{"https://social.example/kt", "https://store.example/kt"}));
}

TEST_F(AdsControlTest, TheRawResultAndTheDefaultOptions) {
    AdsControl* ads = Make();
    std::vector<AdResult> got;
    // Unlike the bool of PlayDelegateRewardVideo, which is false for both, the raw result tells a
    // closed advert (Skipped) from one that could not be shown (Failed).
    ads->PlayCallbackRewardVideo([&](AdResult r) { got.push_back(r); });
    RunSeconds(1);
    ASSERT_TRUE(TapButtonAtPath(*engine, "HouseAd/Close"));
    RunSeconds(0.1);
    EXPECT_EQ(got, std::vector<AdResult>{AdResult::Skipped});

    ads->ShowRewardVideo(); // its result goes nowhere
    EXPECT_TRUE(House().IsShowing());
    RunSeconds(3.1);
    EXPECT_FALSE(House().IsShowing());
    // The second advert ran to its end without calling the first one's callback again.
    EXPECT_EQ(got.size(), 1u);
}

} // namespace
