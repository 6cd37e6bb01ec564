// The warning and confirmation boxes, driven through their buttons as a player taps them, and
// the popup convention every screen follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/ui.h"
#include "shell/notification.h"
#include "shell/popup.h"
#include "shell/shell_fixture.h"
#include "shell/sound_manager.h"
#include "shell/tracking.h"

namespace {

// Drives the warning and confirmation boxes through the live UI: each test calls Notification,
// moves the virtual clock by frames, taps buttons by path and then reads the boxes, texts and
// recorded sounds. A confirmation keeps its action in n->done until Yes runs it or No drops it, so
// several tests check both the visible box and that stored action. The last test leaves
// Notification aside and follows Popup's open and close calls through a tracking observer.
class NotificationTest : public ShellTest {
protected:
    // The save and the sound object are made before the notification UI, and one frame runs before
    // the singleton is read. A failed assertion here makes GoogleTest skip the test body, so no
    // test runs with n null.
    void SetUp() override {
        ShellTest::SetUp();
        AddDataManager();
        engine->CreateObject("SoundManager")->AddComponent<SoundManager>();
        BuildNotificationUI(*canvas);
        Frames(1);
        n = Notification::instance;
        ASSERT_NE(n, nullptr);
        // Both boxes are hidden at this point, yet Find returns them, so the tests can hold these
        // pointers while the boxes open and close.
        warningBox = engine->Find("Canvas/Notification/Warning");
        confirmBox = engine->Find("Canvas/Notification/Confirm");
    }
    std::string WarningText() {
        return engine->Find("Canvas/Notification/Warning/Text")->GetComponent<platform::Text>()->text;
    }
    std::string Question() {
        return engine->Find("Canvas/Notification/Confirm/Panel/Text")->GetComponent<platform::Text>()->text;
    }
    // Each match adds one. The list is not cleared between calls, so the result counts from the
    // start of the test.
    int PopupSounds() const {
        int k = 0;
        for (const auto& p : audio->played)
            k += p.name == "Popup";
        return k;
    }

    Notification* n = nullptr;
    platform::GameObject* warningBox = nullptr;
    platform::GameObject* confirmBox = nullptr;
};

TEST_F(NotificationTest, BoxesStartHidden) {
    EXPECT_FALSE(warningBox->ActiveSelf());
    EXPECT_FALSE(confirmBox->ActiveSelf());
}

TEST_F(NotificationTest, SecondWarningReplacesTheTextAndStartsTheBoxOver) {
    n->Warning("Not Enough Diamond");
    auto* animator = warningBox->GetComponent<platform::Animator>();
    Seconds(1.0);
    // Shows that the animation had moved on, so the zero expected after the second warning means a
    // restart and not a clock that never ran.
    EXPECT_GT(animator->NormalizedTime(), 0.3f);
    n->Warning("success");
    EXPECT_EQ(WarningText(), "success");
    EXPECT_TRUE(warningBox->ActiveSelf());
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.0f);
    EXPECT_LT(warningBox->localScale.x, 1.0f); // growing in again
    // It stays its whole time counted from the second warning, then goes by itself.
    Seconds(kWarningSeconds - 0.1);
    // This check falls about six frames before the end of the display time; the next twelve frames
    // carry the clock about six past it.
    EXPECT_TRUE(warningBox->ActiveSelf());
    Seconds(0.2);
    EXPECT_FALSE(warningBox->ActiveSelf());
}

TEST_F(NotificationTest, WarningCloseButtonHidesItAtOnce) {
    n->Warning("No available video at the moment.");
    Frames(3);
    ASSERT_TRUE(Tap("Canvas/Notification/Warning/Close"));
    EXPECT_FALSE(warningBox->ActiveSelf());
}

