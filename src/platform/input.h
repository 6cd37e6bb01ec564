#pragma once
// Pointer and keyboard input for the scene tree, in screen pixels.
//
// What is under the pointer: objects are visited in drawing order (children after their parent,
// the scene before the persistent objects) and the last one hit is on top. An object takes part
// when it is active, its rectangle holds the point, no scroll view above it clips the point away,
// and it has a Button, an InputField, a ScrollRect or an Image that is a raycast target. A hit on
// a picture or label inside a button counts as a hit on that button. A button that is not
// interactable takes no part at all (the pointer reaches what lies below it); any other picture
// blocks what lies below it, as a popup's backdrop does.
//
// A press and release on the same button clicks it. Moving a press more than dragThreshold
// pixels inside a scroll view drags the view instead, and the release then clicks nothing. The
// wheel scrolls the view under the pointer. Clicking an input field focuses it; text, pasted
// text (each character through the field's filter, as if typed), Backspace, Delete and the caret
// keys go to the focused field, and Enter or a click elsewhere ends editing. Inside a Form, Tab
// and Shift+Tab move the focus to the next or previous field, and Enter clicks the form's
// submit button when it can be clicked.
//
// A web view's page on the screen (WebPage) takes the pointer like a button does, and everything
// the pointer does there goes to the page: presses, moves (hovering too), releases, the wheel and
// touches. A press on the page gives it the keyboard: typed text and keys go to the page until a
// press lands anywhere else.
#include <string>
#include <string_view>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ui.h"
#include "platform/web_page.h"

namespace platform {

class Engine;

struct PointerHit {
    GameObject* object = nullptr; // the topmost object that takes part, if any
    Button* button = nullptr;     // the interactable button a click there reaches
    InputField* field = nullptr;  // the input field a click there focuses
    ScrollRect* scroll = nullptr; // the scroll view a drag or the wheel there moves
    WebPage* page = nullptr;      // the web page that takes everything the pointer does there
};

PointerHit HitTest(const Engine& engine, Vec2 point);

// What the player's input did, for a session recorder: told just before a click reaches its
// button, after a drag or the wheel moved a scroll view, and when the edit of a field ends.
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void Clicked(Button& button) = 0;
    virtual void Scrolled(ScrollRect& view, float pixels) = 0;
    virtual void EditStarted(InputField& field) = 0;
    virtual void EditEnded(InputField& field) = 0;
};

class PointerInput {
public:
    explicit PointerInput(Engine& engine) : engine(engine) {}

    InputObserver* observer = nullptr;

    float dragThreshold = 10; // pixels a press may wander before it becomes a drag

    // touch: the pointer is a finger (a page gets touch events instead of mouse ones).
    void PointerDown(Vec2 p, bool touch = false);
    void PointerMove(Vec2 p);
    void PointerUp(Vec2 p);
    // The mouse moving with no button held: only a page under it hears of it.
    void Hover(Vec2 p);
    // Wheel steps; positive is away from the player (towards the top of the content).
    void Wheel(Vec2 p, float steps);

    void TextInput(std::string_view utf8);
    // Types the text into the focused field key by key; line breaks and tabs are left out.
    void Paste(std::string_view utf8);
    void Backspace();
    void Delete();
    void CaretLeft();
    void CaretRight();
    void CaretHome();
    void CaretEnd();
    // To the next field of the focused field's form (the previous one with back), round.
    void Tab(bool back);
    void Enter();

    InputField* Focused() const { return focused.get(); }
    // The page that has the keyboard while it is shown, or null.
    WebPage* KeyboardPage() const;
    // A key for the page that has the keyboard; false when none has it.
    bool PageKeyDown(const PageKey& key);
    void Focus(InputField* field);
    bool Dragging() const { return dragging; }

private:
    // The focused field while it is shown and still being edited.
    InputField* Editing() const;
    // Scrolls the view as the player's drag or wheel does, telling the observer what moved.
    void ScrollWatched(ScrollRect& view, float delta);

    Engine& engine;
    bool pressed = false;
    bool dragging = false;
    Vec2 pressAt, lastAt;
    Ref<Button> pressButton;
    Ref<InputField> pressField;
    Ref<ScrollRect> pressScroll;
    Ref<InputField> focused;
    Ref<WebPage> pressPage;
    Ref<WebPage> keyboardPage;
    bool pressTouch = false;
};

// For scripts and tests: clicks the button on the object at path as a player would. False, with
// a message naming the path, when there is no object there, it is hidden, it has no button or
// the button is not interactable.
bool TapButtonAtPath(Engine& engine, std::string_view path, std::string* error = nullptr);
// As TapButtonAtPath, and the click lands where a player's finger would: at the centre of the
// part of the button that shows (on the screen and inside its scroll views). False, with a
// message naming what is in the way, when no part shows or that point is covered by something
// else on top.
bool TapButtonAsPlayer(Engine& engine, std::string_view path, std::string* error = nullptr);
// Where TapButtonAsPlayer would land, in screen pixels, without clicking.
bool TapPointAsPlayer(Engine& engine, std::string_view path, Vec2& point, std::string* error = nullptr);
// Scrolls the scroll view at path by dy pixels (positive shows what lies further down), as a
// drag would. False, with a message, when there is no active scroll view there.
bool ScrollViewAtPath(Engine& engine, std::string_view path, float dy, std::string* error = nullptr);
// Focuses the input field at path, types text into it key by key (each key through the field's
// filter and its change listeners, as a player's keystrokes), then ends the edit.
bool TypeIntoFieldAtPath(Engine& engine, std::string_view path, std::string_view text,
                         std::string* error = nullptr);

} // namespace platform
