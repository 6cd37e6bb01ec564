// The loading screen on the engine's own background scene load, frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui.h"
#include "shell/loading.h"
#include "shell/shell_fixture.h"

namespace {

class LoadingTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        engine->RegisterScene("Loading", [](platform::Engine& e, platform::GameObject&) {
            platform::GameObject* c = e.CreateObject("Canvas");
            c->size = {540, 960};
            BuildLoadingScreen(*c, 3.0f);
        });
        engine->RegisterScene("Game",
                              [](platform::Engine& e, platform::GameObject&) { e.CreateObject("GameRoot"); });
    }

    struct Run {
        std::vector<std::string> labels; // one per frame while the loading screen is up
        std::vector<float> fills;
        int framesUntilGame = -1;
        double secondsUntilGame = 0;
    };
    // Frames of dt until the game scene is active (at most `limit` frames).
    Run Play(double dt, int limit = 2000) {
        Run run;
        for (int frame = 1; frame <= limit; ++frame) {
            engine->RunFrame(dt);
            if (engine->ActiveSceneName() == "Game") {
                run.framesUntilGame = frame;
                run.secondsUntilGame = clock->GameTime();
                break;
            }
            platform::GameObject* p = engine->Find("Canvas/Loading/Percent");
            run.labels.push_back(p->GetComponent<platform::Text>()->text);
            run.fills.push_back(
                engine->Find("Canvas/Loading/Bar/Fill")->GetComponent<platform::Image>()->fillAmount);
        }
        return run;
    }
};

int Percent(const std::string& label) {
    return std::stoi(label.substr(0, label.size() - 1));
}

TEST_F(LoadingTest, ThreeSecondsAtSixtyFramesCountZeroToNinetyNineThenTheGameOpens) {
    engine->LoadScene("Loading");
    Run run = Play(1.0 / 60);
    ASSERT_GT(run.framesUntilGame, 0) << "the game scene never opened";
    ASSERT_FALSE(run.labels.empty());
    EXPECT_EQ(run.labels.front(), "0%");
    EXPECT_EQ(run.fills.front(), 0.0f);
    int last = -1;
    for (std::size_t i = 0; i < run.labels.size(); ++i) {
        ASSERT_EQ(run.labels[i].back(), '%') << run.labels[i];
        int p = Percent(run.labels[i]);
        EXPECT_GE(p, last) << "frame " << i + 1;
        EXPECT_LE(p, 99) << "frame " << i + 1;
        last = p;
        EXPECT_NEAR(run.fills[i], p / 100.0f, 0.006f);
    }
    EXPECT_EQ(last, 99);
    // 180 frames of counting, then one frame for the held-back scene to open.
    EXPECT_NEAR(run.secondsUntilGame, 3.0, 2.5 / 60);
    // Frame k shows (k-1)/180 of the way: frame 4 is 1.67% -> "2%", frame 28 is 15%.
    EXPECT_EQ(run.labels[3], "2%");
    EXPECT_EQ(run.labels[27], "15%");
    EXPECT_EQ(engine->Find("Canvas/Loading"), nullptr);
    EXPECT_NE(engine->Find("GameRoot"), nullptr);
}

TEST_F(LoadingTest, RoundsHalvesToEven) {
    // 1/8 s frames over 4 s: frame k shows (k-1)/32 of the way; 12.5%, 37.5%, 62.5% and 87.5%
    // appear and go to their even neighbours.
    engine->LoadScene("Loading");
    engine->FindObjectOfType<Loading>()->loadingTime = 4.0f;
    Run run = Play(0.125);
    ASSERT_GE(run.labels.size(), 32u);
    EXPECT_EQ(run.labels[4], "12%");
    EXPECT_EQ(run.labels[12], "38%");
    EXPECT_EQ(run.labels[20], "62%");
    EXPECT_EQ(run.labels[28], "88%");
}

TEST_F(LoadingTest, SlowSceneLoadOpensWhenTheLoadEndsNotBefore) {
    engine->sceneLoadSeconds = 5.0;
    engine->LoadScene("Loading");
    Run run = Play(1.0 / 60);
    ASSERT_GT(run.framesUntilGame, 0);
    EXPECT_NEAR(run.secondsUntilGame, 5.0, 2.5 / 60);
    EXPECT_EQ(run.labels.back(), "99%"); // the count stops where the time ran out
}

TEST_F(LoadingTest, ActivationIsHeldBackUntilTheTimeIsUp) {
    engine->sceneLoadSeconds = 0.1;
    engine->LoadScene("Loading");
    engine->RunFrame(1.0 / 60);
    Loading* loading = engine->FindObjectOfType<Loading>();
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(loading->asyncOperation);
    EXPECT_EQ(loading->asyncOperation->scene, "Game");
    EXPECT_FALSE(loading->asyncOperation->allowSceneActivation);
    Seconds(2.0);
    EXPECT_EQ(engine->ActiveSceneName(), "Loading");
    EXPECT_NEAR(loading->asyncOperation->progress, 0.9f, 1e-6);
}

} // namespace

namespace {

TEST_F(LoadingTest, SpinnerTurnsClockwiseAtItsSpeedAndStaysWithinOneTurn) {
    engine->LoadScene("Loading");
    platform::GameObject* spinner = engine->Find("Canvas/Loading/Spinner");
    ASSERT_NE(spinner, nullptr);
    engine->RunFrame(1.0 / 60); // the first frame starts it
    const float start = spinner->rotation;
    Seconds(1.0);
    EXPECT_NEAR(spinner->rotation - start, 200.0f, 0.05f); // -200 degrees a second: clockwise
    Seconds(1.0);
    EXPECT_NEAR(spinner->rotation - start, 40.0f, 0.05f); // 400 degrees is one turn and 40
}

} // namespace
