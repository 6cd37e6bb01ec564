// The window driver. Without a display only the refusal is tested; CTest also runs this program
// under xvfb-run, where the window really opens and SDL events are fed through it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/engine.h"
#include "platform/inert_web_view.h"
#include "platform/renderer.h"
#include "platform/sdl/window.h"
#include "platform/ui.h"
#include "platform/web_page.h"

using namespace platform;

namespace {

// The window on its virtual clock with one of steps run after each frame, until it closes (the
// last step closes it).
bool RunSteps(Engine& engine, const std::vector<std::function<void()>>& steps, std::string* error) {
    // Counts frames across calls of the lambda below. The captures by reference hold because
    // RunWindow runs its whole loop before it returns.
    std::size_t frame = 0;
    WindowOptions options;
    options.realTime = false;
    // A bound for a run whose last step fails to close the window; without it such a run would
    // have no end of its own.
    options.maxFrames = 200;
    options.onFrame = [&](Renderer&) {
        // Once the steps are used up, later frames pass with nothing to do, so the list may be
        // shorter than the run.
        if (frame < steps.size())
            steps[frame]();
        ++frame;
    };
    return RunWindow(engine, options, error);
}

// Writes the engine's pause, resume and quit notices into the test's log. The pointer is used
// unchecked, so log must be set before the first notice; the test sets it in the same statement
// that adds the component.
struct Notices : Behaviour {
    std::vector<std::string>* log = nullptr;
    void OnApplicationPause(bool p) override { log->push_back(p ? "pause" : "resume"); }
    void OnApplicationQuit() override { log->push_back("quit"); }
};

// Asks for each driver by name through the environment and expects both HasDisplay and RunWindow
// to refuse with a reason. The caller's own SDL_VIDEODRIVER is put back at the end, since the
// other tests in this process depend on it.
TEST(Window, RefusesSdlsInvisibleStandInDrivers) {
    const char* saved = std::getenv("SDL_VIDEODRIVER");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv changes
    // the variable.
    std::string keep = saved ? saved : "";
    for (const char* driver : {"offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        setenv("SDL_VIDEODRIVER", driver, 1);
        std::string why;
        EXPECT_FALSE(HasDisplay(&why));
        EXPECT_NE(why.find("no display"), std::string::npos) << why;
        VirtualClock clock;
        Engine engine(clock);
        std::string error;
        EXPECT_FALSE(RunWindow(engine, {}, &error));
        EXPECT_NE(error.find("no display"), std::string::npos) << error;
        // The refusal comes before any frame has run, so the clock has not moved.
        EXPECT_EQ(clock.FrameCount(), 0);
    }
    // A variable that was not set is removed again rather than left empty, as the two are not the
    // same to a reader of the environment.
    if (saved)
        setenv("SDL_VIDEODRIVER", keep.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
}

// SDL_PushEvent takes a non-const pointer, hence the copy. SDL copies the event into its queue, so
// the local may go out of scope, and the window sees the event only when it next reads that queue.
void Push(const SDL_Event& e) {
    SDL_Event copy = e;
    SDL_PushEvent(&copy);
}

// The state follows from the type: SDL_MOUSEBUTTONDOWN gives pressed, any other type gives
// released. Fields not set here, the window id among them, stay zero.
void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    Push(e);
}

// Only the notice is queued. The real window is not minimized, hidden or closed by it; the driver
// just hears that it was.
void PushWindow(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Push(e);
}

// Without a display a window test skips, except on the test's own Xvfb display, where its coming up is
// the point: there it fails.
#define NoDisplay(why)                                                                                       \
    do {                                                                                                     \
        if (std::getenv("KT_REQUIRE_DISPLAY"))                                                               \
            FAIL() << "the display did not come up: " << (why);                                              \
        GTEST_SKIP() << (why);                                                                               \
    } while (false)

TEST(Window, DrawsTheSceneAndTurnsEventsIntoInputAndNotices) {
    std::string why;
    if (!HasDisplay(&why))
        NoDisplay(why);

    VirtualClock clock;
    Engine engine(clock);
    GameObject* screen = engine.CreateObject("Screen");
    screen->Place(0, 0, 540, 960);
    std::vector<std::string> log;
    screen->AddComponent<Notices>()->log = &log;
    GameObject* buy = engine.CreateObject("Buy", screen);
    // Covers x 170 to 370 and y 430 to 530, so its centre is (270, 480), the point that is both
    // clicked and sampled for colour.
    buy->Place(170, 430, 200, 100);
    buy->AddComponent<Image>()->color = {1, 0, 0, 1};
    buy->AddComponent<Button>()->AddListener(&log, [&] { log.push_back("click"); });
    GameObject* name = engine.CreateObject("Name", screen);
    name->Place(20, 20, 300, 60);
    auto* field = name->AddComponent<InputField>();
    field->onEndEdit.Subscribe(&log, [&](const std::string& t) { log.push_back("end " + t); });

    // Written only when the picture read back is exactly 540 by 960. At another size it keeps its
    // starting value and the comparison with red after the run fails.
    Rgba8 seen{};
    int frame = 0;
    const std::vector<std::function<void()>> steps{
        [] { PushMouse(SDL_MOUSEBUTTONDOWN, 270, 480); },
        [] { PushMouse(SDL_MOUSEBUTTONUP, 270, 480); },
        [] {
            // Press and release go out in one step here, while the button above got them in two,
            // so both timings of a click are covered.
            PushMouse(SDL_MOUSEBUTTONDOWN, 40, 40);
            PushMouse(SDL_MOUSEBUTTONUP, 40, 40);
        },
        [] {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            SDL_strlcpy(e.text.text, "Ann", sizeof(e.text.text));
            Push(e);
        },
        [] {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_RETURN;
            Push(e);
        },
        // Another window takes the focus: the game plays on, no notice.
        [] { PushWindow(SDL_WINDOWEVENT_FOCUS_LOST); },
        [] { PushWindow(SDL_WINDOWEVENT_MINIMIZED); },
        [] { PushWindow(SDL_WINDOWEVENT_RESTORED); },
        [] { PushWindow(SDL_WINDOWEVENT_HIDDEN); }, // unmapped (another desktop, a hidden window)
        [] { PushWindow(SDL_WINDOWEVENT_SHOWN); },
        [] { PushWindow(SDL_WINDOWEVENT_CLOSE); },
    };
    // The options are built here rather than by RunSteps because the first frame needs the
    // Renderer to read the picture back.
    WindowOptions options;
    options.realTime = false;
    options.maxFrames = 200;
    options.onFrame = [&](Renderer& r) {
        // Read before the first step queues its click, so the sample shows the button untouched.
        if (frame == 0) {
            PixelBuffer px;
            // A failed ASSERT leaves only this lambda, and does so before the frame is counted: no
            // step runs until a read succeeds, and the frame limit ends the run if none does.
            ASSERT_TRUE(r.ReadPixels(px)) << r.LastError();
            if (px.width == 540 && px.height == 960)
                seen = px.At(270, 480);
        }
        if (static_cast<std::size_t>(frame) < steps.size())
            steps[static_cast<std::size_t>(frame)]();
        ++frame;
    };
    std::string error;
    ASSERT_TRUE(RunWindow(engine, options, &error)) << error;
    EXPECT_EQ(seen, (Rgba8{255, 0, 0, 255}));
    // The first pause and resume come from minimized and restored, the second pair from hidden and
    // shown, and quit from the close. The lost focus adds nothing between "end Ann" and the first
    // pause.
    EXPECT_EQ(log,
              (std::vector<std::string>{"click", "end Ann", "pause", "resume", "pause", "resume", "quit"}));
    EXPECT_EQ(field->text, "Ann");
    EXPECT_LT(clock.FrameCount(), 200); // the close ended the loop
    EXPECT_GT(clock.FrameCount(), 5);
}

// Queues a key press with no release after it. Only the key symbol and the modifiers are filled
// in; the scancode stays zero.
void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    Push(e);
}

// The event holds its text in a fixed array of 32 bytes, so a text longer than 31 bytes would be
// cut short here.
void PushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
    Push(e);
}

