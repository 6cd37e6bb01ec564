// The window repaints only the parts of its kept frame that changed. Whatever changed, the
// frame must come out exactly as a whole redraw of the same scene: random scenes of every kind
// of thing the painter draws are changed at random, step by step, and compared pixel by pixel
// with a renderer that draws every frame whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/cover.h"
#include "platform/engine.h"
#include "platform/renderer.h"
#include "platform/sdl/dirty_region.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sprites.h"
#include "platform/ui.h"

using namespace platform;

namespace {

constexpr int kW = 320, kH = 480;

class RandomScene {
public:
    RandomScene(Engine& engine, unsigned seed) : engine(engine), rng(seed) {
        root = engine.CreateObject("Screen");
        root->Place(0, 0, kW, kH);
        root->AddComponent<Image>()->color = {0.2f, 0.3f, 0.4f, 1};
        GameObject* view = Make(root, "View");
        view->Place(20, 60, 200, 260);
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = Make(view, "Content");
        scroll->content->Place(0, 0, 200, 1200);
        parents = {root, root, scroll->content, scroll->content};
        for (int i = 0; i < 40; ++i)
            Add();
    }

    // One random change of the kind a game makes between two frames.
    void Change() {
        if (objects.empty() || Roll(10) == 0) {
            Add();
            return;
        }
        GameObject* o = objects[Pick(objects.size())];
        switch (Roll(11)) {
        case 0:
            o->localPosition.x += Float(-30, 30), o->localPosition.y += Float(-30, 30);
            break;
        case 1: {
            const float s = Roll(2) ? Float(0.5f, 1.6f) : 0.25f * static_cast<float>(1 + Roll(6));
            o->localScale = {s, Roll(3) ? s : Float(0.5f, 1.6f), 1};
            break;
        }
        case 2:
            o->SetActive(!o->ActiveSelf());
            break;
        case 3:
            if (Image* image = o->GetComponent<Image>())
                image->color = RandomColor();
            break;
        case 4:
            if (Text* label = o->GetComponent<Text>())
                label->text = RandomText();
            else if (InputField* field = o->GetComponent<InputField>())
                field->SetText(RandomText());
            break;
        case 5:
            o->SetSiblingIndex(static_cast<int>(Roll(8)));
            break;
        case 6:
            if (Image* image = o->GetComponent<Image>()) {
                image->fill = static_cast<FillMethod>(Roll(4));
                image->fillAmount = Float(0, 1);
            }
            break;
        case 7:
            o->rotation = Roll(2) ? 0.0f : Float(-180, 180);
            break;
        case 8:
            scroll->offset = Float(0, 900);
            break;
        case 9:
            // It goes with everything inside it.
            std::erase_if(objects, [o](GameObject* x) {
                for (; x; x = x->Parent())
                    if (x == o)
                        return true;
                return false;
            });
            engine.Destroy(o);
            break;
        default:
            if (Button* button = o->GetComponent<Button>())
                button->interactable = !button->interactable;
            else
                o->size = {Float(4, 160), Float(4, 120)};
            break;
        }
    }

private:
    GameObject* Make(GameObject* parent, std::string name) {
        return engine.CreateObject(std::move(name), parent);
    }
    unsigned Roll(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng); }
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); }
    float Float(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    Color RandomColor() {
        return {Float(0, 1), Float(0, 1), Float(0, 1), Roll(3) ? 1.0f : Float(0.2f, 0.9f)};
    }
    std::string RandomText() {
        static const char* const texts[] = {"12",
                                            "Upgrade",
                                            "1.25M",
                                            "A longer label that has to wrap over lines",
                                            "<color=#FF0000FF>red</color> and white",
                                            "",
                                            "Unbroken_word_wider_than_its_box_by_far",
                                            "x"};
        return texts[Roll(8)];
    }

    // Something the game draws: a picture, a solid or rounded box, a label, a field, a button,
    // anywhere on the screen or in the scroll view, often nested in one made before.
    void Add() {
        GameObject* parent = objects.empty() || Roll(3) ? parents[Roll(4)] : objects[Pick(objects.size())];
        GameObject* o = Make(parent, "Thing" + std::to_string(made++));
        o->Place(Float(-20, 260), Float(-20, 420), Float(4, 160), Float(4, 120));
        if (parent == scroll->content)
            o->localPosition.y = Float(0, 1100);
        switch (Roll(6)) {
        case 0: {
            auto* image = o->AddComponent<Image>();
            image->sprite = Roll(2) ? "ring" : "stripes";
            image->color = RandomColor();
            break;
        }
        case 1: {
            auto* image = o->AddComponent<Image>();
            image->color = RandomColor();
            image->cornerRadius = Roll(2) ? 0.0f : Float(2, 20);
            break;
        }
        case 2: {
            auto* label = o->AddComponent<Text>();
            label->text = RandomText();
            label->fontSize = 10 + static_cast<int>(Roll(24));
            label->color = RandomColor();
            label->align = static_cast<TextAlign>(Roll(3));
            label->valign = static_cast<TextVAlign>(Roll(3));
            label->wrap = Roll(2) != 0;
            label->outline = Roll(2) != 0;
            label->bold = Roll(2) != 0;
            break;
        }
        case 3: {
            auto* field = o->AddComponent<InputField>();
            field->SetText(RandomText());
            field->placeholder = "Name";
            field->focused = Roll(2) != 0;
            break;
        }
        default: {
            auto* image = o->AddComponent<Image>();
            image->sprite = "ring";
            auto* button = o->AddComponent<Button>();
            button->interactable = Roll(2) != 0;
            break;
        }
        }
        objects.push_back(o);
    }

    Engine& engine;
    std::mt19937 rng;
    GameObject* root = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<GameObject*> parents;
    std::vector<GameObject*> objects;
    int made = 0;
};

