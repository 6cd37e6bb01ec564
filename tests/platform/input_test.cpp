// Pointer and keyboard input reaching buttons, scroll views and input fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui.h"

using namespace platform;

namespace {

// Drives the pointer and keyboard entry points directly on a screen of 540x960, with no window.
// Buttons made by MakeButton append their name to clicks, which is what the tests compare.
class InputTest : public ::testing::Test {
protected:
    // Positions are relative to the parent, and y grows downwards.
    GameObject* Box(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
        GameObject* o = engine.CreateObject(name, parent);
        o->Place(x, y, w, h);
        return o;
    }
    // A button with a face; clicks are counted under its name.
    Button* MakeButton(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
        GameObject* o = Box(name, parent, x, y, w, h);
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        // The name is copied into the listener, because the parameter is gone by the time of a
        // click.
        b->AddListener(this, [this, name] { clicks.push_back(name); });
        return b;
    }
    // Press and release at one point with no move between them, so this cannot turn into a drag.
    void Click(Vec2 p) {
        input.PointerDown(p);
        input.PointerUp(p);
    }
    // A 400x300 view at (0,100) over a 400x1000 column of ten 100-pixel buttons "Item0".."Item9".
    ScrollRect* MakeList() {
        GameObject* view = Box("View", screen, 0, 100, 400, 300);
        auto* sr = view->AddComponent<ScrollRect>();
        GameObject* content = Box("Content", view, 0, 0, 400, 1000);
        // The content is 700 taller than the view, so the offset can run from 0 to 700.
        sr->content = content;
        for (int i = 0; i < 10; ++i)
            MakeButton("Item" + std::to_string(i), content, 0, 100.0f * static_cast<float>(i), 400, 100);
        return sr;
    }

