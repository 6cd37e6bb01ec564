// The software renderer: what the scene tree looks like in pixels, and PNGs that repeat byte for
// byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/figure.h"
#include "platform/renderer.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sprites.h"
#include "platform/temp_dir.h"
#include "platform/ui.h"

using namespace platform;

namespace {

// Binary mode keeps the bytes exactly as they are on disk. A file that cannot be opened reads as
// an empty string, not as an error, so a caller must check the size before trusting that two
// results are equal.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Scene, renderer and pixel copy shared by the tests. Fields are built in the order they are
// declared: the engine needs the clock, and the screen object is made through the engine, so
// moving those lines breaks construction. The renderer comes later, in SetUp, holds a pointer to
// the sprite registry, and is destroyed before the engine and the registry.
class RenderTest : public ::testing::Test {
protected:
    // The opaque black clear colour is what the tests expect wherever nothing is drawn, so many
    // exact pixel checks depend on it.
    void SetUp() override {
        std::string error;
        renderer = MakeSoftwareRenderer(200, 200, &error, &sprites);
        ASSERT_TRUE(renderer) << error;
        renderer->clearColor = {0, 0, 0, 1};
    }
    // Coordinates are relative to the parent. A null parent makes a root object, as for the
    // screen.
    GameObject* Box(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
        GameObject* o = engine.CreateObject(name, parent);
        o->Place(x, y, w, h);
        return o;
    }
    // No sprite is set, so the image is drawn as a plain rectangle of its colour and its pixels
    // can be compared exactly.
    Image* Solid(const std::string& name, GameObject* parent, Rect r, Color c) {
        auto* img = Box(name, parent, r.x, r.y, r.w, r.h)->AddComponent<Image>();
        img->color = c;
        return img;
    }
    // Renders the tree as it stands and copies the result into pixels, which At and the counting
    // helpers read; a change to the scene is not seen by them until the next call. A failed
    // assertion here returns only from this helper, so the calling test goes on with the failure
    // recorded.
    void Draw() {
        renderer->Render(engine);
        ASSERT_TRUE(renderer->ReadPixels(pixels));
    }
    Rgba8 At(int x, int y) const { return pixels.At(x, y); }
    // Pixels in the box whose colour is mostly the given channel (0 red, 1 green, 2 blue).
    int CountDominant(int channel, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgba8 p = At(x, y);
                int c[3] = {p.r, p.g, p.b};
                // The remainders pick the other two channels: for blue (2) they are 0 and 1. The
                // channel must be over 120 and over twice each of the others, so (200, 90, 0)
                // counts as red but (200, 110, 0) does not, and white or grey counts for no
                // channel. This lets softened letter edges count without matching exact colours.
                if (c[channel] > 120 && c[channel] > 2 * c[(channel + 1) % 3] &&
                    c[channel] > 2 * c[(channel + 2) % 3])
                    ++n;
            }
        return n;
    }
    // Top and bottom rows holding any pixel brighter than the background.
    std::pair<int, int> LitRows() const {
        // Both stay -1 when no row is lit, so a test should check the top before using the
        // difference. A pixel is lit when its channels add up to more than 200: a grey of 67
        // counts, a grey of 66 does not.
        int top = -1, bottom = -1;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x) {
                Rgba8 p = At(x, y);
                if (p.r + p.g + p.b > 200) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                    // One lit pixel settles the row; this leaves only the column loop.
                    break;
                }
            }
        return {top, bottom};
    }

    SpriteRegistry sprites = [] {
        SpriteRegistry r;
        RegisterBuiltinSprites(r);
        return r;
    }();
    VirtualClock clock;
    Engine engine{clock};
    std::unique_ptr<Renderer> renderer;
    PixelBuffer pixels;
    // The root sits at the origin with the same size as the picture, so the coordinates of its
    // direct children are pixel coordinates.
    GameObject* screen = Box("Screen", nullptr, 0, 0, 200, 200);
};