// Drives a form of two fields and a button by keyboard alone after one click. The steps run in
// order on the same focus and caret, so each expected text depends on the keys before it.
TEST(Window, EditingKeysPasteTabAndEnterReachTheFocusedFieldOfAForm) {
    std::string why;
    if (!HasDisplay(&why))
        NoDisplay(why);

    VirtualClock clock;
    Engine engine(clock);
    GameObject* screen = engine.CreateObject("Screen");
    screen->Place(0, 0, 540, 960);
    auto* form = screen->AddComponent<Form>();
    std::vector<std::string> log;
    GameObject* pay = engine.CreateObject("Pay", screen);
    pay->Place(170, 430, 200, 100);
    pay->AddComponent<Image>();
    auto* button = pay->AddComponent<Button>();
    button->AddListener(&log, [&] { log.push_back("pay"); });
    form->submit = button;
    // Each field is 300 by 60 at x 20. With y at 20 and 100 they cover 20 to 80 and 100 to 160, so
    // the click at (40, 40) lands in Code only.
    auto field = [&](const char* n, float y) {
        GameObject* o = engine.CreateObject(n, screen);
        o->Place(20, y, 300, 60);
        return o->AddComponent<InputField>();
    };
    InputField* code = field("Code", 20);
    InputField* name = field("Name", 100);
    // Digits only, as a validated field takes them.
    code->onValidateInput = [](const std::string&, int, char c) { return c >= '0' && c <= '9' ? c : '\0'; };

    // Both start at the opposite of what is expected, so a step that never runs makes its check
    // fail.
    bool textBeforeFocus = true, textWhileFocused = false;
    const std::vector<std::function<void()>> steps{
        [&] { textBeforeFocus = SDL_IsTextInputActive(); },
        [] {
            PushMouse(SDL_MOUSEBUTTONDOWN, 40, 40);
            PushMouse(SDL_MOUSEBUTTONUP, 40, 40);
        },
        [&] {
            // Read one step after the click was queued, since the field gets the focus only once
            // the window has handled that click.
            textWhileFocused = SDL_IsTextInputActive();
            PushText("1234");
            PushKey(SDLK_HOME);
            PushKey(SDLK_DELETE); // 234
            PushKey(SDLK_RIGHT);
            PushText("9"); // 2934
            PushKey(SDLK_END);
            PushKey(SDLK_LEFT);
            PushKey(SDLK_BACKSPACE); // 294
            SDL_SetClipboardText("5 6-7\n8");
        },
        [] {
            // The Backspace left the caret between 9 and 4. Without End the paste would go in
            // there and give 2956784 instead of 2945678.
            PushKey(SDLK_END);
            PushKey(SDLK_v, KMOD_LCTRL); // 2945678: the filter takes the digits only
            PushKey(SDLK_TAB);
            // The filter on Code would refuse these letters, so finding them in Name shows that
            // Tab moved the focus.
            PushText("Ann");
            PushKey(SDLK_TAB, KMOD_LSHIFT);
            // Goes in after the last digit, which turns 2945678 into 29456780 and shows that
            // Shift+Tab came back to Code.
            PushText("0");
            PushKey(SDLK_RETURN); // Pay
        },
        [] { PushWindow(SDL_WINDOWEVENT_CLOSE); },
    };
    std::string error;
    ASSERT_TRUE(RunSteps(engine, steps, &error)) << error;
    EXPECT_FALSE(textBeforeFocus) << "text input runs only while a field is focused";
    EXPECT_TRUE(textWhileFocused);
    EXPECT_EQ(code->text, "29456780");
    EXPECT_EQ(name->text, "Ann");
    EXPECT_EQ(log, (std::vector<std::string>{"pay"}));
}