TEST_F(NotificationTest, NewConfirmReplacesTheWaitingActionSoTheOldOneNeverRuns) {
    std::vector<std::string> ran;
    n->Confirm([&] { ran.push_back("unlock"); },
               "Do you want to unlock kitchen for <color=#00B5FFFF>5</color> diamond?");
    n->Confirm([&] { ran.push_back("barrier"); },
               "Do you want to remove barrier for <color=#00B5FFFF>9</color> diamond?");
    EXPECT_EQ(Question(), "Do you want to remove barrier for <color=#00B5FFFF>9</color> diamond?");
    // The second question sounds again although the box is already open.
    EXPECT_EQ(PopupSounds(), 2);
    // Twenty frames are a third of a second, longer than the 0.3 seconds in which the panel
    // reaches full size, so Yes is tapped on a settled panel.
    Frames(20);
    ASSERT_TRUE(Tap("Canvas/Notification/Confirm/Panel/Yes"));
    EXPECT_EQ(ran, (std::vector<std::string>{"barrier"}));
    EXPECT_FALSE(confirmBox->ActiveSelf());
    EXPECT_FALSE(static_cast<bool>(n->done));
    // A later yes with nothing waiting runs nothing again.
    n->Apply();
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(NotificationTest, NoForgetsTheActionAndApplyWithoutOneOnlyCloses) {
    int ran = 0;
    n->Confirm([&] { ++ran; }, "Buy?");
    ASSERT_TRUE(Tap("Canvas/Notification/Confirm/Panel/No"));
    EXPECT_FALSE(confirmBox->ActiveSelf());
    EXPECT_FALSE(static_cast<bool>(n->done));

    // A null action still opens the box. Since ran must stay 0 to the end, this Yes would also
    // expose the earlier action if No had left it behind.
    n->Confirm(nullptr, "Nothing waits");
    ASSERT_TRUE(confirmBox->ActiveSelf());
    ASSERT_TRUE(Tap("Canvas/Notification/Confirm/Panel/Yes"));
    EXPECT_FALSE(confirmBox->ActiveSelf());
    EXPECT_EQ(ran, 0);
}

TEST_F(NotificationTest, ConfirmationPanelGrowsInWhenItOpens) {
    n->Confirm([] {}, "Buy?");
    platform::GameObject* panel = engine->Find("Canvas/Notification/Confirm/Panel");
    // No frame has run yet, so the starting scale is set within Confirm itself. The tolerance
    // absorbs the float rounding of 0.6.
    EXPECT_NEAR(panel->localScale.x, 0.6f, 1e-5);
    Seconds(0.3);
    EXPECT_EQ(panel->localScale, (platform::Vec3{1, 1, 1}));
}

TEST_F(NotificationTest, ASecondNotificationRemovesItselfAndTheFirstStays) {
    platform::GameObject* second = BuildNotificationUI(*canvas);
    // Checked without running a frame: the duplicate is marked destroyed while it is being built,
    // and instance still points at the first.
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_EQ(Notification::instance, n);
    n->Warning("still here");
    EXPECT_EQ(WarningText(), "still here");
}

TEST_F(NotificationTest, PopupConventionPlaysTheSoundShowsAndReportsClosing) {
    std::vector<Tracking::Call> calls;
    Tracking::observer = [&](const Tracking::Call& c) { calls.push_back(c); };
    platform::GameObject* root = canvas->CreateChild("BoostPopup");
    platform::GameObject* panel = root->CreateChild("Panel");
    platform::AddPopupAnimator(*panel, root);
    // Hidden first, so that the later check proves Open is what shows it.
    root->SetActive(false);

    // Counting from here keeps the check independent of sounds played earlier.
    const std::size_t before = audio->played.size();
    Popup::Open(root);
    EXPECT_TRUE(root->ActiveSelf());
    ASSERT_EQ(audio->played.size(), before + 1);
    EXPECT_EQ(audio->played.back().name, "Popup");
    EXPECT_NEAR(panel->localScale.x, 0.6f, 1e-5);

    Popup::Close(root, "BoostPopup");
    EXPECT_FALSE(root->ActiveSelf());
    Popup::Open(root);
    // The animated close leaves the root active while the panel shrinks; 0.3 seconds, or 18
    // frames, later it is hidden.
    Popup::CloseAnimated(root, "BoostPopup");
    EXPECT_TRUE(root->ActiveSelf()); // shrinking away first
    Seconds(0.3);
    EXPECT_FALSE(root->ActiveSelf());
    Popup::Close(root); // a screen that does not report
    // The observer is static and its lambda refers to the local calls, so it is removed before
    // that vector goes away.
    Tracking::observer = nullptr;

    // Three closes but two reports: the plain and the animated close pass a screen name, the last
    // one passes none.
    const Tracking::Call closed{"UI_Interaction", {"BoostPopup", "ClosePopup"}};
    EXPECT_EQ(calls, (std::vector<Tracking::Call>{closed, closed}));
}

} // namespace
