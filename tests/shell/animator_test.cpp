// The animation-state player: the popup triggers, clip lengths and the current clip, the default
// state on showing, and the four helper functions with their warnings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/helper_funcs_animation.h"
#include "platform/animator.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

using namespace platform;

namespace {

// Plays clips on a real Engine with a virtual clock and checks sizes, positions, opacity and state
// after a counted number of frames. A frame is 0.01 s unless told otherwise, so Frames(50) moves a
// clip of one second to its middle. Some tests drive the Animator directly, others go through
// HelperFuncs. While a test runs, the log sink collects warnings in the fixture, so a test can
// demand an exact list or none at all.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogSink(&AnimatorTest::Catch, this); }
    // The sink holds a pointer to this fixture, so it is taken out before the fixture and its
    // engine are destroyed.
    void TearDown() override { SetLogSink(nullptr, nullptr); }
    void Frames(int n, double dt = 0.01) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(dt);
    }
    std::vector<std::string> warnings;
    VirtualClock clock;
    // Built from the clock, so it must stay declared after it: members are constructed in this
    // order and destroyed in reverse.
    Engine engine{clock};

private:
    // Static because the sink is a plain function; the fixture comes back through the user
    // pointer. The text is copied, as a string_view does not own its characters.
    static void Catch(LogLevel level, std::string_view text, void* user) {
        if (level == LogLevel::Warning)
            static_cast<AnimatorTest*>(user)->warnings.emplace_back(text);
    }
};

TEST_F(AnimatorTest, PopupGrowsFromSixTenthsWithOvershootAndSettlesAtFullSize) {
    GameObject* root = engine.CreateObject("Root");
    GameObject* panel = root->CreateChild("Panel");
    AddPopupAnimator(*panel, root);
    HelperFuncs::PlayAnimatorByTigger(panel, "Popup");
    // No frame has run since the trigger, so the trigger itself must set the starting size.
    EXPECT_NEAR(panel->localScale.x, 0.6f, 1e-5); // the very first frame drawn is small
    // The overshoot is over by the last frame, so the peak is collected frame by frame over 0.25
    // s.
    float most = 0;
    for (int i = 0; i < 25; ++i) {
        Frames(1);
        most = std::max(most, panel->localScale.x);
    }
    EXPECT_GT(most, 1.02f);
    // Compared without a tolerance: the end must be exactly full size, not close to it.
    EXPECT_EQ(panel->localScale, (Vec3{1, 1, 1}));
    // A finished clip stays the current one, though IsPlaying is already false.
    EXPECT_TRUE(HelperFuncs::CheckAnimatorPlayClipByName(panel, "Popup"));
    EXPECT_FALSE(panel->GetComponent<Animator>()->IsPlaying());
    EXPECT_TRUE(warnings.empty());
}

TEST_F(AnimatorTest, ClosePopupShrinksThenHidesTheRootAndRestoresTheSize) {
    GameObject* root = engine.CreateObject("Root");
    GameObject* panel = root->CreateChild("Panel");
    AddPopupAnimator(*panel, root);
    HelperFuncs::PlayAnimatorByTigger(panel, "ClosePopup");
    // The looks are at 0.05 s for the swell, 0.15 s for the shrinking with the root still shown,
    // and 0.20 s for the hidden root.
    Frames(5);
    EXPECT_GT(panel->localScale.x, 1.0f); // a little swell before it goes
    Frames(10);
    EXPECT_TRUE(root->ActiveSelf());
    EXPECT_LT(panel->localScale.x, 0.95f);
    Frames(5);
    EXPECT_FALSE(root->ActiveSelf());
    // Back to full size although hidden, so the next showing does not begin with a shrunken panel.
    EXPECT_EQ(panel->localScale, (Vec3{1, 1, 1}));
}