// A page that writes down the keys and text it gets, and has "4242" selected.
class KeyedPage final : public kt_test::InertWebView {
public:
    std::vector<std::string> got;
    // Runs from y 96 to 960, the same rectangle the test gives the WebView object, so the click at
    // (200, 300) falls inside it.
    Rect Frame() const override { return {0, 96, 540, 864}; }
    void Mouse(PageMouse action, Vec2, int) override {
        // Only the release is written down, so a press and release pair leaves a single "click".
        if (action == PageMouse::Released)
            got.push_back("click");
    }
    void Key(const PageKey& key) override {
        std::string line = "key " + key.key;
        // Editing commands follow the key's name, so Ctrl+A is logged as "key a selectAll".
        for (const std::string& c : key.commands)
            line += " " + c;
        got.push_back(line);
    }
    void InsertText(const std::string& text) override { got.push_back("text " + text); }
    void SelectedText(std::function<void(const std::string&)> done) override {
        got.push_back("copy");
        // Answers before SelectedText returns, so the selection is delivered within the same call
        // that asked for it.
        done("4242");
    }
};

TEST(Window, APageClickedTakesTheKeyboardTextAndTheClipboardKeys) {
    std::string why;
    if (!HasDisplay(&why))
        NoDisplay(why);

    VirtualClock clock;
    Engine engine(clock);
    KeyedPage view;
    GameObject* place = engine.CreateObject("WebView");
    place->Place(0, 96, 540, 864);
    place->AddComponent<Image>();
    // The component gets a plain pointer to a page that lives on this test's stack.
    place->AddComponent<WebPage>()->view = &view;

    bool textBeforeClick = true, textOnPage = false;
    std::string copied;
    const std::vector<std::function<void()>> steps{
        [&] {
            textBeforeClick = SDL_IsTextInputActive();
            PushText("lost"); // nothing has the keyboard yet
            PushMouse(SDL_MOUSEBUTTONDOWN, 200, 300);
            PushMouse(SDL_MOUSEBUTTONUP, 200, 300);
        },
        [&] {
            textOnPage = SDL_IsTextInputActive();
            PushText("Ada");
            PushKey(SDLK_BACKSPACE);
            PushKey(SDLK_TAB);
            PushKey(SDLK_a, KMOD_LCTRL);
            SDL_SetClipboardText("");
            PushKey(SDLK_c, KMOD_LCTRL);
        },
        [&] {
            // Looked at a step after Ctrl+C was queued, when the window has handled it, and before
            // the next line puts another text there. The string belongs to the caller and must be
            // given back with SDL_free.
            if (char* text = SDL_GetClipboardText()) {
                copied = text;
                SDL_free(text);
            }
            SDL_SetClipboardText("12/2031");
            PushKey(SDLK_v, KMOD_LCTRL);
            PushKey(SDLK_RETURN);
        },
        [] { PushWindow(SDL_WINDOWEVENT_CLOSE); },
    };
    std::string error;
    ASSERT_TRUE(RunSteps(engine, steps, &error)) << error;
    EXPECT_FALSE(textBeforeClick);
    EXPECT_TRUE(textOnPage) << "text input runs while the page has the keyboard";
    // "lost" is absent because it was queued ahead of the click. Ctrl+C and Ctrl+V show up as
    // "copy" and as inserted text, with no key line of their own.
    EXPECT_EQ(view.got, (std::vector<std::string>{"click", "text Ada", "key Backspace", "key Tab",
                                                  "key a selectAll", "copy", "text 12/2031", "key Enter"}));
    EXPECT_EQ(copied, "4242") << "Ctrl+C puts the page's selection on the desktop's clipboard";
}

