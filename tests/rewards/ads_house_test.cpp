// House adverts on a real engine and virtual clock: when an advert is ready, how it ends
// (watched, closed, impossible to show), that every Show gets exactly one answer outside the call
// that asked, and that the overlay covers the game while it shows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui.h"

using namespace platform;

namespace {

// Each test gets its own engine, clock and started service; time moves only when a test runs
// frames, so countdowns are exact.
class HouseAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A full-screen button of the game underneath, to see what the overlay lets through.
        GameObject* ui = engine.CreateObject("UI");
        // With the pivot at the corner, the button spans the whole 540 by 960 screen.
        ui->pivot = {0, 0};
        ui->Place(0, 0, 540, 960);
        gameButton = ui->AddComponent<Button>();
        ads = MakeHouseAds(engine, options);
        // Without this nothing is ready and a Show fails, as NotStartedMeansNothingIsReady checks.
        ads->Initialize("test-game");
    }

    AdCallback Record() {
        return [this](AdResult r) { results.push_back(r); };
    }
    void RunSeconds(double s) {
        // Rounds to whole frames: 2.5 seconds is 150 of them, 0.2 is 12.
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i)
            engine.RunFrame(1.0 / 60);
    }
    // A missing overlay and an inactive one both count as not shown.
    bool OverlayShown() const {
        GameObject* o = engine.Find("HouseAd");
        return o && o->ActiveInHierarchy();
    }
    std::string Countdown() const {
        GameObject* o = engine.Find("HouseAd/Countdown");
        return o ? o->GetComponent<Text>()->text : "<none>";
    }
    // Null means that no button can be reached there, which is how the tests see the overlay
    // blocking the game's own button.
    Button* ButtonAtCentre() const { return HitTest(engine, {270, 480}).button; }

    HouseAdsOptions options;
    VirtualClock clock;
    // The order matters: the engine is built on the clock, and the service declared after it is
    // destroyed before it.
    Engine engine{clock};
    Button* gameButton = nullptr;
    std::unique_ptr<HouseAds> ads;
    std::vector<AdResult> results;
};

TEST_F(HouseAdsTest, AnAdvertWatchedToTheEndFinishesAfterItsCountdown) {
    ASSERT_TRUE(ads->IsReady());
    ads->Show("rewardedVideo", Record());
    EXPECT_TRUE(ads->IsShowing());
    EXPECT_FALSE(ads->IsReady()) << "one advert at a time";
    RunSeconds(2.5);
    // 2.5 seconds are left, and the countdown rounds up.
    EXPECT_EQ(Countdown(), "3");
    EXPECT_EQ(ButtonAtCentre(), nullptr) << "the overlay keeps taps from the game";
    // Brings the total to 4.9 seconds, just short of the end; the 0.2 below pass it.
    RunSeconds(2.4);
    EXPECT_TRUE(results.empty()) << "not before five seconds";
    EXPECT_TRUE(OverlayShown());
    RunSeconds(0.2);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(ButtonAtCentre(), gameButton);
    EXPECT_TRUE(ads->IsReady());
    // Twice the length of an advert, to catch a repeated answer.
    RunSeconds(10);
    EXPECT_EQ(results.size(), 1u) << "one answer per Show";
}

TEST_F(HouseAdsTest, ClosingEarlySkipsAndAStoppedGameClockDoesNotStretchTheAdvert) {
    clock.paused = true; // the game may stand still behind the advert
    ads->Show("", Record());
    RunSeconds(1.5);
    // 5 - 1.5 = 3.5 seconds left, shown as 4, although the game's clock is paused.
    EXPECT_EQ(Countdown(), "4");
    std::string error;
    ASSERT_TRUE(TapButtonAtPath(engine, "HouseAd/Close", &error)) << error;
    EXPECT_TRUE(results.empty()) << "the answer comes from the next frame, not from inside the tap";
    // A single frame is enough to deliver the answer and take the overlay down.
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Skipped});
    EXPECT_FALSE(OverlayShown());

    ads->Show("", Record());
    RunSeconds(5.1);
    EXPECT_EQ(results.back(), AdResult::Finished) << "counted on unscaled time";
    EXPECT_EQ(results.size(), 2u);
}

// Shows that cannot happen: each fails, from the next frame, once, and never puts the overlay up.
struct Refusal {
    const char* name;
    std::function<void(HouseAds&)> prepare;
    // Missing fill is visible in advance through IsReady(), whereas an advert that cannot be put
    // on screen still claims to be ready.
    bool readyBefore;
};
void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

class HouseAdsRefusal : public HouseAdsTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(HouseAdsRefusal, FailsOnceFromTheNextFrame) {
    GetParam().prepare(*ads);
    EXPECT_EQ(ads->IsReady(), GetParam().readyBefore);
    ads->Show("rewardedVideo", Record());
    EXPECT_TRUE(results.empty()) << "never inside Show";
    EXPECT_FALSE(ads->IsShowing());
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
    EXPECT_FALSE(OverlayShown());
    // Longer than a full advert, so the refused one cannot be running unseen and answer again.
    RunSeconds(6);
    EXPECT_EQ(results.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, HouseAdsRefusal,
                         ::testing::Values(Refusal{"NoFill", [](HouseAds& a) { a.SetFill(false); }, false},
                                           Refusal{"CannotPutOnScreen",
                                                   [](HouseAds& a) { a.SetFailToShow(true); }, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(HouseAdsTest, ASecondShowFailsWithoutDisturbingTheOneOnScreen) {
    // Separate optionals show which of the two Shows was answered, and that the first is still
    // waiting when the second fails.
    std::optional<AdResult> first, second;
    ads->Show("", [&](AdResult r) { first = r; });
    RunSeconds(1);
    ads->Show("", [&](AdResult r) { second = r; });
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(second, AdResult::Failed);
    EXPECT_FALSE(first.has_value());
    // With the first second and the single frame this passes five seconds, so the refused Show did
    // not restart the countdown.
    RunSeconds(4.1);
    EXPECT_EQ(first, AdResult::Finished);
}

TEST_F(HouseAdsTest, NotStartedMeansNothingIsReady) {
    // Shares the engine with the fixture's service, which has been started; being ready therefore
    // belongs to the service, not to the engine.
    auto fresh = MakeHouseAds(engine);
    EXPECT_FALSE(fresh->IsReady());
    std::vector<AdResult> got;
    fresh->Show("", [&](AdResult r) { got.push_back(r); });
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(got, std::vector<AdResult>{AdResult::Failed});
}

TEST_F(HouseAdsTest, TheServiceGoingAwayAnswersTheAdvertOnScreen) {
    ads->Show("", Record());
    RunSeconds(1);
    // The answer arrives during the destruction itself, as no later frame could deliver it.
    ads.reset();
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
    // The overlay is checked after one more frame, which must not bring a second answer either.
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(HouseAdsTest, TheAdvertOutlivesASceneChange) {
    engine.RegisterScene("Other", [](Engine& e, GameObject& root) { e.CreateObject("Other", &root); });
    ads->Show("", Record());
    RunSeconds(1);
    engine.LoadScene("Other");
    // 5.1 seconds in total across both scenes: the countdown carries on and does not start over.
    RunSeconds(4.1);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
}

} // namespace
