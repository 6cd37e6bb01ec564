// Figures: clips played frame by frame at a speed, looping or holding, skins, the set-up pose
// and the half turn, all through the sprite each frame shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/figure.h"
#include "platform/log.h"
#include "platform/sprites.h"
#include "platform/ui.h"

using namespace platform;

namespace {

class FigureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each picture is a solid colour unique to its skin, clip and frame, so a test can tell
        // them apart after painting.
        RegisterFigureModel(
            {"dummy", {"red", "blue"}, {{"Walk", 4, 8}, {"Stand", 1, 1}, {"Wave", 3, 10}}, "Stand"},
            [](SpriteCanvas& c, std::string_view skin, const FigureClip& clip, int frame, bool left) {
                const float k = static_cast<float>(frame) / 4.0f;
                c.FillRect({left ? 0.0f : 1.0f, 0, 1, 1},
                           Color{skin == "red" ? 1.0f : 0.0f, k, clip.name == "Walk" ? 1.0f : 0.5f, 1});
            });
        SetLogSink([](LogLevel, std::string_view text,
                      void* user) { static_cast<FigureTest*>(user)->logged.emplace_back(text); },
                   this);
        GameObject* o = engine.CreateObject("Hero");
        o->size = {2, 1};
        figure = o->AddComponent<Figure>();
        ASSERT_TRUE(figure->SetModel("dummy"));
    }
    void TearDown() override { SetLogSink(nullptr, nullptr); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(0.025);
    }
    std::string Shown() const { return figure->Body()->sprite; }

    VirtualClock clock;
    Engine engine{clock};
    Figure* figure = nullptr;
    std::vector<std::string> logged;
};

TEST_F(FigureTest, ANewFigureWearsTheFirstSkinInTheSetUpPose) {
    EXPECT_EQ(figure->Skin(), "red");
    EXPECT_EQ(figure->CurrentClip(), "Stand");
    EXPECT_EQ(Shown(), "dummy/red/Stand/0/r");
    EXPECT_EQ(figure->Body()->gameObject().size, (Vec2{2, 1})); // it fills the figure
}

TEST_F(FigureTest, ALoopingClipStepsAtItsRateTimesTheSpeedAndWraps) {
    figure->Play("Walk");
    // 8 frames a second, frames of 0.025 s: a new picture every fifth frame.
    const std::vector<std::pair<int, int>> seen = {{4, 0}, {1, 1}, {5, 2}, {5, 3}, {5, 0}};
    for (auto [frames, expected] : seen) {
        Frames(frames);
        EXPECT_EQ(figure->Frame(), expected);
        EXPECT_EQ(Shown(), "dummy/red/Walk/" + std::to_string(expected) + "/r");
    }
    figure->timeScale = 2;
    Frames(3); // 0.075 s at twice the rate: 1.2 frames on
    EXPECT_EQ(figure->Frame(), 1);
    figure->timeScale = 0;
    Frames(40);
    EXPECT_EQ(figure->Frame(), 1);
}

TEST_F(FigureTest, AClipPlayedOnceHoldsItsLastFrame) {
    figure->Play("Wave", false);
    Frames(100);
    EXPECT_EQ(figure->Frame(), 2);
    EXPECT_FALSE(figure->Looping());
    figure->Play("Wave", false); // playing it again starts it over
    EXPECT_EQ(figure->Frame(), 0);
}

TEST_F(FigureTest, SkinsAndTurnsChangeThePictureButNotThePlayback) {
    figure->Play("Walk");
    Frames(6);
    ASSERT_EQ(figure->Frame(), 1);
    EXPECT_TRUE(figure->SetSkin("blue"));
    EXPECT_EQ(Shown(), "dummy/blue/Walk/1/r");
    figure->TurnAround();
    EXPECT_TRUE(figure->FacingLeft());
    EXPECT_EQ(Shown(), "dummy/blue/Walk/1/l");
    figure->TurnAround();
    EXPECT_EQ(Shown(), "dummy/blue/Walk/1/r");
    EXPECT_FALSE(figure->SetSkin("green"));
    EXPECT_EQ(figure->Skin(), "blue");
    EXPECT_FALSE(figure->Play("Dance"));
    EXPECT_EQ(figure->CurrentClip(), "Walk");
    EXPECT_EQ(logged.size(), 2u); // both refusals are logged
}

TEST_F(FigureTest, TheSetUpPoseShowsUntilTheClipGoesOnFromItsStart) {
    figure->Play("Walk");
    Frames(11);
    ASSERT_EQ(figure->Frame(), 2);
    figure->SetToSetupPose();
    EXPECT_EQ(Shown(), "dummy/red/Stand/0/r");
    EXPECT_EQ(figure->CurrentClip(), "Walk");
    // Turned round or reskinned in the pose, it shows the pose so.
    figure->TurnAround();
    EXPECT_EQ(Shown(), "dummy/red/Stand/0/l");
    EXPECT_TRUE(figure->SetSkin("blue"));
    EXPECT_EQ(Shown(), "dummy/blue/Stand/0/l");
    Frames(1);
    EXPECT_EQ(Shown(), "dummy/blue/Walk/0/l");
}