    VirtualClock clock;
    Engine engine{clock};
    PointerInput input{engine};
    // Created through the engine, so it has to be declared after it.
    GameObject* screen = Box("Screen", nullptr, 0, 0, 540, 960);
    std::vector<std::string> clicks;
};

using Names = std::vector<std::string>;

TEST_F(InputTest, ClickReachesTheTopmostButtonThatCanTakeIt) {
    struct Case {
        const char* name;
        void (*arrange)(Button* top, GameObject* overlay);
        Names expected;
    };
    const Case cases[] = {
        {"later sibling is on top", [](Button*, GameObject*) {}, {"Top"}},
        {"hidden top button is skipped",
         [](Button* top, GameObject*) { top->gameObject().SetActive(false); },
         {"Bottom"}},
        {"non-interactable top button lets the click through",
         [](Button* top, GameObject*) { top->interactable = false; },
         {"Bottom"}},
        {"button under a hidden parent is skipped",
         [](Button* top, GameObject*) { top->gameObject().Parent()->SetActive(false); },
         {"Bottom"}},
        {"a picture over both blocks the click",
         [](Button*, GameObject* overlay) { overlay->AddComponent<Image>(); },
         {}},
        {"a picture that is no raycast target does not block",
         [](Button*, GameObject* overlay) { overlay->AddComponent<Image>()->raycastTarget = false; },
         {"Top"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* area = Box("Area", screen, 0, 0, 540, 960);
        MakeButton("Bottom", area, 100, 100, 200, 100);
        // As large as the screen but without an image, so it takes no clicks itself. It gives the
        // top button a parent that a case can hide without hiding "Bottom".
        GameObject* holder = Box("Holder", area, 0, 0, 540, 960);
        Button* top = MakeButton("Top", holder, 150, 120, 200, 100);
        // The last sibling, and so above both buttons, but it has nothing to hit until a case adds
        // an image.
        GameObject* overlay = Box("Overlay", area, 0, 0, 540, 960);
        c.arrange(top, overlay);
        clicks.clear();
        // "Bottom" covers x 100..300 and y 100..200, "Top" x 150..350 and y 120..220.
        Click({160, 150}); // inside both buttons
        EXPECT_EQ(clicks, c.expected);
        // Takes the whole tree away, so the next case starts from an empty screen and its buttons
        // are the only ones there.
        engine.Destroy(area);
        engine.FlushDestroyed();
    }
}

TEST_F(InputTest, HitsOnAButtonsLabelOrIconReachTheButtonAndPersistentObjectsAreOnTop) {
    Button* b = MakeButton("Buy", screen, 0, 0, 200, 80);
    GameObject* icon = Box("Icon", &b->gameObject(), 10, 10, 40, 40);
    icon->AddComponent<Image>();
    // The point hits the icon, which has an image but no button, so the click has to climb to the
    // parent.
    Click({20, 20});
    EXPECT_EQ(clicks, (Names{"Buy"}));

    GameObject* popupRoot = engine.CreateObject("Popup");
    engine.DontDestroyOnLoad(popupRoot);
    popupRoot->Place(0, 0, 540, 960);
    // Covers the same point as "Buy", which was clickable there a moment ago; the popup's button
    // must now win.
    MakeButton("Close", popupRoot, 0, 0, 100, 100);
    clicks.clear();
    Click({20, 20});
    EXPECT_EQ(clicks, (Names{"Close"}));
}

TEST_F(InputTest, PressAndReleaseMustBeOnTheSameButton) {
    MakeButton("A", screen, 0, 0, 100, 100);
    MakeButton("B", screen, 200, 0, 100, 100);
    input.PointerDown({50, 50});
    // The pointer goes from A at x 50 to B at x 250 while pressed, so neither button gets both
    // halves of a click.
    input.PointerMove({250, 50});
    input.PointerUp({250, 50});
    EXPECT_TRUE(clicks.empty());
    // A button destroyed between press and release is not clicked either.
    Button* c = MakeButton("C", screen, 0, 200, 100, 100);
    input.PointerDown({50, 250});
    // Destroyed but not yet flushed when the pointer is released, so the release has to notice an
    // object that is on its way out.
    engine.Destroy(&c->gameObject());
    input.PointerUp({50, 250});
    engine.FlushDestroyed();
    EXPECT_TRUE(clicks.empty());
}

TEST_F(InputTest, DraggingAScrollViewScrollsItInsteadOfClicking) {
    ScrollRect* list = MakeList();
    // A small wobble stays a click.
    input.PointerDown({200, 150});
    // 3 across and 4 up make a distance of 5, which is still below the drag threshold.
    input.PointerMove({203, 146});
    input.PointerUp({203, 146});
    EXPECT_EQ(clicks, (Names{"Item0"}));
    EXPECT_EQ(list->offset, 0);

    clicks.clear();
    input.PointerDown({200, 350});
    // Twelve steps of 10 take the pointer from 350 to 230, as a real drag would arrive, and not in
    // one jump.
    for (float y = 340; y >= 230; y -= 10)
        input.PointerMove({200, y});
    EXPECT_TRUE(input.Dragging());
    input.PointerUp({200, 230});
    EXPECT_TRUE(clicks.empty());
    EXPECT_FLOAT_EQ(list->offset, 120); // the whole way from the press, threshold included
    // The content moved with it: what is now at y=150 is the second item.
    Click({200, 150});
    EXPECT_EQ(clicks, (Names{"Item1"}));

    // Dragging down past the top stops at the top.
    input.PointerDown({200, 150});
    // 240 downwards from an offset of 120 would give -120, which is cut to 0.
    input.PointerMove({200, 390});
    input.PointerUp({200, 390});
    EXPECT_EQ(list->offset, 0);
}

TEST_F(InputTest, ButtonsScrolledOutOfTheViewCannotBeHitAndTheWheelScrolls) {
    ScrollRect* list = MakeList();
    // Item3 lies at y 400..500 on screen, just below the view's bottom edge (y 400).
    Click({200, 450});
    EXPECT_TRUE(clicks.empty());
    // Away from the view the wheel does nothing.
    input.Wheel({500, 900}, -1);
    EXPECT_EQ(list->offset, 0);
    input.Wheel({200, 200}, -2); // towards the player: further down the list
    // Two notches towards the player move the offset by two steps of the sensitivity, with the
    // sign turned round.
    EXPECT_FLOAT_EQ(list->offset, 2 * list->scrollSensitivity);
    // Item3 (content 300..400) now shows at 280..380 on screen and can be hit there.
    Click({200, 350});
    EXPECT_EQ(clicks, (Names{"Item3"}));
    // Far more notches than the list is long, so the offset has to stop at the top.
    input.Wheel({200, 200}, 100);
    EXPECT_EQ(list->offset, 0);
}

TEST_F(InputTest, AScrollViewTellsOfEachMoveOfItsOffset) {
    ScrollRect* list = MakeList();
    std::vector<float> moves;
    list->onValueChanged.Subscribe(this, [&](float offset) { moves.push_back(offset); });
    list->Apply(); // nothing moved
    input.Wheel({200, 200}, -1);
    list->Apply();               // applied again at the same offset: no news
    list->ScrollBy(10000);       // stops at the end of the content
    list->content->size.y = 500; // the content shrinks: the offset is brought back within it
    list->Apply();
    // One sensitivity step from the wheel, then 1000 - 300 = 700 at the end of the content, then
    // 500 - 300 = 200 after it shrank. The two calls of Apply that moved nothing add no entry.
    EXPECT_EQ(moves, (std::vector<float>{list->scrollSensitivity, 700, 200}));
}

TEST_F(InputTest, InputFieldFocusTypingAndEndingTheEdit) {
    GameObject* o = Box("Name", screen, 0, 0, 300, 60);
    auto* field = o->AddComponent<InputField>();
    field->characterLimit = 8;
    std::vector<std::string> ended;
    field->onEndEdit.Subscribe(this, [&](const std::string& t) { ended.push_back(t); });
    MakeButton("Ok", screen, 0, 100, 100, 50);

    input.TextInput("ignored"); // nothing is focused yet
    EXPECT_EQ(field->text, "");
    Click({10, 10});
    EXPECT_TRUE(field->focused);
    EXPECT_EQ(input.Focused(), field);
    input.TextInput("Zoë");
    // "Zoë" already takes 4 bytes, since ë is two in UTF-8, so there is room for just "abcd".
    input.TextInput("abcdefgh"); // stops at the limit of 8 bytes
    // The literal is split because the a, b, c and d would otherwise be read as further hex digits
    // of the escape before them.
    EXPECT_EQ(field->text, "Zo\xC3\xAB"
                           "abcd");
    input.Backspace();
    input.Backspace();
    input.Backspace();
    input.Backspace();
    // The four calls before this one took away "abcd".
    input.Backspace(); // removes the two bytes of ë at once
    EXPECT_EQ(field->text, "Zo");
    input.Enter();
    EXPECT_FALSE(field->focused);
    EXPECT_EQ(ended, (Names{"Zo"}));
    // Enter took the focus away, so typed text has nowhere to go.
    input.TextInput("x");
    EXPECT_EQ(field->text, "Zo");

    // Clicking elsewhere ends the edit too, and the click still lands.
    Click({10, 10});
    input.TextInput("e");
    // This one click does two things: it ends the edit, which reports "Zoe", and it presses the
    // button.
    Click({10, 110});
    EXPECT_FALSE(field->focused);
    EXPECT_EQ(ended, (Names{"Zo", "Zoe"}));
    EXPECT_EQ(clicks, (Names{"Ok"}));
}

TEST_F(InputTest, CaretKeysDeleteAndPasteEditAtTheCaret) {
    GameObject* o = Box("Code", screen, 0, 0, 300, 60);
    auto* field = o->AddComponent<InputField>();
    // Digits only, as a validated field filters them.
    field->onValidateInput = [](const std::string&, int, char c) { return c >= '0' && c <= '9' ? c : '\0'; };
    Click({10, 10});
    input.TextInput("1234");
    input.CaretHome();
    input.Delete();
    EXPECT_EQ(field->text, "234");
    input.CaretRight();
    // The caret stands after the "2", so the "9" goes in there and not at the end.
    input.TextInput("9");
    EXPECT_EQ(field->text, "2934");
    input.CaretEnd();
    input.CaretLeft();
    // End and one step left put the caret before the "4", so it is the "3" that goes.
    input.Backspace();
    EXPECT_EQ(field->text, "294");
    input.CaretEnd();
    input.Delete(); // nothing after the caret
    EXPECT_EQ(field->text, "294");
    // Each pasted character goes through the filter; line breaks never reach the field.
    input.Paste("5 6-7\r\n8");
    EXPECT_EQ(field->text, "2945678");
    // Read-only has to stop pasting, typing and both ways of deleting, so each is tried once.
    field->readOnly = true;
    input.Paste("1");
    input.TextInput("1");
    input.Backspace();
    input.Delete();
    EXPECT_EQ(field->text, "2945678");
}

TEST_F(InputTest, CaretMovesOverWholeCharacters) {
    GameObject* o = Box("Name", screen, 0, 0, 300, 60);
    auto* field = o->AddComponent<InputField>();
    Click({10, 10});
    input.TextInput("a\xC3\xAB"
                    "b");
    input.CaretLeft();
    input.CaretLeft();
    // The caret counts bytes: the text has four, and the steps left go from 4 to 3 and then over
    // both bytes of ë to 1.
    EXPECT_EQ(field->caretPosition, 1);
    input.CaretRight();
    EXPECT_EQ(field->caretPosition, 3);
    input.CaretLeft();
    // Forward deletion at 1 must take both bytes of ë; taking one would leave broken UTF-8.
    input.Delete();
    EXPECT_EQ(field->text, "ab");
}

TEST_F(InputTest, TabWalksTheFormAndEnterClicksItsSubmitButtonWhenItCan) {
    GameObject* formObject = Box("Form", screen, 0, 0, 540, 600);
    auto* form = formObject->AddComponent<Form>();
    std::vector<InputField*> fields;
    for (int i = 0; i < 3; ++i)
        fields.push_back(
            Box("F" + std::to_string(i), formObject, 0, 70.0f * i, 300, 60)->AddComponent<InputField>());
    // A fourth field that Tab has to pass over, because its object is not active.
    GameObject* hidden = Box("Hidden", formObject, 0, 300, 300, 60);
    hidden->AddComponent<InputField>();
    hidden->SetActive(false);
    Button* ok = MakeButton("Ok", formObject, 0, 400, 100, 50);
    form->submit = ok;
    GameObject* outside = Box("Outside", screen, 0, 700, 300, 60);
    auto* lone = outside->AddComponent<InputField>();

    Click({10, 10});
    ASSERT_EQ(input.Focused(), fields[0]);
    input.Tab(false);
    EXPECT_EQ(input.Focused(), fields[1]);
    EXPECT_FALSE(fields[0]->focused);
    input.Tab(false);
    input.Tab(false); // round past the hidden field to the first
    EXPECT_EQ(input.Focused(), fields[0]);
    // Backwards from the first field goes round to the last visible one.
    input.Tab(true);
    EXPECT_EQ(input.Focused(), fields[2]);

    ok->interactable = false;
    input.Enter();
    EXPECT_TRUE(clicks.empty()) << "a disabled submit button is not clicked";
    EXPECT_EQ(input.Focused(), nullptr);
    // The third field lies at y 140..200, so this starts a new edit; the Enter before it had
    // cleared the focus.
    Click({10, 150});
    ok->interactable = true;
    input.Enter();
    EXPECT_EQ(clicks, (Names{"Ok"}));

    // A field outside any form: Tab stays, Enter only ends the edit.
    Click({10, 710});
    input.Tab(false);
    EXPECT_EQ(input.Focused(), lone);
    input.Enter();
    EXPECT_EQ(clicks, (Names{"Ok"}));
}

TEST_F(InputTest, TapAtPathChecksWhatAPlayerCouldTap) {
    GameObject* panel = Box("Panel", screen, 0, 0, 540, 960);
    MakeButton("Buy", panel, 0, 0, 100, 50);
    Button* off = MakeButton("Sell", panel, 0, 100, 100, 50);
    off->interactable = false;
    Box("Label", panel, 0, 200, 100, 50)->AddComponent<Text>();
    GameObject* hidden = Box("Hidden", panel, 0, 300, 100, 50);
    // The button itself stays active; it is its parent that hides it, so the check has to look
    // further up than the button's own object.
    MakeButton("Inner", hidden, 0, 0, 100, 50);
    hidden->SetActive(false);

    struct Case {
        const char* path;
        bool ok;
        const char* message;
    };
    // Each refusal has its own message that repeats the path, so a script that taps can tell a
    // missing object from a hidden, disabled or wrong one.
    const Case cases[] = {
        {"Screen/Panel/Buy", true, ""},
        {"Screen/Panel/Nope", false, "no object at Screen/Panel/Nope"},
        {"Screen/Panel/Hidden/Inner", false, "the button at Screen/Panel/Hidden/Inner is hidden"},
        {"Screen/Panel/Label", false, "no button at Screen/Panel/Label"},
        {"Screen/Panel/Sell", false, "the button at Screen/Panel/Sell is not interactable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        clicks.clear();
        std::string error;
        EXPECT_EQ(TapButtonAtPath(engine, c.path, &error), c.ok);
        // The string is new for each case, so an empty one shows that success writes no message.
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(clicks.size(), c.ok ? 1u : 0u);
    }

    auto* field = Box("Code", panel, 0, 400, 200, 50)->AddComponent<InputField>();
    field->contentType = ContentType::Pin;
    std::string error;
    std::vector<std::string> seen;
    field->onValueChanged.Subscribe(this, [&](const std::string& t) { seen.push_back(t); });
    EXPECT_TRUE(TypeIntoFieldAtPath(engine, "Screen/Panel/Code", "12a34", &error));
    EXPECT_EQ(field->text, "1234");
    // Five keys give four reports: the "a" is not accepted in this content type, and a key that
    // changes nothing reports nothing.
    EXPECT_EQ(seen, (Names{"1", "12", "123", "1234"})) << "key by key";
    EXPECT_FALSE(field->focused) << "the edit ends after typing";
    // The object exists but carries a button and no input field, so typing is refused with a
    // message of its own.
    EXPECT_FALSE(TypeIntoFieldAtPath(engine, "Screen/Panel/Buy", "1", &error));
    EXPECT_EQ(error, "no input field at Screen/Panel/Buy");
}

} // namespace