TEST_F(AnimatorTest, TriggerSetWhileHiddenPlaysWhenShown) {
    GameObject* root = engine.CreateObject("Root");
    GameObject* panel = root->CreateChild("Panel");
    Animator* a = AddPopupAnimator(*panel, root);
    // Hiding the root also makes the panel below it inactive, so the trigger has to wait instead
    // of starting a clip.
    root->SetActive(false);
    a->SetTrigger("Popup");
    EXPECT_EQ(a->CurrentClip(), nullptr);
    root->SetActive(true);
    // Again no frame in between: showing the root starts the waiting clip at once and uses up the
    // trigger.
    EXPECT_EQ(a->CurrentStateName(), "Popup");
    EXPECT_NEAR(panel->localScale.x, 0.6f, 1e-5);
    EXPECT_FALSE(a->IsTriggerSet("Popup"));
}

TEST_F(AnimatorTest, DefaultStateStartsOverEachTimeTheObjectIsShown) {
    GameObject* box = engine.CreateObject("Box");
    auto* a = box->AddComponent<Animator>();
    AnimationClip show;
    show.name = "Show";
    show.length = 1.0f;
    // Goes down by 100 over one second, so 50 frames bring it to -50.
    show.offset = {{0, {0, 0, 0}}, {1.0f, {0, -100, 0}}};
    a->AddState(show);
    a->defaultState = "Show";
    // The default state starts on showing, and it was set while the box was already shown, so the
    // box is hidden and shown once.
    box->SetActive(false);
    box->SetActive(true);
    Frames(50);
    EXPECT_NEAR(a->NormalizedTime(), 0.5f, 1e-3);
    EXPECT_NEAR(box->localPosition.y, -50, 1e-2);
    box->SetActive(false);
    box->SetActive(true);
    EXPECT_NEAR(a->NormalizedTime(), 0.0f, 1e-6);
    // An offset clip starts from where the object stands when it starts.
    Frames(100);
    // The -50 left by the interrupted first run plus the full -100 of the second.
    EXPECT_NEAR(box->localPosition.y, -150, 1e-2);
}

TEST_F(AnimatorTest, AlphaTrackFadesEveryPictureAndLabelBelowFromItsOwnOpacity) {
    GameObject* box = engine.CreateObject("Box");
    auto* image = box->AddComponent<Image>();
    // The track multiplies each object's own opacity. Half way through, the image has 0.8 * 0.5 =
    // 0.4 and the label, which starts at 1, has 0.5.
    image->color.a = 0.8f;
    auto* label = box->CreateChild("Text")->AddComponent<Text>();
    auto* a = box->AddComponent<Animator>();
    AnimationClip fade;
    fade.name = "Fade";
    fade.length = 1.0f;
    fade.alpha = {{0, 1}, {1, 0}};
    a->AddState(fade);
    a->Play("Fade");
    Frames(50);
    EXPECT_NEAR(image->color.a, 0.4f, 1e-3);
    EXPECT_NEAR(label->color.a, 0.5f, 1e-3);
    // Played again half faded: the original opacity is the base, not the faded one.
    a->Play("Fade");
    EXPECT_NEAR(image->color.a, 0.8f, 1e-5);
    EXPECT_NEAR(label->color.a, 1.0f, 1e-5);
}

TEST_F(AnimatorTest, LoopingClipWrapsAndNeverEnds) {
    GameObject* o = engine.CreateObject("O");
    auto* a = o->AddComponent<Animator>();
    AnimationClip spin;
    spin.name = "Spin";
    spin.length = 1.0f;
    spin.loop = true;
    spin.rotation = {{0, 0}, {1, 360}};
    int ends = 0;
    spin.onEnd = [&](GameObject&) { ++ends; };
    a->AddState(spin);
    a->Play("Spin");
    // 2.5 s are two full turns and a half, so the time is 0.5 and the rotation 180 degrees. One
    // frame turns 3.6 degrees, which the tolerance of 4 allows for.
    Frames(250);
    EXPECT_NEAR(a->NormalizedTime(), 0.5f, 1e-2);
    EXPECT_NEAR(o->rotation, 180, 4);
    EXPECT_TRUE(a->IsPlaying());
    // Wrapping around twice must not count as an end.
    EXPECT_EQ(ends, 0);
}

