// The first-run marker and the hooks that do nothing.
#include <gtest/gtest.h>

#include "shell/shell_fixture.h"
#include "shell/tracking.h"

namespace {

// Checks how Tracking decides whether this is the first run, and that its reporting hooks leave no
// trace. The decision is made on a frame and rests on the first_session key in the preference
// store, which survives Restart. A test therefore adds the component, runs a frame and only then
// reads first.
class TrackingTest : public ShellTest {
protected:
    Tracking* AddTracking() { return engine->CreateObject("Tracking")->AddComponent<Tracking>(); }
};

TEST_F(TrackingTest, FirstRunIsMarkedOnceAndLaterRunsFindTheMarker) {
    Tracking* t = AddTracking();
    EXPECT_FALSE(prefs->HasKey("first_session")); // it is decided on the first frame
    Frames(1);
    EXPECT_TRUE(t->first);
    EXPECT_EQ(prefs->GetInt("first_session"), std::optional<std::int64_t>(1));
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE(run);
        // Keeps the store but replaces the engine, so the earlier Tracking is gone and instance
        // must point to the new one.
        Restart();
        Tracking* later = AddTracking();
        Frames(1);
        EXPECT_FALSE(later->first);
        EXPECT_EQ(Tracking::instance, later);
        EXPECT_EQ(prefs->GetInt("first_session"), std::optional<std::int64_t>(1));
    }
}

// The key's presence decides, not its value: "yes" is not the 1 that Tracking writes, yet it
// counts and is left unchanged.
TEST_F(TrackingTest, MarkerOfAnyValueCountsAsAnEarlierRun) {
    prefs->SetString("first_session", "yes");
    Tracking* t = AddTracking();
    Frames(1);
    EXPECT_FALSE(t->first);
    EXPECT_EQ(prefs->GetString("first_session"), std::optional<std::string>("yes"));
}

TEST_F(TrackingTest, ASecondTrackingRemovesItself) {
    Tracking* t = AddTracking();
    platform::GameObject* second = engine->CreateObject("Tracking2");
    second->AddComponent<Tracking>();
    // The duplicate goes as soon as it is added, before a frame runs, and the first one still
    // makes its decision afterwards.
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_EQ(Tracking::instance, t);
    Frames(1);
    EXPECT_TRUE(t->first);
}

TEST_F(TrackingTest, HooksChangeNothing) {
    Tracking* t = AddTracking();
    Frames(1);
    // An unrelated key, set to show that the advert hooks don't touch stored counters.
    prefs->SetInt("AdsCounter", 3);
    Tracking::Tutorial_Start("Step1");
    Tracking::Tutorial_Done("Step6");
    Tracking::UI_Interaction("ManagerPopup", "HireManager");
    Tracking::UI_Interaction("", "");
    Tracking::Ads_Impress("reward", "BoostIncome");
    Tracking::Ads_Status("reward", "show", "GetFreeDiamond", "finished");
    Tracking::IAP("diamond_pack_1");
    Tracking::Rate_Show();
    Tracking::Rate_Action("Rated");
    Frames(3);
    EXPECT_TRUE(t->first);
    EXPECT_EQ(prefs->GetInt("first_session"), std::optional<std::int64_t>(1));
    EXPECT_EQ(prefs->GetInt("AdsCounter"), std::optional<std::int64_t>(3));
    EXPECT_EQ(engine->SceneRoot().ChildCount(), 2u); // the canvas and the tracking object
    // Covers log lines of every level, not just warnings.
    EXPECT_TRUE(logged.empty());
}

TEST_F(TrackingTest, WithoutAStoreTheRunIsNotCountedAsFirst) {
    // Only the service pointer is cleared; the fixture still owns the store. With nowhere to look
    // for the marker, first stays false and one warning is logged.
    platform::GetServices().prefs = nullptr;
    Tracking* t = AddTracking();
    Frames(1);
    EXPECT_FALSE(t->first);
    ASSERT_EQ(Warnings().size(), 1u);
    platform::GetServices().prefs = prefs.get();
}

} // namespace