struct Renderers {
    SpriteRegistry sprites;
    std::unique_ptr<SdlRenderer> partial, whole;
    explicit Renderers(int density = 1) {
        // Pictures with soft, see-through edges, so blending order shows in every pixel.
        sprites.Register("ring", [](SpriteCanvas& c) {
            const Rect b = c.Bounds();
            c.FillCircle({b.w / 2, b.h / 2}, std::min(b.w, b.h) * 0.45f, Rgb(0xFFD040, 0.8f));
            c.StrokeCircle({b.w / 2, b.h / 2}, std::min(b.w, b.h) * 0.3f, 3, Rgb(0x2040FF));
        });
        sprites.Register("stripes", [](SpriteCanvas& c) {
            const Rect b = c.Bounds();
            for (float x = 0; x < b.w; x += 6)
                c.FillRect({x, 0, 3, b.h}, Rgb(0xFF40A0, 0.6f));
        });
        std::string error;
        partial = SdlRenderer::Software(kW, kH, sprites, &error, density);
        whole = SdlRenderer::Software(kW, kH, sprites, &error, density);
        EXPECT_TRUE(partial && whole) << error;
    }
};

// The first pixel where two frames differ, or "" when they are the same.
std::string FirstDifference(Renderer& a, Renderer& b) {
    PixelBuffer pa, pb;
    if (!a.ReadPixels(pa) || !b.ReadPixels(pb))
        return "cannot read the frames";
    for (int y = 0; y < pa.height; ++y)
        for (int x = 0; x < pa.width; ++x)
            if (!(pa.At(x, y) == pb.At(x, y))) {
                std::ostringstream out;
                Rgba8 p = pa.At(x, y), q = pb.At(x, y);
                out << "pixel " << x << "," << y << " is " << int(p.r) << "," << int(p.g) << "," << int(p.b)
                    << " repainted and " << int(q.r) << "," << int(q.g) << "," << int(q.b) << " drawn whole";
                return out.str();
            }
    return "";
}

} // namespace

// Also on a sharp screen's frame (two pixels each way for each of the picture's), where every
// repainted part and clip is scaled and must still meet its neighbours exactly.
class PartialFrameAtDensity : public ::testing::TestWithParam<int> {};

TEST_P(PartialFrameAtDensity, RepaintingWhatChangedGivesTheWholeRedrawsPixelsOnRandomScenes) {
    const int density = GetParam();
    Renderers r(density);
    ASSERT_TRUE(r.partial && r.whole);
    long partialFrames = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        VirtualClock clock;
        Engine engine(clock);
        RandomScene scene(engine, seed);
        ASSERT_TRUE(r.partial->RenderChanged(engine, true));
        for (int step = 0; step < 60; ++step) {
            const int changes = 1 + static_cast<int>(step % 3);
            for (int i = 0; i < changes; ++i)
                scene.Change();
            engine.RunFrame(1.0 / 60);
            r.partial->RenderChanged(engine, false);
            r.whole->Render(engine);
            const std::string difference = FirstDifference(*r.partial, *r.whole);
            ASSERT_EQ(difference, "") << "seed " << seed << ", step " << step;
            if (!r.partial->Drawn().IsEmpty() && r.partial->Drawn().Area() < kW * kH * density * density)
                ++partialFrames;
        }
    }
    // The comparison means something only if most frames were in fact repainted in part.
    EXPECT_GT(partialFrames, 12 * 60 / 2);
}

INSTANTIATE_TEST_SUITE_P(PartialFrame, PartialFrameAtDensity, ::testing::Values(1, 2));

