// Diamonds for adverts in the real game scene: whatever way the advert ends it pays once; no
// advert means the refusal; five rewards start the cooldown, a sixth is ignored, the cooldown
// counts down and opens adverts again, also across a restart and with the clock set back.
#include "rewards/free_scene_fixture.h"

namespace {

// Steps shared by the advert tests: open the scene with the gift already taken, then watch adverts
// through the real button.
class AdvertRewards : public FreeDiamondScene {
public:
    // Today's gift has been taken, so the advert button is the one offered.
    void OpenAfterGift() {
        // Stamping the gift with the current time keeps it from being due again, and a zero count
        // leaves the whole limit of adverts to watch.
        Open([&](FreeCoinData& d) {
            d.free = false;
            d.lastTimeGetFree = Stamp(clock->UnixTime());
            d.watchAds = 0;
        });
        // A failed ASSERT in a helper leaves only the helper; the calling test carries on.
        ASSERT_TRUE(Shown(kWatch));
        ASSERT_TRUE(Shown(kWatchLabel));
        ASSERT_FALSE(Shown(kRemaining));
    }
    // Valid once the scene is open and AdsControl plays on house adverts, as the cast is not
    // checked.
    platform::HouseAds& House() {
        return *dynamic_cast<platform::HouseAds*>(AdsControl::Instance()->Service());
    }
    // Taps the advert button and watches the advert to the end.
    void WatchOne() {
        ASSERT_TRUE(Tap(kWatch));
        // Just past the advert's five seconds, so the reward has been paid when this returns.
        RunSeconds(5.1);
    }
};

struct AdvertEnd {
    const char* name;
    // Key and value pairs applied before the scene opens.
    std::vector<std::pair<std::string, std::string>> settings;
    std::function<void(AdvertRewards&)> play; // after the tap
};
void PrintTo(const AdvertEnd& c, std::ostream* os) {
    *os << c.name;
}

class AdvertEnding : public AdvertRewards, public ::testing::WithParamInterface<AdvertEnd> {};

TEST_P(AdvertEnding, PaysOnce) {
    // Has to come before OpenAfterGift(), so that the adverts start with these settings.
    for (const auto& [key, value] : GetParam().settings)
        Setting(key, value);
    OpenAfterGift();
    const int before = Diamonds();
    // Called for its effect: it discards what was heard while opening, so the check below sees
    // only what the advert caused.
    Heard();
    ASSERT_TRUE(Tap(kWatch));
    GetParam().play(*this);
    // The same amount for all three endings, including an advert closed early or one that never
    // appeared.
    EXPECT_EQ(Diamonds(), before + kBonus);
    EXPECT_EQ(Data().watchAds, 1);
    EXPECT_EQ(Label(kWarning), kReceived);
    EXPECT_EQ(Heard(), std::vector<std::string>{"Rewarded"});
    EXPECT_EQ(Impressions(), 1);
    EXPECT_FALSE(Shown("HouseAd"));
    // Longer than a whole advert, so a second payment or impression would have time to show.
    RunSeconds(6);
    EXPECT_EQ(Diamonds(), before + kBonus) << "exactly once";
    EXPECT_EQ(Impressions(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdvertEnding,
                         ::testing::Values(AdvertEnd{"WatchedToTheEnd",
                                                     {},
                                                     [](AdvertRewards& f) {
                                                         // Still 0.2 seconds short of the end; the 0.3
                                                         // seconds below carry it to 5.1.
                                                         f.RunSeconds(4.8);
                                                         EXPECT_TRUE(f.Shown("HouseAd"));
                                                         EXPECT_EQ(f.Data().watchAds, 0)
                                                             << "nothing before the end";
                                                         f.RunSeconds(0.3);
                                                     }},
                                           AdvertEnd{"ClosedEarly",
                                                     {},
                                                     [](AdvertRewards& f) {
                                                         // Well before the end, yet PaysOnce still expects
                                                         // the full bonus after this.
                                                         f.RunSeconds(1);
                                                         ASSERT_TRUE(f.Tap("HouseAd/Close"));
                                                         f.RunSeconds(0.1);
                                                     }},
                                           AdvertEnd{"CouldNotShow",
                                                     {{"houseAdsFailToShow", "true"}},
                                                     [](AdvertRewards& f) { f.RunSeconds(0.1); }}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(AdvertRewards, NoAdvertIsRefusedAndChangesNothing) {
    // With no fill the service has nothing ready, which differs from an advert that fails to show:
    // that one still pays.
    Setting("houseAdsFill", "false");
    OpenAfterGift();
    const int before = Diamonds();
    Heard();
    ASSERT_TRUE(Tap(kWatch));
    // Long enough for a whole advert, so a late payment would be noticed.
    RunSeconds(6);
    EXPECT_EQ(Label(kWarning), kNoVideo);
    EXPECT_EQ(Heard(), std::vector<std::string>{"Notification"});
    EXPECT_EQ(Diamonds(), before);
    EXPECT_EQ(Data().watchAds, 0);
    EXPECT_EQ(House().ShowCount(), 0);
    EXPECT_EQ(Impressions(), 0);
}

TEST_F(AdvertRewards, TheLimitStartsTheCooldownWhichOpensAdvertsAgain) {
    OpenAfterGift();
    const int before = Diamonds();
    // Stops one short of the limit, so that the advert which starts the cooldown can be examined
    // separately.
    for (int i = 0; i < kLimit - 1; ++i)
        WatchOne();
    EXPECT_EQ(Data().watchAds, kLimit - 1);
    EXPECT_TRUE(Data().lastTimeWatchAd != Stamp(clock->UnixTime())) << "only the last one stamps";

    ASSERT_TRUE(Tap(kWatch));
    // Barely past the end of the advert, so that the clock read next still gives the same stamp as
    // the reward and the label still shows the full cooldown.
    RunSeconds(5.05);
    const double reached = clock->UnixTime();
    EXPECT_EQ(Data().watchAds, kLimit);
    EXPECT_EQ(Data().lastTimeWatchAd, Stamp(reached));
    EXPECT_EQ(Diamonds(), before + kLimit * kBonus);
    EXPECT_FALSE(Shown(kWatchLabel));
    ASSERT_TRUE(Shown(kRemaining));
    EXPECT_EQ(Label(kRemaining), "1m30s");

    // A sixth advert can still be watched, but pays nothing.
    WatchOne();
    EXPECT_EQ(Diamonds(), before + kLimit * kBonus);
    EXPECT_EQ(Data().watchAds, kLimit);
    // The sixth advert adds no impression either, although it was shown.
    EXPECT_EQ(Impressions(), kLimit);
    // About 5.1 of the 90 seconds are gone; the remaining 84.9 are rounded up to 85.
    EXPECT_EQ(Label(kRemaining), "1m25s");

    // Together with the 5.1 seconds of the sixth advert this makes 89 since the limit was reached,
    // leaving one second.
    RunSeconds(kCooldown - 5.1 - 1);
    EXPECT_EQ(Label(kRemaining), "1s");
    EXPECT_EQ(Data().watchAds, kLimit);
    RunSeconds(1.1);
    // The running scene resets the count itself when the time is up; no reopening is needed.
    EXPECT_EQ(Data().watchAds, 0);
    EXPECT_TRUE(Shown(kWatchLabel));
    EXPECT_FALSE(Shown(kRemaining));

    WatchOne();
    EXPECT_EQ(Data().watchAds, 1);
    // Seven adverts watched, six paid: the one during the cooldown does not count.
    EXPECT_EQ(Diamonds(), before + (kLimit + 1) * kBonus);
}

// The game closed during the cooldown and opened again later, or with the device's clock set back
// (the cooldown never shows more than its length, nor less than nothing).
struct Reopen {
    const char* name;
    // Both moves are in seconds from the moment the game closed, and are set separately so that
    // the two clocks can disagree.
    double deviceClockMoves;
    double serverClockMoves;
    int watchAds;
    const char* remaining; // nullptr: the cooldown is over
};
void PrintTo(const Reopen& c, std::ostream* os) {
    *os << c.name;
}

class ReopenDuringCooldown : public AdvertRewards, public ::testing::WithParamInterface<Reopen> {};

TEST_P(ReopenDuringCooldown, TheCheckSettlesTheCooldown) {
    // Starts directly at the limit with a fresh stamp, which saves watching five adverts first.
    Open([&](FreeCoinData& d) {
        d.free = false;
        d.lastTimeGetFree = Stamp(clock->UnixTime());
        d.watchAds = kLimit;
        d.lastTimeWatchAd = Stamp(clock->UnixTime());
    });
    ASSERT_EQ(Label(kRemaining), "1m30s");
    Close();

    // Read once, so that both clocks move from the same moment.
    const double closedAt = clock->UnixTime();
    clock->SetUnixTime(closedAt + GetParam().deviceClockMoves);
    server->SetTime(closedAt + GetParam().serverClockMoves);
    Open();
    EXPECT_EQ(Data().watchAds, GetParam().watchAds);
    // Exactly one of the two labels is visible: the time left or the offer to watch.
    EXPECT_EQ(Shown(kRemaining), GetParam().remaining != nullptr);
    EXPECT_EQ(Shown(kWatchLabel), GetParam().remaining == nullptr);
    if (GetParam().remaining) {
        EXPECT_EQ(Label(kRemaining), GetParam().remaining);
    }
}

// The cooldown is 90 seconds: 180 away is past its end and clears the count, while 45 away leaves
// 45. With the device a day behind and the server unmoved, the full 90 remain.
INSTANTIATE_TEST_SUITE_P(Cases, ReopenDuringCooldown,
                         ::testing::Values(Reopen{"AfterItEnded", 180, 180, 0, nullptr},
                                           Reopen{"HalfWay", 45, 45, FreeDiamondScene::kLimit, "45s"},
                                           // Only the device's clock goes back; the time server's does not.
                                           Reopen{"DeviceClockSetBackADay", -86400, 0,
                                                  FreeDiamondScene::kLimit, "1m30s"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(AdvertRewards, TheCooldownStopsInTheBackgroundAndResumesOnReturn) {
    OpenAfterGift();
    for (int i = 0; i < kLimit; ++i)
        WatchOne();
    ASSERT_TRUE(Shown(kRemaining));
    RunSeconds(10);
    engine->NotifyPause(true);
    EXPECT_FALSE(Coin()->cooldown);
    // Moves time on without running frames, as when the game is in the background.
    clock->Jump(30);
    // The time server has to follow the jump, since the check on return relies on it.
    server->SetTime(clock->UnixTime());
    engine->NotifyPause(false);
    // The cooldown starts again only with the check, so the label is read after it.
    WaitForCheck();
    EXPECT_TRUE(Coin()->cooldown);
    // Ten seconds in the game and 30 away, plus the tail of the last advert, leave just under 50,
    // rounded up.
    EXPECT_EQ(Label(kRemaining), "50s") << "counted from the stamp, away time included";
}

} // namespace