TEST(Window, TheDesktopClipboardCarriesTextsWhileTheWindowIsOpen) {
    std::string why;
    if (!HasDisplay(&why))
        NoDisplay(why);
    std::unique_ptr<Clipboard> clipboard = MakeSdlClipboard();
    std::string error;
    // The refusal can be checked only while SDL's video is not running, so the block is passed
    // over if something has already started it.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        EXPECT_FALSE(clipboard->SetText("early", &error));
        EXPECT_NE(error.find("without the game window"), std::string::npos) << error;
    }

    VirtualClock clock;
    Engine engine(clock);
    bool set = false;
    // All three start empty, so an empty none alone would not prove that GetText was called; the
    // check of noneWhy does that.
    std::optional<std::string> ours, theirs, none;
    std::string noneWhy;
    int frame = 0;
    WindowOptions options;
    options.realTime = false;
    // No close event is sent in this test. The frame limit ends the run, and RunWindow is still
    // expected to report success.
    options.maxFrames = 3;
    options.onFrame = [&](Renderer&) {
        if (frame++ != 0)
            return;
        SDL_SetClipboardText("");
        none = clipboard->GetText(&noneWhy);
        set = clipboard->SetText("{\"cash\": 1.5}\n", &error);
        ours = clipboard->GetText(&error);
        // Written past the Clipboard object, so the next GetText must read the desktop's text and
        // not repeat what SetText was last given.
        SDL_SetClipboardText("from another program"); // what the desktop put there
        theirs = clipboard->GetText(&error);
    };
    ASSERT_TRUE(RunWindow(engine, options, &error)) << error;
    EXPECT_FALSE(none);
    EXPECT_EQ(noneWhy, "the clipboard holds no text");
    EXPECT_TRUE(set) << error;
    // An empty optional never equals a string, so this also checks that a text came back. The
    // quotes and the final newline must survive the trip.
    EXPECT_EQ(ours, "{\"cash\": 1.5}\n");
    EXPECT_EQ(theirs, "from another program");
}

} // namespace