TEST_F(FigureTest, FiguresThatGoAwayLeaveTheOthersPlaying) {
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 3; ++i) {
        crowd.push_back(engine.CreateObject("Extra"));
        crowd.back()->AddComponent<Figure>()->SetModel("dummy");
    }
    figure->Play("Walk");
    engine.Destroy(crowd[1]);
    Frames(5);
    engine.Destroy(crowd[0]);
    engine.Destroy(crowd[2]);
    Frames(5);
    EXPECT_EQ(figure->Frame(), 2); // ten frames of 0.025 s at 8 a second
    engine.Destroy(&figure->gameObject());
    Frames(2); // the engine's figure clock has nobody left
}

TEST_F(FigureTest, EveryPictureOfTheModelIsASpriteOfItsOwn) {
    const SpriteRegistry& sprites = SpriteRegistry::Default();
    std::vector<Rgba8> colours;
    for (const char* skin : {"red", "blue"})
        for (const char* clip : {"Walk", "Wave"})
            for (int f = 0; f < 3; ++f)
                for (bool left : {false, true}) {
                    const std::string name = FigureSpriteName("dummy", skin, clip, f, left);
                    ASSERT_TRUE(sprites.Has(name)) << name;
                    SpriteCanvas canvas(2, 1);
                    ASSERT_TRUE(sprites.Paint(name, canvas));
                    PixelBuffer px = canvas.ToPixels();
                    const Rgba8 painted = px.At(left ? 0 : 1, 0);
                    EXPECT_EQ(px.At(left ? 1 : 0, 0).a, 0) << name; // the facing is drawn mirrored
                    if (left) {
                        EXPECT_TRUE(colours.back() == painted) << name << " is not its right-facing picture";
                        continue;
                    }
                    for (Rgba8 c : colours)
                        EXPECT_FALSE(c == painted) << name << " looks like another picture";
                    colours.push_back(painted);
                }
    EXPECT_FALSE(sprites.Has(FigureSpriteName("dummy", "red", "Walk", 4, false)));
    EXPECT_EQ(FindFigureModel("nobody"), nullptr);
}

} // namespace

namespace {

// A window's painter looks at the scene each turn and marks the figures it sees.
class FigureOffScreenTest : public FigureTest {
protected:
    void SetUp() override {
        FigureTest::SetUp();
        GameObject* o = engine.CreateObject("Twin");
        o->size = {2, 1};
        twin = o->AddComponent<Figure>();
        twin->SetModel("dummy");
        Look(true);
    }
    // One look: the twin is always in view, the figure only when shown.
    void Look(bool figureInView) {
        engine.NoteSceneLook();
        twin->MarkSeen(engine.SceneLooks());
        if (figureInView)
            figure->MarkSeen(engine.SceneLooks());
    }
    Figure* twin = nullptr;
};

} // namespace

TEST_F(FigureOffScreenTest, AFigureOutOfViewHoldsItsPictureAndCatchesUpWhenSeen) {
    for (Figure* f : {figure, twin})
        f->Play("Walk");
    Frames(5);
    ASSERT_EQ(figure->Frame(), 1);
    Look(false); // scrolled away
    Frames(7);
    EXPECT_EQ(figure->Frame(), 1); // no picture changes off screen
    EXPECT_EQ(twin->Frame(), 2);
    Frames(5);
    Look(true); // back in view: it shows what it would have shown all along
    EXPECT_EQ(figure->Frame(), twin->Frame());
    EXPECT_EQ(Shown(), twin->Body()->sprite);
    Frames(9);
    EXPECT_EQ(figure->Frame(), twin->Frame());
}

TEST_F(FigureOffScreenTest, PlayingWhileOutOfViewStartsTheClipAfresh) {
    figure->Play("Walk");
    Look(false);
    Frames(15);
    figure->Play("Wave", false); // the game still drives its figures off screen
    twin->Play("Wave", false);
    Frames(9);
    Look(true);
    EXPECT_EQ(figure->CurrentClip(), "Wave");
    EXPECT_EQ(figure->Frame(), twin->Frame());
    Look(false);
    figure->SetToSetupPose();
    twin->SetToSetupPose();
    Frames(1);
    Look(true); // the clip's first frame, as a figure in view shows after the set-up pose
    EXPECT_EQ(figure->Frame(), twin->Frame());
    EXPECT_EQ(Shown(), "dummy/red/Wave/0/r");
}

TEST_F(FigureTest, WithoutAPainterLookingEveryFigureAnimates) {
    figure->Play("Walk");
    Frames(11);
    EXPECT_EQ(engine.SceneLooks(), 0u);
    EXPECT_EQ(figure->Frame(), 2);
}
