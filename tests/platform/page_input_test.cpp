// The pointer and the keys over a web page's place: what reaches the page, at which point of the
// page, and when the page has the keyboard. A recording view stands in for the browser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/inert_web_view.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/web_page.h"

using namespace platform;

namespace {

// Writes down what the page was sent, one line an event.
class RecordingView final : public kt_test::InertWebView {
public:
    explicit RecordingView(Rect f) : frame(f) {}
    // Events stay in arrival order, so a test that compares the whole list catches extra, missing
    // and reordered events alike.
    std::vector<std::string> sent;

    Rect Frame() const override { return frame; }
    void Mouse(PageMouse action, Vec2 at, int) override {
        // Any action other than Moved or Pressed is written down as a release.
        const char* name = action == PageMouse::Moved     ? "move"
                           : action == PageMouse::Pressed ? "press"
                                                          : "release";
        Note(name, at);
    }
    void Wheel(Vec2 at, Vec2 delta) override {
        // Only the vertical part of the delta is kept; a sideways scroll would read as "wheel 0".
        Note("wheel " + std::to_string(static_cast<int>(delta.y)), at);
    }
    void Touch(PageTouch action, Vec2 at) override {
        Note(action == PageTouch::Start ? "touch" : action == PageTouch::Move ? "drag" : "lift", at);
    }
    void Key(const PageKey& key) override { sent.push_back("key " + key.key); }
    void InsertText(const std::string& text) override { sent.push_back("text " + text); }

private:
    void Note(const std::string& what, Vec2 at) {
        // The casts cut fractions toward zero, so the expected strings hold whole numbers: 50.9
        // would read as 50, and -56 keeps its sign.
        sent.push_back(what + " " + std::to_string(static_cast<int>(at.x)) + "," +
                       std::to_string(static_cast<int>(at.y)));
    }
    Rect frame;
};

// Builds a 540 by 960 screen with the page filling it below a 96-high strip, and a close button
// and a text field in that strip. A page point is therefore the screen point with 96 taken off y.
class PageInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* screen = engine.CreateObject("Screen");
        screen->Place(0, 0, 540, 960);
        place = engine.CreateObject("WebView", screen);
        place->Place(0, 96, 540, 864);
        place->AddComponent<Image>();
        // The component gets the address of the fixture's own view, so whatever input sends to the
        // page can be read back from view.sent.
        place->AddComponent<WebPage>()->view = &view;
        GameObject* close = engine.CreateObject("Close", screen);
        close->Place(460, 18, 60, 60);
        close->AddComponent<Image>();
        close->AddComponent<Button>()->AddListener(this, [this] { ++closed; });
        GameObject* name = engine.CreateObject("Name", screen);
        name->Place(10, 10, 200, 40);
        field = name->AddComponent<InputField>();
    }
    VirtualClock clock;
    // Member order matters: the engine is built from the clock and the input from the engine, so
    // each must be declared after what it uses.
    Engine engine{clock};
    // The same rectangle as the page's object in SetUp; the two must change together, or the
    // expected page points no longer hold.
    RecordingView view{{0, 96, 540, 864}};
    GameObject* place = nullptr;
    InputField* field = nullptr;
    PointerInput input{engine};
    int closed = 0;
};

TEST_F(PageInputTest, APressDragAndReleaseOnThePageReachItAtPagePoints) {
    // Screen (100,196) is page (100,100), as 196 - 96 = 100. A mouse press sends a move to that
    // point first, hence two entries for one call.
    input.PointerDown({100, 196});
    input.PointerMove({120, 216});
    // 40 - 96 = -56: a drag that leaves the page keeps reporting page points, even negative ones.
    input.PointerMove({120, 40}); // over the toolbar: still the page's drag
    input.PointerUp({120, 40});
    EXPECT_EQ(view.sent, (std::vector<std::string>{"move 100,100", "press 100,100", "move 120,120",
                                                   "move 120,-56", "release 120,-56"}));
    EXPECT_EQ(closed, 0);
}

TEST_F(PageInputTest, HoverWheelAndTouchGoToThePageOnlyOverIt) {
    input.Hover({50, 146});
    input.Hover({50, 50}); // over the toolbar
    // The wheel step of -3 is expected at the page as 300, with the sign turned and scaled by a
    // hundred.
    input.Wheel({50, 146}, -3);
    // The second argument makes this a finger: the page gets touch events, with no move ahead of
    // the press.
    input.PointerDown({10, 106}, true);
    input.PointerMove({10, 206});
    input.PointerUp({10, 206});
    EXPECT_EQ(view.sent, (std::vector<std::string>{"move 50,50", "wheel 300 50,50", "touch 10,10",
                                                   "drag 10,110", "lift 10,110"}));
}

TEST_F(PageInputTest, WhatLiesOverThePageTakesThePointer) {
    GameObject* box = engine.CreateObject("Notice");
    // Covers x 100 to 400 and y 300 to 500, so (200,400) lies on both the notice and the page.
    box->Place(100, 300, 300, 200);
    box->AddComponent<Image>();
    input.PointerDown({200, 400});
    input.PointerUp({200, 400});
    input.Hover({200, 400});
    EXPECT_TRUE(view.sent.empty());
}

TEST_F(PageInputTest, APressOnThePageGivesItTheKeyboardUntilAPressElsewhere) {
    input.TextInput("lost");
    EXPECT_TRUE(view.sent.empty()) << "the page has not been pressed yet";
    // The false result tells the caller that no page took the key.
    EXPECT_FALSE(input.PageKeyDown({"Tab", "Tab", 9, 0, "", {}}));

    input.PointerDown({200, 400});
    input.PointerUp({200, 400});
    ASSERT_EQ(input.KeyboardPage(), place->GetComponent<WebPage>());
    // Drops the pointer events of the press, leaving only what the keyboard sends.
    view.sent.clear();
    input.TextInput("Ada");
    input.Paste("pasted");
    EXPECT_TRUE(input.PageKeyDown({"Backspace", "Backspace", 8, 0, "", {}}));
    EXPECT_EQ(view.sent, (std::vector<std::string>{"text Ada", "text pasted", "key Backspace"}));

    // A game field pressed: typing goes there now.
    input.PointerDown({20, 20});
    // (20,20) is inside the text field and above the page's top edge at 96.
    input.PointerUp({20, 20});
    EXPECT_EQ(input.KeyboardPage(), nullptr);
    input.TextInput("x");
    EXPECT_EQ(field->text, "x");

    // A hidden page has no keyboard either.
    input.PointerDown({200, 400});
    input.PointerUp({200, 400});
    // The press has just given the page the keyboard, so hiding alone must take it away, with no
    // press elsewhere.
    place->SetActive(false);
    EXPECT_EQ(input.KeyboardPage(), nullptr);
}

} // namespace