TEST_F(AnimatorTest, HelpersAnswerFromTheClipsOfTheObject) {
    GameObject* o = engine.CreateObject("JumpCash");
    auto* a = o->AddComponent<Animator>();
    AnimationClip rise{"Rise", 0.8f};
    AnimationClip idle{"Idle", 0.0f};
    AnimationClip other{"Rise", 5.0f}; // a second clip of the same name: the first one counts
    a->AddState(rise);
    // Put on layer 1, apart from the two Rise clips, to show that the layers play independently.
    a->AddState(idle, 1);
    a->AddState(other);
    EXPECT_FLOAT_EQ(HelperFuncs::GetAnimationLength(o, "Rise"), 0.8f);
    // Names are matched by case. A clip that is not found gives length 0, and the empty warnings
    // list further down shows that this is not logged.
    EXPECT_FLOAT_EQ(HelperFuncs::GetAnimationLength(o, "rise"), 0.0f);
    // Adding states plays nothing by itself.
    EXPECT_FALSE(HelperFuncs::CheckAnimatorPlayClipByName(o, "Rise"));
    HelperFuncs::PlayAnimatorAnimation(o, "Rise");
    EXPECT_TRUE(HelperFuncs::CheckAnimatorPlayClipByName(o, "Rise"));
    // A state of another layer does not change what layer 0 plays.
    HelperFuncs::PlayAnimatorAnimation(o, "Idle");
    EXPECT_TRUE(HelperFuncs::CheckAnimatorPlayClipByName(o, "Rise"));
    EXPECT_EQ(a->CurrentStateName(1), "Idle");
    EXPECT_TRUE(warnings.empty());
    // Unknown states are logged and leave the layer as it is.
    HelperFuncs::PlayAnimatorAnimation(o, "Nope");
    EXPECT_TRUE(HelperFuncs::CheckAnimatorPlayClipByName(o, "Rise"));
    EXPECT_EQ(warnings.size(), 1u);
}

// One way in which the helpers find no Animator to use. The disable flag is read only when
// addAnimator is set.
struct Unusable {
    const char* what;
    bool addAnimator;
    bool disable;
};

TEST_F(AnimatorTest, HelpersWarnAndGiveNeutralAnswersWithoutAnEnabledAnimator) {
    for (const Unusable& u : {Unusable{"no animator", false, false}, Unusable{"disabled", true, true}}) {
        SCOPED_TRACE(u.what);
        // The whole list is compared below, so warnings of the previous case must be gone.
        warnings.clear();
        GameObject* o = engine.CreateObject("O");
        if (u.addAnimator) {
            auto* a = o->AddComponent<Animator>();
            a->AddState(AnimationClip{"Rise", 0.8f});
            // Played before it is disabled, so a clip had been started and the helper must still
            // answer false.
            a->Play("Rise");
            a->SetEnabled(!u.disable);
        }
        HelperFuncs::PlayAnimatorAnimation(o, "Rise");
        HelperFuncs::PlayAnimatorByTigger(o, "Popup");
        EXPECT_EQ(HelperFuncs::GetAnimationLength(o, "Rise"), 0.0f);
        EXPECT_FALSE(HelperFuncs::CheckAnimatorPlayClipByName(o, "Rise"));
        // One warning per call, in the order of the calls, each beginning with the name of its
        // helper.
        EXPECT_EQ(warnings,
                  (std::vector<std::string>{"PlayAnimatorAnimation Animator Is Can Not Use",
                                            "PlayAnimatorByTigger Animator Is Can Not Use",
                                            "GetAnimationLength Animator Is Can Not Use",
                                            "CheckAnimatorPlayClipByName Animator Is Can Not Use"}));
    }
    warnings.clear();
    // A null object gets the same neutral answer and one warning.
    EXPECT_EQ(HelperFuncs::GetAnimationLength(nullptr, "Rise"), 0.0f);
    EXPECT_EQ(warnings.size(), 1u);
}

} // namespace