// The scene mixes a greyed button face, outlined rich text, a radial fill and a placeholder, so
// each of these has to repeat exactly. The first two files come from one renderer, which may reuse
// what it prepared for the first frame.
TEST_F(RenderTest, TheSameFrameGivesTheSamePngBytes) {
    auto* face = Box("Buy", screen, 10, 10, 180, 60)->AddComponent<Image>();
    face->sprite = "button_green";
    face->gameObject().AddComponent<Button>()->interactable = false;
    auto* label = Box("Label", &face->gameObject(), 0, 0, 180, 60)->AddComponent<Text>();
    label->text = "Buy <color=yellow>1.5K</color>";
    label->outline = true;
    auto* coin = Box("Coin", screen, 10, 80, 50, 50)->AddComponent<Image>();
    coin->sprite = "coin";
    coin->fill = FillMethod::Radial;
    coin->fillAmount = 0.6f;
    Box("Field", screen, 70, 80, 120, 40)->AddComponent<InputField>()->placeholder = "Name";

    TempDir dir;
    renderer->Render(engine);
    ASSERT_TRUE(renderer->SavePng(dir.Path("a.png"))) << renderer->LastError();
    renderer->Render(engine);
    ASSERT_TRUE(renderer->SavePng(dir.Path("b.png")));
    // A second renderer starts with empty caches and must still agree.
    auto other = MakeSoftwareRenderer(200, 200, nullptr, &sprites);
    ASSERT_TRUE(other);
    // The clear colour is set on the renderer after it is made, so it has to be copied or the
    // backgrounds could differ.
    other->clearColor = renderer->clearColor;
    other->Render(engine);
    ASSERT_TRUE(other->SavePng(dir.Path("c.png")));

    std::string a = ReadBytes(dir.Path("a.png"));
    // A PNG signature alone is 8 bytes. The check also stops two unreadable files from passing as
    // equal empty strings.
    ASSERT_GT(a.size(), 8u);
    // The first byte of a PNG signature is not a letter; the name is in bytes 1 to 3.
    EXPECT_EQ(a.substr(1, 3), "PNG");
    EXPECT_EQ(a, ReadBytes(dir.Path("b.png")));
    EXPECT_EQ(a, ReadBytes(dir.Path("c.png")));
    // And the picture is of the scene: changing it changes the bytes.
    coin->fillAmount = 0.7f;
    renderer->Render(engine);
    ASSERT_TRUE(renderer->SavePng(dir.Path("d.png")));
    EXPECT_NE(a, ReadBytes(dir.Path("d.png")));
    // The folder does not exist, so saving must return false and leave an error that names the
    // file.
    EXPECT_FALSE(renderer->SavePng(dir.Path("no/such/folder/e.png")));
    EXPECT_NE(renderer->LastError().find("e.png"), std::string::npos);
}

