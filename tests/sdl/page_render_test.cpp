// A web page's place on the screen as the renderer draws it: the view's newest picture in the
// object's rectangle, over what the object shows while the page loads, at the picture's own
// scale, and a frame drawn again only when a newer picture arrived.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine.h"
#include "platform/inert_web_view.h"
#include "platform/renderer.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sprites.h"
#include "platform/ui.h"
#include "platform/web_page.h"

using namespace platform;

namespace {

// A view that only has pictures; the pictures are what the test hands it.
class PictureView final : public kt_test::InertWebView {
public:
    explicit PictureView(Rect f) : frame(f) {}
    std::shared_ptr<const PagePicture> Picture() const override { return picture; }
    Rect Frame() const override { return frame; }
    // The last picture again with a blue square at (x, y), told apart from it (since, changed).
    // A box that does not hold all of the change is a lie the texture would show.
    void Mark(int x, int y, int side, PixelRect told, std::uint64_t since) {
        auto p = std::make_shared<PagePicture>(*picture);
        for (int yy = y; yy < y + side; ++yy)
            for (int xx = x; xx < x + side; ++xx) {
                std::uint8_t* o = &p->pixels.rgba[static_cast<std::size_t>((yy * p->pixels.width + xx) * 4)];
                o[0] = 0, o[1] = 0, o[2] = 255;
            }
        p->since = since;
        p->changed = told;
        p->serial = ++serial;
        picture = p;
    }
    std::uint64_t Serial() const { return serial; }
    // width x height pixels at scale, the top half red and the bottom half green.
    void Draw(int width, int height, float scale) {
        auto p = std::make_shared<PagePicture>();
        p->pixels.width = width;
        p->pixels.height = height;
        p->pixels.rgba.resize(static_cast<std::size_t>(width * height * 4));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint8_t* o = &p->pixels.rgba[static_cast<std::size_t>((y * width + x) * 4)];
                const bool top = y < height / 2;
                o[0] = top ? 255 : 0;
                o[1] = top ? 0 : 255;
                o[2] = 0;
                o[3] = 255;
            }
        p->scale = scale;
        p->serial = ++serial;
        picture = p;
    }

private:
    Rect frame;
    std::shared_ptr<const PagePicture> picture;
    std::uint64_t serial = 0;
};

class PageRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        renderer = SdlRenderer::Software(200, 200, SpriteRegistry::Default(), &error);
        ASSERT_TRUE(renderer) << error;
        renderer->clearColor = {0, 0, 0, 1};
        place = engine.CreateObject("WebView");
        place->Place(50, 40, 100, 120);
        place->AddComponent<Image>()->color = {1, 1, 1, 1}; // white while it loads
        GameObject* note = engine.CreateObject("Text", place);
        note->Place(0, 0, 100, 20);
        note->AddComponent<Image>()->color = {0, 0, 1, 1}; // "opening…"
        page = place->AddComponent<WebPage>();
        page->view = &view;
    }
    Rgba8 At(int x, int y) {
        PixelBuffer px;
        EXPECT_TRUE(renderer->ReadPixels(px));
        return px.At(x, y);
    }

    VirtualClock clock;
    Engine engine{clock};
    std::unique_ptr<SdlRenderer> renderer;
    PictureView view{{50, 40, 100, 120}};
    GameObject* place = nullptr;
    WebPage* page = nullptr;
};

const Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255}, kBlue{0, 0, 255, 255};

TEST_F(PageRenderTest, BeforeThePageDrawsWhatTheObjectHoldsShows) {
    renderer->Render(engine);
    EXPECT_EQ(At(100, 45), kBlue);
    EXPECT_EQ(At(100, 100), kWhite);
}

TEST_F(PageRenderTest, APictureCoversThePlaceAtItsOwnScale) {
    view.Draw(200, 240, 2); // a dense screen's picture of the 100x120 page
    renderer->Render(engine);
    EXPECT_EQ(At(100, 45), kRed) << "over the loading text";
    EXPECT_EQ(At(60, 95), kRed);
    EXPECT_EQ(At(60, 105), kGreen);
    EXPECT_EQ(At(149, 159), kGreen);
    EXPECT_EQ(At(45, 100), (Rgba8{0, 0, 0, 255})) << "nothing outside the place";
    EXPECT_EQ(At(155, 100), (Rgba8{0, 0, 0, 255}));

    // A picture of a page mid-navigation, shorter than the place: drawn as it is, not stretched.
    view.Draw(200, 80, 2);
    renderer->Render(engine);
    EXPECT_EQ(At(100, 55), kRed);
    EXPECT_EQ(At(100, 75), kGreen);
    EXPECT_EQ(At(100, 120), kWhite);
}

TEST_F(PageRenderTest, OnlyANewerPictureDrawsTheWindowAgain) {
    ASSERT_TRUE(renderer->RenderChanged(engine, false));
    EXPECT_FALSE(renderer->RenderChanged(engine, false));
    view.Draw(100, 120, 1);
    EXPECT_TRUE(renderer->RenderChanged(engine, false));
    EXPECT_FALSE(renderer->RenderChanged(engine, false));
    view.Draw(100, 120, 1);
    EXPECT_TRUE(renderer->RenderChanged(engine, false));
    page->view = nullptr; // the view went: its place shows again
    EXPECT_TRUE(renderer->RenderChanged(engine, false));
    EXPECT_EQ(At(100, 100), kWhite);
}

// A picture told apart from the one on screen is shown by uploading only the part that changed;
// one told apart from a picture the screen never got (the game missed it) goes up whole.
TEST_F(PageRenderTest, OnlyTheChangedPartOfAPictureToldApartGoesUpAndTheRestStays) {
    view.Draw(100, 120, 1);
    renderer->Render(engine);
    ASSERT_EQ(At(60, 50), kRed);
    view.Mark(10, 10, 5, {10, 10, 5, 5}, view.Serial());
    renderer->Render(engine);
    EXPECT_EQ(At(62, 52), kBlue) << "the square the box holds";
    EXPECT_EQ(At(70, 60), kRed);
    // Told apart from the one shown, but with a box missing the new square: only the box goes up,
    // so the square does not show (which is how the test knows the rest was not uploaded).
    view.Mark(40, 40, 5, {0, 0, 1, 1}, view.Serial());
    renderer->Render(engine);
    EXPECT_EQ(At(92, 82), kRed);
    // Told apart from a picture that never reached the screen: all of it goes up.
    view.Mark(70, 70, 5, {0, 0, 1, 1}, view.Serial() + 5);
    renderer->Render(engine);
    EXPECT_EQ(At(92, 82), kBlue);
    EXPECT_EQ(At(122, 112), kBlue);
}

} // namespace