TEST(PartialFrame, OnlyTheChangedPartIsRepaintedAndAnUnchangedSceneNotAtAll) {
    Renderers r;
    ASSERT_TRUE(r.partial);
    VirtualClock clock;
    Engine engine(clock);
    GameObject* screen = engine.CreateObject("Screen");
    screen->Place(0, 0, kW, kH);
    screen->AddComponent<Image>()->color = {0, 0, 0, 1};
    GameObject* arrow = engine.CreateObject("Arrow", screen);
    arrow->Place(100, 100, 20, 30);
    arrow->AddComponent<Image>()->color = {1, 0, 0, 1};
    GameObject* label = engine.CreateObject("Cash", screen);
    label->Place(10, 400, 120, 40);
    label->AddComponent<Text>()->text = "100";
    ASSERT_TRUE(r.partial->RenderChanged(engine, false));
    EXPECT_EQ(r.partial->Drawn().Area(), kW * kH); // the first frame is drawn whole

    EXPECT_FALSE(r.partial->RenderChanged(engine, false));
    EXPECT_TRUE(r.partial->Drawn().IsEmpty());

    // A move: where it was and where it is, nothing else.
    arrow->localPosition.y += 10;
    ASSERT_TRUE(r.partial->RenderChanged(engine, false));
    ASSERT_EQ(r.partial->Drawn().Rects().size(), 1u);
    const SDL_Rect moved = r.partial->Drawn().Rects()[0];
    EXPECT_EQ(moved.x, 100);
    EXPECT_EQ(moved.y, 100);
    EXPECT_EQ(moved.w, 20);
    EXPECT_EQ(moved.h, 40);

    // Far apart changes are repainted apart; a label's new text only where its letters are.
    arrow->GetComponent<Image>()->color = {0, 1, 0, 1};
    label->GetComponent<Text>()->text = "101";
    ASSERT_TRUE(r.partial->RenderChanged(engine, false));
    EXPECT_EQ(r.partial->Drawn().Rects().size(), 2u);
    EXPECT_LT(r.partial->Drawn().Area(), 20 * 30 + 120 * 40);
}

namespace {

// A hopping arrow: a decoration, at the decorative rate.
Animator* Hop(GameObject& o) {
    auto* animator = o.AddComponent<Animator>();
    AnimationClip hop;
    hop.name = "Hop";
    hop.length = 0.9f;
    hop.loop = true;
    hop.offset = {
        {0, {0, 0, 0}, Ease::Linear}, {0.45f, {0, -6, 0}, Ease::Linear}, {0.9f, {0, 0, 0}, Ease::Linear}};
    animator->AddState(std::move(hop));
    animator->defaultState = "Hop";
    animator->MakeDecorative();
    animator->Play("Hop");
    return animator;
}

// A building with a hopping arrow and a box that moves, under a tall screen that covers it.
struct CoveredBuilding {
    Renderers r;
    VirtualClock clock;
    Engine engine{clock};
    GameObject* box = nullptr;
    GameObject* arrow = nullptr;
    GameObject* popup = nullptr;
    GameObject* popupArrow = nullptr;
    Text* title = nullptr;
    CoveredBuilding() {
        GameObject* screen = engine.CreateObject("Screen");
        screen->Place(0, 0, kW, kH);
        screen->AddComponent<Image>()->color = {0.3f, 0.5f, 0.7f, 1};
        box = engine.CreateObject("Box", screen);
        box->Place(4, 200, 30, 30);
        box->AddComponent<Image>()->color = {1, 0, 0, 1};
        arrow = engine.CreateObject("Arrow", screen);
        arrow->Place(290, 300, 20, 20);
        arrow->AddComponent<Image>()->sprite = "ring";
        Hop(*arrow);
        popup = engine.CreateObject("Popup", screen);
        popup->Place(0, 0, kW, kH);
        popup->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
        popup->AddComponent<Cover>();
        GameObject* panel = engine.CreateObject("Panel", popup);
        panel->Place(40, 40, kW - 80, kH - 80);
        panel->AddComponent<Image>()->color = {0.9f, 0.9f, 0.8f, 1};
        title = engine.CreateObject("Title", panel)->AddComponent<Text>();
        title->gameObject().Place(10, 10, 200, 40);
        title->text = "Settings";
        title->color = {0, 0, 0, 1};
        popupArrow = engine.CreateObject("Hint", panel);
        popupArrow->Place(100, 200, 20, 20);
        popupArrow->AddComponent<Image>()->sprite = "ring";
        Hop(*popupArrow);
        popup->SetActive(false);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.RunFrame(1.0 / 60);
    }
};

} // namespace