TEST_F(RenderTest, ImagesTakeTheirColourInTreeOrderAndOnlyWhenActive) {
    // The red square covers 20 to 120 each way. Its child starts at 20 + 25 = 45 and ends at 95,
    // so (22, 22) shows the parent and (70, 70) the child.
    GameObject* red = &Solid("Red", screen, {20, 20, 100, 100}, {1, 0, 0, 1})->gameObject();
    Solid("Blue", red, {25, 25, 50, 50}, {0, 0, 1, 1}); // child: over its parent
    // It has the same rectangle as the blue square and comes after it, so it would turn (70, 70)
    // green if inactive objects were drawn.
    Solid("Hidden", red, {25, 25, 50, 50}, {0, 1, 0, 1})->gameObject().SetActive(false);
    Solid("Later", screen, {100, 100, 50, 50}, {1, 1, 1, 1}); // later sibling: over the red square
    Solid("Clear", screen, {150, 20, 40, 40}, {1, 1, 1, 0});  // fully transparent: not drawn
    Solid("Half", screen, {150, 150, 40, 40}, {1, 1, 1, 0.5f});
    auto* tinted = Box("Tinted", screen, 150, 70, 40, 40)->AddComponent<Image>();
    tinted->sprite = "rounded_rect";
    tinted->color = {0, 1, 0, 1};
    Draw();
    EXPECT_EQ(At(22, 22), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(At(70, 70), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(At(110, 110), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(At(160, 30), (Rgba8{0, 0, 0, 255}));
    Rgba8 half = At(170, 170);
    // Half-transparent white over black is 255 * 0.5 = 127.5; the tolerance leaves room for
    // rounding.
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_EQ(At(170, 90), (Rgba8{0, 255, 0, 255}));
    // Under a scale a sprite covers its scaled rectangle, however it was painted.
    GameObject* grown = Box("Grown", screen, 0, 150, 40, 40);
    grown->localScale = {1.3f, 1.3f, 1};
    auto* inner = Box("Inner", grown, 0, 0, 40, 40)->AddComponent<Image>();
    inner->sprite = "rounded_rect";
    inner->color = {0, 1, 1, 1};
    Draw();
    // The scaled side is 40 * 1.3 = 52, so adding 26 to the corner gives the centre. The edge is
    // then 26 pixels away: 24 is just inside it and 28 just outside.
    Vec2 c{grown->WorldRect().x + 26, grown->WorldRect().y + 26};
    EXPECT_EQ(At(static_cast<int>(c.x) + 24, static_cast<int>(c.y)), (Rgba8{0, 255, 255, 255}));
    EXPECT_EQ(At(static_cast<int>(c.x) + 28, static_cast<int>(c.y)), (Rgba8{0, 0, 0, 255}));
    // The destroyed object is flushed at once so that it is out of the tree before the next
    // picture.
    engine.Destroy(grown);
    engine.FlushDestroyed();
    // Rotation turns the picture about its pivot: a wide bar turned a quarter stands upright.
    Image* bar = Solid("Bar", screen, {50, 140, 100, 20}, {1, 0, 1, 1});
    // The bar covers 50 to 150 across and 140 to 160 down, with its centre at (100, 150). Turned a
    // quarter it covers 90 to 110 across and 100 to 200 down, so (100, 110) gains the colour and
    // (60, 150) loses it.
    bar->gameObject().rotation = 90;
    Draw();
    EXPECT_EQ(At(100, 110), (Rgba8{255, 0, 255, 255}));
    EXPECT_EQ(At(60, 150).g, 0);
    EXPECT_NE(At(60, 150), (Rgba8{255, 0, 255, 255}));
    engine.Destroy(&bar->gameObject());
    engine.FlushDestroyed();
    // Hiding the parent hides its children.
    red->SetActive(false);
    Draw();
    EXPECT_EQ(At(70, 70), (Rgba8{0, 0, 0, 255}));
}

TEST_F(RenderTest, FillAmountsShowTheRightPart) {
    struct Case {
        const char* name;
        FillMethod method;
        float amount;
        // Sample points in the 80x80 image at (60,60): quarter positions of its box.
        bool topLeft, topRight, bottomLeft, bottomRight;
    };
    // A radial fill starts at twelve o'clock: a quarter ends at three and lights only the top
    // right, while three quarters end at nine and leave only the top left dark.
    const Case cases[] = {
        {"horizontal half: left side", FillMethod::Horizontal, 0.5f, true, false, true, false},
        {"vertical half: bottom side", FillMethod::Vertical, 0.5f, false, false, true, true},
        {"radial half: clockwise from the top", FillMethod::Radial, 0.5f, false, true, false, true},
        {"radial quarter: top right only", FillMethod::Radial, 0.25f, false, true, false, false},
        {"radial three quarters", FillMethod::Radial, 0.75f, false, true, true, true},
        {"empty", FillMethod::Horizontal, 0.0f, false, false, false, false},
        {"no fill method ignores the amount", FillMethod::None, 0.3f, true, true, true, true},
    };
    // Each case runs with both sprite names, and the same quarters must light up for each.
    for (const char* sprite : {"", "rounded_rect"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " sprite '" + sprite + "'");
            Image* img = Solid("Fill", screen, {60, 60, 80, 80}, {1, 1, 0, 1});
            img->sprite = sprite;
            img->fill = c.method;
            img->fillAmount = c.amount;
            Draw();
            // Yellow needs both red and green. The samples at 80 and 120 lie 20 and 60 pixels into
            // the box, well away from the cut at 100 that a half fill makes.
            auto lit = [&](int x, int y) { return At(x, y).r > 200 && At(x, y).g > 200; };
            EXPECT_EQ(lit(80, 80), c.topLeft);
            EXPECT_EQ(lit(120, 80), c.topRight);
            EXPECT_EQ(lit(80, 120), c.bottomLeft);
            EXPECT_EQ(lit(120, 120), c.bottomRight);
            // Each case uses the same spot, so a fill left over from the last one would show
            // through the parts this one must leave dark.
            engine.Destroy(&img->gameObject());
            engine.FlushDestroyed();
        }
    }
    // Half a horizontal fill is half the pixels, to the pixel.
    Image* bar = Solid("Bar", screen, {0, 0, 100, 10}, {1, 1, 1, 1});
    bar->fill = FillMethod::Horizontal;
    bar->fillAmount = 0.5f;
    Draw();
    int lit = 0;
    // Only full white counts, so a column blended at the cut would make the total miss 50.
    for (int x = 0; x < 100; ++x)
        lit += At(x, 5).r == 255 ? 1 : 0;
    EXPECT_EQ(lit, 50);
}

TEST_F(RenderTest, DisabledButtonsShowTheirDisabledFace) {
    GameObject* o = Box("Buy", screen, 20, 20, 160, 80);
    auto* img = o->AddComponent<Image>();
    img->sprite = "button_green";
    auto* button = o->AddComponent<Button>();
    Draw();
    // The sample is near the middle of the face, which covers 20 to 180 across and 20 to 100 down,
    // away from its edges.
    Rgba8 on = At(100, 55);
    EXPECT_GT(on.g, on.r + 40); // green

    button->interactable = false;
    Draw();
    Rgba8 off = At(100, 55);
    EXPECT_NE(off, on);
    EXPECT_NEAR(off.r, off.g, 3); // grey
    EXPECT_NEAR(off.g, off.b, 3);
    EXPECT_LT(off.g, on.g);

    // The disabled sprite takes the place of the greyed face and keeps its own colour: blue must
    // lead red clearly, which grey would not.
    button->disabledSprite = "button"; // blue
    Draw();
    Rgba8 swapped = At(100, 55);
    EXPECT_GT(swapped.b, swapped.r + 40);

    // A plain-coloured button greys too.
    img->sprite.clear();
    img->color = {1, 0, 0, 1};
    button->disabledSprite.clear();
    Draw();
    Rgba8 plain = At(100, 55);
    // Equal channels show that the red was turned to grey, and the next check that it did not
    // simply go black.
    EXPECT_EQ(plain.r, plain.g);
    EXPECT_GT(plain.r, 0);
}

TEST_F(RenderTest, RichTextColoursItsSpansAndSizesItsLetters) {
    auto* label = Box("Label", screen, 0, 0, 200, 100)->AddComponent<Text>();
    label->fontSize = 40;
    label->bold = true;
    label->align = TextAlign::Left;
    label->wrap = false;
    label->text = "<color=#FF0000FF>MM</color><color=#0000FFFF>MM</color>";
    Draw();
    // Ends as the last column that holds a red pixel, found by testing one-column boxes from left
    // to right.
    int split = 0; // where the red letters end
    for (int x = 0; x < 200; ++x)
        if (CountDominant(0, x, 0, x + 1, 100) > 0)
            split = x;
    // Without this a tiny split would leave the next box empty, and its count of zero would prove
    // nothing.
    ASSERT_GT(split, 20);
    // The margin of 5 columns on either side of the split leaves out the place where the two
    // colours meet.
    EXPECT_EQ(CountDominant(2, 0, 0, split - 5, 100), 0); // no blue among the red letters
    EXPECT_GT(CountDominant(0, 0, 0, split, 100), 100);
    EXPECT_GT(CountDominant(2, split, 0, 200, 100), 100); // blue after them
    EXPECT_EQ(CountDominant(0, split + 5, 0, 200, 100), 0);

    // Without rich text the tags are letters in the label's own colour.
    label->richText = false;
    label->color = {1, 1, 1, 1};
    Draw();
    EXPECT_EQ(CountDominant(0, 0, 0, 200, 100), 0);

    // An outline draws an edge of its own colour round the letters.
    label->text = "MM";
    // The outline colour is set while the outline is still off, so the first picture shows that
    // the colour alone draws nothing.
    label->outlineColor = {1, 0, 0, 1};
    Draw();
    EXPECT_EQ(CountDominant(0, 0, 0, 200, 100), 0);
    label->outline = true;
    Draw();
    EXPECT_GT(CountDominant(0, 0, 0, 200, 100), 50);
    // Pure red adds up to 255, which LitRows counts as lit, so an outline would add to the letter
    // heights measured below.
    label->outline = false;

    // <size=N> makes the letters taller.
    label->richText = true;
    label->text = "H";
    label->fontSize = 16;
    Draw();
    auto [smallTop, smallBottom] = LitRows();
    label->text = "<size=64>H</size>";
    Draw();
    auto [bigTop, bigBottom] = LitRows();
    ASSERT_GE(smallTop, 0);
    // 64 is four times 16; asking for more than three times leaves room for rounding of the letter
    // shapes.
    EXPECT_GT(bigBottom - bigTop, 3 * (smallBottom - smallTop));
}

TEST_F(RenderTest, TextWrapsWithinItsRectangleAndAligns) {
    auto* label = Box("Label", screen, 10, 0, 180, 200)->AddComponent<Text>();
    label->fontSize = 20;
    label->valign = TextVAlign::Top;
    label->text = "many words that cannot fit on one line of this label";
    Draw();
    auto [top, bottom] = LitRows();
    // At size 20, more than 60 rows of ink cannot come from a single line.
    EXPECT_GT(bottom - top, 3 * 20); // four lines or so
    for (int y = 0; y < 200; ++y) {
        // The label covers 10 to 190 across, so columns 5 and 195 must stay dark on each row.
        EXPECT_LT(At(5, y).r, 50) << "text left its rectangle at row " << y;
        EXPECT_LT(At(195, y).r, 50) << "text left its rectangle at row " << y;
    }
    label->wrap = false;
    Draw();
    auto [top1, bottom1] = LitRows();
    EXPECT_LT(bottom1 - top1, 30);

    // Right alignment puts the ink against the right edge.
    label->text = "ab";
    label->align = TextAlign::Right;
    Draw();
    // If nothing is lit, rightmost stays 0 and fails its check, though leftmost at 200 would pass.
    int rightmost = 0, leftmost = 200;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 40; ++y)
            if (At(x, y).r > 100) {
                rightmost = std::max(rightmost, x);
                leftmost = std::min(leftmost, x);
            }
    EXPECT_GT(rightmost, 180);
    // The label's right edge is at 190 and its middle at 100, so short text that was centred or
    // left-aligned would start well before 140.
    EXPECT_GT(leftmost, 140);
}

TEST_F(RenderTest, ScrollViewsClipTheirChildren) {
    GameObject* view = Box("View", screen, 50, 50, 100, 100);
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = Box("Content", view, 0, 0, 100, 300);
    scroll->content = content;
    // Reaches from 10 to 190 across, past both sides of the view at 50 and 150, and down to 350.
    // The dark samples at (30, 100) and (100, 170) lie inside this image, so only the clip can
    // keep them dark.
    Solid("Tall", content, {-40, 0, 180, 300}, {0, 1, 0, 1});
    Solid("After", screen, {0, 180, 20, 20}, {1, 0, 0, 1}); // drawn after the view, unclipped
    Draw();
    EXPECT_EQ(At(100, 100), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(At(30, 100), (Rgba8{0, 0, 0, 255}));  // left of the view
    EXPECT_EQ(At(100, 170), (Rgba8{0, 0, 0, 255})); // below it
    EXPECT_EQ(At(10, 190), (Rgba8{255, 0, 0, 255}));
    // Scrolled, the content moves under the same clip.
    Solid("Mark", content, {0, 150, 100, 10}, {0, 0, 1, 1});
    scroll->offset = 100;
    Draw();
    EXPECT_EQ(At(100, 105), (Rgba8{0, 0, 255, 255})); // 150 - 100 + 50 + 5
    // The tall image still covers this row after scrolling, now from -50 to 250, so the clip must
    // still be in force.
    EXPECT_EQ(At(100, 170), (Rgba8{0, 0, 0, 255}));
}

TEST_F(RenderTest, InputFieldsShowTextPlaceholderAndCaret) {
    GameObject* o = Box("Field", screen, 10, 10, 180, 50);
    auto* field = o->AddComponent<InputField>();
    field->placeholder = "Name";
    field->textColor = {0, 0, 0, 1};
    // Counts dark pixels on the white field. The area is 5 pixels inside the field on each side,
    // which keeps its edge out of the count.
    auto inkIn = [&] {
        int n = 0;
        for (int y = 15; y < 55; ++y)
            for (int x = 15; x < 185; ++x)
                n += At(x, y).r < 128 ? 1 : 0;
        return n;
    };
    Draw();
    int placeholderInk = inkIn();
    EXPECT_GT(At(100, 35).r, 200); // a white box
    field->SetText("<color=red>WWWW</color>");
    Draw();
    int textInk = inkIn();
    EXPECT_GT(textInk, placeholderInk);
    // The markup asks for red but the field's own text colour is black, so any red would mean that
    // the tags had been read.
    EXPECT_EQ(CountDominant(0, 0, 0, 200, 200), 0); // typed text is never mark-up
    // Focused, the caret blinks: on for the first half of each second.
    field->focused = true;
    Draw();
    int withCaret = inkIn();
    // Moves from the first half of the second into its second half, 0.6 being past 0.5. Nothing
    // else changes between the two pictures, so the lost ink is the caret.
    clock.Advance(0.6);
    Draw();
    EXPECT_GT(withCaret, inkIn());
}

TEST_F(RenderTest, SpritesRegisteredLaterAreDrawnAndRedrawnWhenReplaced) {
    auto* img = Box("Icon", screen, 0, 0, 50, 50)->AddComponent<Image>();
    img->sprite = "cash_coin";
    img->color = {0.5f, 0.5f, 0.5f, 1};
    Draw();
    // 0.5 * 255 = 127.5, drawn as 128.
    EXPECT_EQ(At(25, 25), (Rgba8{128, 128, 128, 255})); // unknown: a plain rectangle of its colour
    // The name has already been drawn once as unknown, so that result must not stick after the
    // sprite is registered. The white colour set next leaves the sprite's own colours unchanged.
    sprites.Register("cash_coin", [](SpriteCanvas& c) { c.FillRect(c.Bounds(), Rgb(0x00FF00)); });
    img->color = {1, 1, 1, 1};
    Draw();
    EXPECT_EQ(At(25, 25), (Rgba8{0, 255, 0, 255}));
    // Registering the name again must also replace any picture kept from the first painter, though
    // the image itself has not changed.
    sprites.Register("cash_coin", [](SpriteCanvas& c) { c.FillRect(c.Bounds(), Rgb(0xFF0000)); });
    Draw();
    EXPECT_EQ(At(25, 25), (Rgba8{255, 0, 0, 255}));
}

} // namespace

namespace {

// The window's way of drawing: a look over the scene, and a frame only when it would differ.
class ChangedFrameTest : public RenderTest {
protected:
    // The base set-up has to run first, as it makes the renderer that is cast here. The cast is
    // unchecked and relies on the software renderer being an SdlRenderer.
    void SetUp() override {
        RenderTest::SetUp();
        window = static_cast<SdlRenderer*>(renderer.get());
        view = Box("View", screen, 50, 50, 100, 100);
        scroll = view->AddComponent<ScrollRect>();
        content = Box("Content", view, 0, 0, 100, 2000);
        scroll->content = content;
        near = Solid("Near", content, {0, 20, 100, 20}, {0, 1, 0, 1});
        // Starts at 50 + 1500 = 1550 on the screen, far below the view, which ends at 150.
        far = Solid("Far", content, {0, 1500, 100, 20}, {0, 0, 1, 1});
        label = Box("Label", screen, 0, 160, 200, 40)->AddComponent<Text>();
        label->text = "12";
        // Using up the first frame here means that a test sees only the changes it makes itself.
        ASSERT_TRUE(window->RenderChanged(engine, false)); // the first frame is always drawn
    }
    // Looks over the scene and returns whether a frame was drawn. A drawn frame becomes what the
    // next call compares with, so a second call without a change returns false.
    bool Drawn() { return window->RenderChanged(engine, false); }
    // A second view of the object owned by renderer; the pointers below are to parts of the scene
    // and own nothing either.
    SdlRenderer* window = nullptr;
    GameObject* view = nullptr;
    ScrollRect* scroll = nullptr;
    GameObject* content = nullptr;
    Image* near = nullptr;
    Image* far = nullptr;
    Text* label = nullptr;
};

} // namespace

TEST_F(ChangedFrameTest, NothingIsDrawnUntilSomethingShownChanges) {
    EXPECT_FALSE(Drawn());
    EXPECT_FALSE(Drawn());
    // The changes run in this order on one scene and add up. The scroll back shows nothing new
    // only because the step before it has hidden the near picture, so the order matters.
    const std::vector<std::pair<std::string, std::function<void()>>> changes{
        {"a label's text", [&] { label->text = "13"; }},
        {"a picture's colour",
         [&] {
             near->color = {1, 1, 0, 1};
         }},
        {"a fill",
         [&] {
             near->fill = FillMethod::Horizontal;
             near->fillAmount = 0.5f;
         }},
        {"a move", [&] { near->gameObject().localPosition.x += 3; }},
        {"a scale",
         [&] {
             near->gameObject().localScale = {1.25f, 1.25f, 1};
         }},
        {"a move of what holds it", [&] { view->localPosition.y += 2; }},
        {"a scale of what holds it",
         [&] {
             view->localScale = {0.75f, 0.75f, 1};
         }},
        {"a scroll", [&] { scroll->offset = 40; }},
        {"hiding", [&] { near->gameObject().SetActive(false); }},
        // Only what shows counts: the scroll's content has no picture of its own, and all it
        // holds now is hidden or far below the view.
        {"a scroll back, with nothing in view", [&] { scroll->offset = 0; }},
        {"a new object",
         [&] {
             Solid("New", screen, {0, 0, 5, 5}, {1, 1, 1, 1});
         }},
    };
    for (const auto& [what, change] : changes) {
        change();
        // The case's name decides the expected result: one that contains "nothing in view" must
        // not draw. Rewording that name would turn the check round.
        EXPECT_EQ(Drawn(), what.find("nothing in view") == std::string::npos) << what;
        EXPECT_FALSE(Drawn()) << what << ", once drawn";
    }
    // The second argument forces a frame although nothing in the scene has changed.
    EXPECT_TRUE(window->RenderChanged(engine, true)); // the window lost its pixels
}

TEST_F(ChangedFrameTest, WhatLiesFarOutsideTheScrollViewIsNeitherLookedAtNorDrawn) {
    far->color = {1, 0, 0, 1};
    // A child of the far picture at its top left corner, so it is out of view with its parent and
    // scrolls in with it.
    Solid("Inside", &far->gameObject(), {0, 0, 10, 10}, {1, 1, 1, 1});
    EXPECT_FALSE(Drawn()); // 1,400 pixels below the view, children and all
    scroll->offset = 1480; // now it shows
    // This call also draws the frame that ReadPixels copies, so it has to come first.
    ASSERT_TRUE(Drawn());
    ASSERT_TRUE(renderer->ReadPixels(pixels));
    EXPECT_EQ(At(100, 85), (Rgba8{255, 0, 0, 255})); // 1500 - 1480 + 50 + 15
    // The child covers 50 to 60 across and 70 to 80 down after scrolling, on top of the red
    // picture.
    EXPECT_EQ(At(55, 75), (Rgba8{255, 255, 255, 255}));
}

TEST_F(ChangedFrameTest, FiguresOutOfViewAreMarkedUnseen) {
    // The walk has 4 frames at 8 a second, so it repeats every half second. Each frame is painted
    // in a different shade of red.
    RegisterFigureModel({"blob", {"plain"}, {{"Walk", 4, 8}}, "Walk"},
                        [](SpriteCanvas& c, std::string_view, const FigureClip&, int frame, bool) {
                            c.FillRect(c.Bounds(), Color{0.2f * static_cast<float>(frame), 0, 0, 1});
                        });
    auto make = [&](const char* name, float y) {
        GameObject* o = Box(name, content, 0, y, 20, 20);
        Figure* f = o->AddComponent<Figure>();
        f->SetModel("blob");
        f->Play("Walk");
        return f;
    };
    Figure* shown = make("Shown", 30);
    Figure* hidden = make("Hidden", 1700);
    // The look over the scene marks which figures are in view, so it has to happen before the
    // frames that follow.
    Drawn();
    for (int i = 0; i < 10; ++i)
        engine.RunFrame(0.05);
    EXPECT_EQ(shown->Frame(), 0); // half a second at 8 a second: round to the first again
    EXPECT_EQ(hidden->Frame(), 0);
    // 0.15 seconds more at 8 a second is 1.2 frames, so the figure in view is on frame 1. The
    // first check could not tell the two apart, as a full round also ends on 0.
    for (int i = 0; i < 3; ++i)
        engine.RunFrame(0.05);
    EXPECT_EQ(shown->Frame(), 1);
    EXPECT_EQ(hidden->Frame(), 0);
    // Brings the hidden figure to 1700 - 1690 = 10 pixels below the top of the view.
    scroll->offset = 1690;
    Drawn();
    EXPECT_EQ(hidden->Frame(), 1); // caught up as it came into view
}

namespace {

// A label and a sprite in a 200 by 200 picture, every size times grow.
void SharpScene(Engine& engine, float grow) {
    GameObject* screen = engine.CreateObject("Screen");
    screen->Place(0, 0, 200 * grow, 200 * grow);
    screen->AddComponent<Image>()->color = {0.1f, 0.1f, 0.15f, 1};
    GameObject* coin = engine.CreateObject("Coin", screen);
    coin->Place(10 * grow, 10 * grow, 60 * grow, 60 * grow);
    coin->AddComponent<Image>()->sprite = "coin";
    GameObject* name = engine.CreateObject("Name", screen);
    name->Place(10 * grow, 90 * grow, 180 * grow, 40 * grow);
    auto* label = name->AddComponent<Text>();
    label->text = "Kitchen";
    // Font sizes are whole numbers, so the scaled size is rounded: 22 at normal size and 44 at
    // twice that.
    label->fontSize = static_cast<int>(std::lround(22 * grow));
    label->align = TextAlign::Left;
    label->valign = TextVAlign::Top;
    // Keeps the label on one line at each size, so the pictures cannot differ by a line break.
    label->wrap = false;
}

// The mean difference of two pictures of one size, per channel (0..255).
double MeanDifference(const PixelBuffer& a, const PixelBuffer& b) {
    double sum = 0;
    // Each pixel takes four bytes, and the inner loop stops at three to leave out alpha. The
    // second picture must hold at least as many bytes as the first.
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            sum += std::abs(static_cast<int>(a.rgba[i + c]) - static_cast<int>(b.rgba[i + c]));
    // Divides by the number of colour channels: a 400 by 400 picture has 640,000 bytes and 480,000
    // of these. An empty first picture would give zero over zero.
    return sum / static_cast<double>(a.rgba.size() / 4 * 3);
}

// Each call builds its own engine and renderer, so nothing prepared for one size can carry over to
// another. The checks are EXPECT, as ASSERT cannot be used in a function that returns a value;
// hence the test for a null renderer, which leaves the returned picture empty.
PixelBuffer Drawn(int size, int density, float grow, const SpriteRegistry& sprites) {
    VirtualClock clock;
    Engine engine(clock);
    SharpScene(engine, grow);
    std::string error;
    auto renderer = SdlRenderer::Software(size, size, sprites, &error, density);
    EXPECT_TRUE(renderer) << error;
    PixelBuffer out;
    if (renderer) {
        renderer->Render(engine);
        EXPECT_TRUE(renderer->ReadPixels(out));
    }
    return out;
}

} // namespace

// A frame of density 2 (a phone's sharp screen) holds the picture drawn twice as big, not the
// small one stretched: text and sprites come out as they would in a picture made at twice the size.
TEST(SharpFrame, ADensityTwoFrameIsThePictureDrawnTwiceAsBigNotStretched) {
    SpriteRegistry sprites;
    RegisterBuiltinSprites(sprites);
    // Laid out at 200 but held in 400 pixels, while the big picture is laid out at 400 with each
    // size in the scene doubled. Both end up with the same number of pixels and can be compared
    // directly.
    const PixelBuffer sharp = Drawn(200, 2, 1, sprites);
    const PixelBuffer big = Drawn(400, 1, 2, sprites);
    const PixelBuffer small = Drawn(200, 1, 1, sprites);
    // Checked before the pictures are compared, since MeanDifference indexes both by the size of
    // the first.
    ASSERT_EQ(sharp.width, 400);
    ASSERT_EQ(sharp.height, 400);
    ASSERT_EQ(big.width, 400);
    // Copied only to get a buffer of the right size; the loops overwrite each byte. Pixel (5, 3),
    // for example, comes from (2, 1) of the small picture, which is pixel 1 * 200 + 2 = 202.
    PixelBuffer stretched = big; // the small picture, each pixel doubled each way
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            for (int c = 0; c < 4; ++c)
                stretched.rgba[(static_cast<std::size_t>(y) * 400 + static_cast<std::size_t>(x)) * 4 + c] =
                    small.rgba[(static_cast<std::size_t>(y / 2) * 200 + static_cast<std::size_t>(x / 2)) * 4 +
                               c];
    const double toBig = MeanDifference(sharp, big);
    const double stretchedToBig = MeanDifference(stretched, big);
    EXPECT_LT(toBig, 0.8);
    // The limit above is absolute; this one is relative. A frame that was only stretched would be
    // about as far from the big picture as the stretched copy is, and so fail.
    EXPECT_GT(stretchedToBig, 3 * toBig) << "the sharp frame is no closer to the big picture than a stretch";
}

TEST(SharpFrame, ADensityOutOfRangeIsRefusedWithTheReason) {
    SpriteRegistry sprites;
    std::string error;
    EXPECT_FALSE(SdlRenderer::Software(200, 200, sprites, &error, 0));
    EXPECT_NE(error.find("density"), std::string::npos);
    // The density multiplies the size, so this would be 4096 * 3 = 12,288 pixels wide. The same
    // error string is used again, and the text looked for is specific to this call, so the first
    // message cannot satisfy it.
    EXPECT_FALSE(SdlRenderer::Software(4096, 200, sprites, &error, 3));
    EXPECT_NE(error.find("4096x200 at density 3"), std::string::npos);
}