TEST(PartialFrame, UnderACoveringScreenTheGameIsAStillPictureTakenWhenItOpened) {
    CoveredBuilding b;
    ASSERT_TRUE(b.r.partial && b.r.whole);
    ASSERT_TRUE(b.r.partial->RenderChanged(b.engine, false));
    b.popup->SetActive(true);
    b.Step();
    ASSERT_TRUE(b.r.partial->RenderChanged(b.engine, false));
    b.r.whole->Render(b.engine);
    EXPECT_EQ(FirstDifference(*b.r.partial, *b.r.whole), "") << "as it opened";

    // The building's work goes on underneath; nothing of it is drawn, and its decoration holds.
    const Vec3 held = b.arrow->localPosition;
    b.box->localPosition.x += 6;
    b.Step(30);
    EXPECT_EQ(b.arrow->localPosition.y, held.y);
    const Vec3 hint = b.popupArrow->localPosition;
    b.popupArrow->GetComponent<Animator>()->Play("Hop", -1, 0.5f); // over the cover: it moves
    b.Step(2);
    EXPECT_NE(b.popupArrow->localPosition.y, hint.y);
    b.popupArrow->SetActive(false);
    ASSERT_TRUE(b.r.partial->RenderChanged(b.engine, false)); // the hint went: only there
    EXPECT_LT(b.r.partial->Drawn().Area(), 40 * 40);
    b.Step(30);
    EXPECT_FALSE(b.r.partial->RenderChanged(b.engine, false));

    // What changes on the screen is drawn over the still picture: put back as it was when the
    // cover opened, the building gives the same pixels as a whole redraw.
    b.title->text = "Settings!";
    ASSERT_TRUE(b.r.partial->RenderChanged(b.engine, false));
    EXPECT_LT(b.r.partial->Drawn().Area(), kW * kH / 4);
    b.box->localPosition.x -= 6;
    b.arrow->localPosition = held;
    b.r.whole->Render(b.engine);
    EXPECT_EQ(FirstDifference(*b.r.partial, *b.r.whole), "") << "the still picture";

    // Closed, the building is drawn as it is now, and its decoration goes on.
    b.box->localPosition.x += 6;
    b.popup->SetActive(false);
    b.Step();
    ASSERT_TRUE(b.r.partial->RenderChanged(b.engine, false));
    b.Step(20);
    EXPECT_NE(b.arrow->localPosition.y, held.y);
    b.r.partial->RenderChanged(b.engine, false);
    b.r.whole->Render(b.engine);
    EXPECT_EQ(FirstDifference(*b.r.partial, *b.r.whole), "") << "after it closed";
}

TEST(PartialFrame, ADecorationTakesItsPosesAtItsOwnRateWhateverTheFrameRate) {
    CoveredBuilding b;
    float last = b.arrow->localPosition.y;
    int poses = 0;
    b.Step();
    for (int frame = 0; frame < 120; ++frame) { // two seconds at 60 frames a second
        b.Step();
        if (b.arrow->localPosition.y != last)
            ++poses;
        last = b.arrow->localPosition.y;
    }
    EXPECT_GE(poses, 2 * 15);
    EXPECT_LE(poses, 2 * static_cast<int>(Animator::kDecorativeRate) + 1);
    // Its clip keeps time all the same: after 0.45 s of frames it is at the top of its hop.
    Animator* a = b.arrow->GetComponent<Animator>();
    a->Play("Hop", -1, 0);
    b.Step(27);
    EXPECT_NEAR(a->NormalizedTime(), 0.5f, 0.06f);
}

TEST(DirtyRegion, JoinsWhatIsCloseKeepsWhatIsFarApartAndStaysFew) {
    DirtyRegion region({0, 0, 540, 960});
    region.Add({10, 10, 20, 20});
    region.Add({25, 25, 20, 20}); // overlaps: joined
    region.Add({400, 800, 10, 10});
    ASSERT_EQ(region.Rects().size(), 2u);
    EXPECT_EQ(region.Rects()[0].x, 10);
    EXPECT_EQ(region.Rects()[0].w, 35);
    region.Add({-50, -50, 60, 60}); // cut to the frame, then close to the first
    EXPECT_EQ(region.Rects().size(), 2u);
    region.Add({100, 100, 0, 30}); // empty: nothing
    EXPECT_EQ(region.Rects().size(), 2u);

    DirtyRegion many({0, 0, 540, 960});
    for (int i = 0; i < 40; ++i)
        many.Add({(i % 5) * 100, (i / 5) * 110, 8, 8});
    EXPECT_LE(static_cast<int>(many.Rects().size()), DirtyRegion::kMaxRects);
    // Every rectangle added is still covered.
    for (int i = 0; i < 40; ++i) {
        const int x = (i % 5) * 100 + 4, y = (i / 5) * 110 + 4;
        bool covered = false;
        for (const SDL_Rect& r : many.Rects())
            covered = covered || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
        EXPECT_TRUE(covered) << x << "," << y;
    }
}
