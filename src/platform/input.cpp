/*
 * Turns pointer and keyboard events into clicks, drags, edits and web page events on the scene
 * tree. HitTest walks the tree in drawing order and says what lies under a point; press, release,
 * hover and wheel act on its answer. A press stores its targets in PointerInput, moves may turn it
 * into a drag, and the release tests the point again before it focuses or clicks. A press on a
 * page is held in pressPage instead and goes round those steps. The path-based functions at the
 * end act on components directly, without PointerInput's state or its observer.
 */
#include "platform/input.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine.h"

namespace platform {

namespace {

// The game's logical screen, where a player's finger can land.
constexpr float kScreenWidth = 540, kScreenHeight = 960;

// The overlap of two rectangles: {0, 0, 100, 100} and {50, 80, 100, 100} give {50, 80, 50, 20}.
// Rectangles that do not meet give a width or height of 0, never a negative one, which is what
// callers test for.
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// A WebPage without a view does not count by itself, but its object can still take part through
// one of the other components. An Image that is no raycast target lets the pointer through.
bool TakesPart(const GameObject& o) {
    if (const WebPage* page = o.GetComponent<WebPage>(); page && page->view)
        return true;
    if (o.GetComponent<Button>() || o.GetComponent<InputField>() || o.GetComponent<ScrollRect>())
        return true;
    const Image* img = o.GetComponent<Image>();
    return img && img->raycastTarget;
}

// What a hit on o amounts to: the nearest button or field at or above it, and the nearest
// scroll view. False when the hit passes through (o belongs to a button that is switched off).
bool Resolve(GameObject* o, PointerHit& hit) {
    // The result is built in a local and copied out only on success, so a refused hit leaves the
    // caller's value as it was.
    PointerHit r;
    r.object = o;
    bool handlerFound = false;
    for (GameObject* p = o; p; p = p->Parent()) {
        if (!handlerFound) {
            if (WebPage* page = p->GetComponent<WebPage>(); page && page->view) {
                r.page = page;
                handlerFound = true;
            } else if (Button* b = p->GetComponent<Button>()) {
                // Giving up here, rather than climbing on, is what lets the pointer reach the
                // object drawn below: Visit then keeps the hit it had before.
                if (!b->interactable)
                    return false;
                r.button = b;
                handlerFound = true;
            } else if (InputField* f = p->GetComponent<InputField>()) {
                r.field = f;
                handlerFound = true;
            }
        }
        // The climb goes on after a button is found until a scroll view turns up too, so a press
        // on a button in a list can still become a drag of the list.
        if (!r.scroll)
            r.scroll = p->GetComponent<ScrollRect>();
        if (handlerFound && r.scroll)
            break;
    }
    hit = r;
    return true;
}

// Depth-first walk in which a later hit replaces an earlier one, so best ends as the topmost. clip
// is the visible area left by the scroll views above o, or null when there are none.
void Visit(GameObject* o, Vec2 p, const Rect* clip, PointerHit& best) {
    // Checking only the object's own switch is enough, because an inactive parent already ends the
    // walk before its children are reached.
    if (!o->ActiveSelf() || o->IsDestroyed())
        return;
    Rect r = o->WorldRect();
    bool inClip = !clip || clip->Contains(p);
    if (inClip && r.Contains(p) && TakesPart(*o)) {
        PointerHit hit;
        if (Resolve(o, hit))
            best = hit;
    }
    // Lives in this call's frame while the children are visited, so the clip pointer handed down
    // to them stays valid.
    Rect childClip;
    if (ScrollRect* sr = o->GetComponent<ScrollRect>()) {
        // Done before the descent, as the children's rectangles are read there.
        sr->Apply();
        // Nested views narrow each other: a child of the inner view must lie inside both to be
        // hit.
        childClip = clip ? Intersect(*clip, r) : r;
        clip = &childClip;
        if (!clip->Contains(p))
            return; // nothing inside the view can be hit
    }
    for (std::size_t i = 0; i < o->ChildCount(); ++i)
        Visit(o->Child(i), p, clip, best);
}

// Steps the caret back over one whole UTF-8 character.
void BackspaceCharacter(InputField& f) {
    // The caret is a byte offset and the text may have grown shorter since it was set, so it is
    // brought back into range before it is used as an index.
    f.caretPosition = std::clamp(f.caretPosition, 0, static_cast<int>(f.text.size()));
    int pos = f.caretPosition;
    int start = pos - 1;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the step back ends on its first
    // byte. For "aé" (61 C3 A9) with the caret at 3, start goes from 2 to 1.
    while (start > 0 && (static_cast<unsigned char>(f.text[static_cast<std::size_t>(start)]) & 0xC0) == 0x80)
        --start;
    // One Backspace for each byte of the character, two in the example above. With the caret at 0,
    // start is -1 and the test on caretPosition keeps the loop from running.
    for (int i = start; i < pos && f.caretPosition > 0; ++i)
        f.Backspace();
}

} // namespace

namespace {

// Skips inactive and destroyed branches, so a page that is not shown is not found.
WebPage* FindPageIn(GameObject* o, const WebView* view) {
    if (!o->ActiveSelf() || o->IsDestroyed())
        return nullptr;
    if (WebPage* page = o->GetComponent<WebPage>(); page && page->view == view)
        return page;
    for (std::size_t i = 0; i < o->ChildCount(); ++i)
        if (WebPage* found = FindPageIn(o->Child(i), view))
            return found;
    return nullptr;
}

} // namespace

// A null view is refused first, since it would otherwise match a WebPage that has no view yet.
WebPage* FindWebPage(const Engine& engine, const WebView* view) {
    if (!view)
        return nullptr;
    for (GameObject* root : {&engine.SceneRoot(), &engine.PersistentRoot()})
        for (std::size_t i = 0; i < root->ChildCount(); ++i)
            if (WebPage* page = FindPageIn(root->Child(i), view))
                return page;
    return nullptr;
}

// The two roots are not tested themselves; each of their children starts without a clip. When
// nothing takes part, the result has only null members.
PointerHit HitTest(const Engine& engine, Vec2 point) {
    PointerHit best;
    for (GameObject* root : {&engine.SceneRoot(), &engine.PersistentRoot()})
        for (std::size_t i = 0; i < root->ChildCount(); ++i)
            Visit(root->Child(i), point, nullptr, best);
    return best;
}

void PointerInput::PointerDown(Vec2 p, bool touch) {
    PointerHit hit = HitTest(engine, p);
    pressPage = hit.page;
    pressTouch = touch;
    // Set on every press, so a press that misses all pages takes the keyboard away from the page
    // that had it.
    keyboardPage = hit.page;
    if (hit.page) {
        // A field being edited ends its edit before the page hears of the press, so text does not
        // go on to the field.
        Focus(nullptr);
        const Vec2 at = hit.page->ToPage(p);
        if (touch) {
            hit.page->view->Touch(PageTouch::Start, at);
        } else {
            // The page is told that the mouse is at the point before the button goes down there.
            hit.page->view->Mouse(PageMouse::Moved, at, 0);
            hit.page->view->Mouse(PageMouse::Pressed, at, 1);
        }
        // A press belongs either to a page or to the scene. Clearing this keeps the scene's drag
        // and click steps out of a page press.
        pressed = false;
        return;
    }
    pressed = true;
    dragging = false;
    pressAt = lastAt = p;
    pressButton = hit.button;
    pressField = hit.field;
    pressScroll = hit.scroll;
}

void PointerInput::PointerMove(Vec2 p) {
    if (WebPage* page = pressPage.get(); page && page->view) {
        // A drag that began on the page stays the page's, wherever it goes.
        if (pressTouch)
            page->view->Touch(PageTouch::Move, page->ToPage(p));
        else
            page->view->Mouse(PageMouse::Moved, page->ToPage(p), 0);
        return;
    }
    if (!pressed)
        return;
    ScrollRect* sr = pressScroll.get();
    // Without a shown scroll view the press never becomes a drag, however far it wanders, and the
    // release can still click.
    if (!sr || !sr->gameObject().ActiveInHierarchy()) {
        lastAt = p;
        return;
    }
    if (!dragging) {
        float dx = p.x - pressAt.x, dy = p.y - pressAt.y;
        // Measured in a straight line from the press: with a threshold of 10, a move of 6 across
        // and 8 down is exactly 10 and starts the drag.
        if (std::sqrt(dx * dx + dy * dy) < dragThreshold)
            return;
        dragging = true;
        lastAt = pressAt; // the drag moves the view by the whole way from the press
    }
    // Dragging the content up shows what lies further down: the offset grows.
    float delta = sr->vertical ? lastAt.y - p.y : lastAt.x - p.x;
    // A vertical view pressed at y 500 and moved to y 480 gets a delta of 20. Only the part since
    // lastAt is passed on, so the next move does not count it twice.
    ScrollWatched(*sr, delta);
    lastAt = p;
}

// Ends the press. A click needs the release to reach the same button as the press, and a field
// takes the focus here, not on the press.
void PointerInput::PointerUp(Vec2 p) {
    if (pressPage) {
        WebPage* page = pressPage.get();
        pressPage = nullptr;
        if (page && page->view) {
            if (pressTouch)
                page->view->Touch(PageTouch::End, page->ToPage(p));
            else
                page->view->Mouse(PageMouse::Released, page->ToPage(p), 1);
        }
        return;
    }
    if (!pressed)
        return;
    // The release point counts as a last move, so a press let go far away is a drag even if no
    // move was reported in between.
    PointerMove(p);
    pressed = false;
    bool wasDrag = dragging;
    dragging = false;
    // The targets are copied out and the press is cleared before Focus or Click runs, so code
    // called from there finds no press in progress.
    Button* downButton = pressButton.get();
    InputField* downField = pressField.get();
    pressButton = nullptr;
    pressField = nullptr;
    pressScroll = nullptr;
    if (wasDrag)
        return;
    PointerHit hit = HitTest(engine, p);
    if (downField && hit.field == downField) {
        Focus(downField);
        return;
    }
    // A click anywhere but the focused field ends its editing.
    Focus(nullptr);
    // The edit has ended by now, so the button's handler and the observer see the click after the
    // end of the edit.
    if (downButton && hit.button == downButton) {
        if (observer)
            observer->Clicked(*downButton);
        downButton->Click();
    }
}

void PointerInput::Hover(Vec2 p) {
    if (pressed || pressPage)
        return;
    PointerHit hit = HitTest(engine, p);
    if (hit.page)
        hit.page->view->Mouse(PageMouse::Moved, hit.page->ToPage(p), 0);
}

// The reference is kept while the page is hidden, so a page shown again has the keyboard back
// unless a press landed elsewhere meanwhile.
WebPage* PointerInput::KeyboardPage() const {
    WebPage* page = keyboardPage.get();
    return page && page->view && page->gameObject().ActiveInHierarchy() ? page : nullptr;
}

bool PointerInput::PageKeyDown(const PageKey& key) {
    WebPage* page = KeyboardPage();
    if (!page)
        return false;
    page->view->Key(key);
    return true;
}

// A wheel step scrolls a page as far as a browser scrolls it for one notch.
constexpr float kPageWheelPixels = 100;

void PointerInput::Wheel(Vec2 p, float steps) {
    PointerHit hit = HitTest(engine, p);
    if (hit.page) {
        // The sign is turned because positive steps go towards the top: 2 steps send -200 to the
        // page.
        hit.page->view->Wheel(hit.page->ToPage(p), {0, -steps * kPageWheelPixels});
        return;
    }
    if (hit.scroll)
        ScrollWatched(*hit.scroll, -steps * hit.scroll->scrollSensitivity);
}

// Reports the change in offset, not the delta asked for: if a view at 90 is asked for 50 and stops
// at 100, the observer hears 10, and nothing if it did not move.
void PointerInput::ScrollWatched(ScrollRect& view, float delta) {
    const float before = view.offset;
    view.ScrollBy(delta);
    if (observer && view.offset != before)
        observer->Scrolled(view, view.offset - before);
}

void PointerInput::Focus(InputField* field) {
    InputField* old = focused.get();
    if (old == field)
        return;
    // Stored before the old edit ends, so the observer already finds the new field in Focused().
    focused = field;
    // A field whose edit has already ended by another way is not ended or reported a second time.
    if (old && old->focused) {
        old->EndEdit();
        if (observer)
            observer->EditEnded(*old);
    }
    if (field) {
        field->focused = true;
        field->caretPosition = static_cast<int>(field->text.size());
        if (observer)
            observer->EditStarted(*field);
    }
}

// A field being edited comes first; the page with the keyboard gets the text only when there is
// none.
void PointerInput::TextInput(std::string_view utf8) {
    if (InputField* f = Editing())
        f->Type(utf8);
    else if (WebPage* page = KeyboardPage())
        page->view->InsertText(std::string(utf8));
}

void PointerInput::Backspace() {
    if (InputField* f = Editing())
        BackspaceCharacter(*f);
}

namespace {

// Climbs from the object itself, so with nested forms the innermost one wins.
const Form* FormOf(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->Parent())
        if (const Form* form = p->GetComponent<Form>())
            return form;
    return nullptr;
}

// Collects in tree order, parent before children, which is the order Tab follows. Hidden branches
// are left out, so Tab skips their fields.
void CollectFields(GameObject& o, std::vector<InputField*>& out) {
    if (!o.ActiveSelf() || o.IsDestroyed())
        return;
    if (InputField* f = o.GetComponent<InputField>())
        out.push_back(f);
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
        CollectFields(*o.Child(i), out);
}

} // namespace

// The gate for the editing keys: focused may still point to a field that is hidden or whose edit
// has ended, and such a field must get no input.
InputField* PointerInput::Editing() const {
    InputField* f = focused.get();
    return f && f->focused && f->gameObject().ActiveInHierarchy() ? f : nullptr;
}

void PointerInput::Paste(std::string_view utf8) {
    InputField* f = Editing();
    if (!f) {
        // A page gets the pasted text whole, line breaks and tabs included.
        if (WebPage* page = KeyboardPage())
            page->view->InsertText(std::string(utf8));
        return;
    }
    std::string keys;
    keys.reserve(utf8.size());
    // Dropping single bytes cannot split a character, as these values do not occur inside a
    // multi-byte UTF-8 sequence. "a\tb\r\n" becomes "ab".
    for (char c : utf8)
        if (c != '\r' && c != '\n' && c != '\t')
            keys += c;
    f->Type(keys);
}

void PointerInput::Delete() {
    if (InputField* f = Editing())
        f->Delete();
}

void PointerInput::CaretLeft() {
    if (InputField* f = Editing())
        f->MoveCaret(-1);
}

void PointerInput::CaretRight() {
    if (InputField* f = Editing())
        f->MoveCaret(1);
}

void PointerInput::CaretHome() {
    if (InputField* f = Editing())
        f->CaretHome();
}

void PointerInput::CaretEnd() {
    if (InputField* f = Editing())
        f->CaretEnd();
}

void PointerInput::Tab(bool back) {
    InputField* f = Editing();
    const Form* form = f ? FormOf(f->gameObject()) : nullptr;
    if (!form)
        return;
    std::vector<InputField*> fields;
    CollectFields(const_cast<GameObject&>(form->gameObject()), fields);
    const auto it = std::find(fields.begin(), fields.end(), f);
    // With a single field there is nowhere to go, and its edit simply continues.
    if (fields.size() < 2 || it == fields.end())
        return;
    const std::size_t i = static_cast<std::size_t>(it - fields.begin());
    const std::size_t n = fields.size();
    // Wraps at both ends: with three fields, back from 0 gives (0 + 3 - 1) % 3 = 2 and forward
    // from 2 gives 0. Adding n first keeps the unsigned index from going below zero.
    Focus(fields[back ? (i + n - 1) % n : (i + 1) % n]);
}

// Reads focused rather than Editing(), so the edit of a field that has been hidden is ended as
// well.
void PointerInput::Enter() {
    InputField* f = focused.get();
    focused = nullptr;
    if (!f || !f->focused)
        return;
    const Form* form = FormOf(f->gameObject());
    f->EndEdit();
    if (observer)
        observer->EditEnded(*f);
    Button* submit = form ? form->submit.get() : nullptr;
    // Checked after the edit has ended, so a button switched on or off by the end of the edit is
    // judged by its new state.
    if (submit && submit->interactable && submit->gameObject().ActiveInHierarchy()) {
        if (observer)
            observer->Clicked(*submit);
        submit->Click();
    }
}

namespace {

// The shown, interactable button at path, or null with the reason in error.
Button* TappableButtonAt(Engine& engine, std::string_view path, std::string* error) {
    auto fail = [&](std::string why) -> Button* {
        if (error)
            *error = std::move(why);
        return nullptr;
    };
    std::string p(path);
    GameObject* o = engine.Find(path);
    if (!o)
        return fail("no object at " + p);
    if (!o->ActiveInHierarchy())
        return fail("the button at " + p + " is hidden");
    Button* b = o->GetComponent<Button>();
    if (!b)
        return fail("no button at " + p);
    if (!b->interactable)
        return fail("the button at " + p + " is not interactable");
    return b;
}

} // namespace

// Makes no hit test: a button that is covered, scrolled away or off the screen is clicked all the
// same.
bool TapButtonAtPath(Engine& engine, std::string_view path, std::string* error) {
    Button* b = TappableButtonAt(engine, path, error);
    if (!b)
        return false;
    b->Click();
    return true;
}

bool TapButtonAsPlayer(Engine& engine, std::string_view path, std::string* error) {
    Vec2 at;
    if (!TapPointAsPlayer(engine, path, at, error))
        return false;
    // The lookup needs no null check, because TapPointAsPlayer has just found an object at this
    // path.
    Button* b = engine.Find(path)->GetComponent<Button>();
    if (!b)
        return TappableButtonAt(engine, path, error) != nullptr; // an input field: says there is no button
    b->Click();
    return true;
}

// Writes point only on success. The centre of the visible part is run through HitTest, so covers
// and clips count as they do for a real press.
bool TapPointAsPlayer(Engine& engine, std::string_view path, Vec2& point, std::string* error) {
    auto fail = [&](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    // An input field is tapped where a button is (to focus it).
    GameObject* found = engine.Find(path);
    InputField* f = found && found->ActiveInHierarchy() ? found->GetComponent<InputField>() : nullptr;
    Button* b = f ? nullptr : TappableButtonAt(engine, path, error);
    if (!b && !f)
        return false;
    const std::string p(path);
    GameObject* o = f ? found : &b->gameObject();
    // The finger lands in the middle of what the player sees of the button: the part on the
    // screen and inside every scroll view it lies in (a tall button, like the elevator's shaft,
    // may reach far past the view).
    const Rect screen{0, 0, kScreenWidth, kScreenHeight};
    Rect seen = Intersect(o->WorldRect(), screen);
    // Tested before the scroll views are applied, so that the message can tell a button off the
    // screen from one scrolled out of view.
    if (seen.w <= 0 || seen.h <= 0)
        return fail("the button at " + p + " is off the screen");
    for (GameObject* a = o->Parent(); a; a = a->Parent())
        if (a->GetComponent<ScrollRect>())
            seen = Intersect(seen, a->WorldRect());
    if (seen.w <= 0 || seen.h <= 0)
        return fail("the button at " + p + " is scrolled out of view");
    // A button at {100, 800, 200, 400} shows only down to y 960, so the tap lands at (200, 880),
    // not at its full centre (200, 1000).
    const Vec2 centre{seen.x + seen.w / 2, seen.y + seen.h / 2};
    PointerHit hit = HitTest(engine, centre);
    // Compares the button or field reached, not the topmost object, so a label drawn on the button
    // does not count as a cover.
    if (f ? hit.field == f : hit.button == b) {
        point = centre;
        return true;
    }
    if (!hit.object)
        return fail("the button at " + p + " is scrolled out of view");
    return fail("the button at " + p + " is covered by " + hit.object->Path());
}

bool ScrollViewAtPath(Engine& engine, std::string_view path, float dy, std::string* error) {
    std::string p(path);
    GameObject* o = engine.Find(path);
    ScrollRect* sr = o ? o->GetComponent<ScrollRect>() : nullptr;
    if (!sr || !o->ActiveInHierarchy()) {
        if (error)
            *error = "no scroll view shown at " + p;
        return false;
    }
    // Goes straight to the view, so the observer is not told. The result is true even when the
    // offset did not change.
    sr->ScrollBy(dy);
    sr->Apply();
    return true;
}

bool TypeIntoFieldAtPath(Engine& engine, std::string_view path, std::string_view text, std::string* error) {
    auto fail = [&](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    std::string p(path);
    GameObject* o = engine.Find(path);
    if (!o)
        return fail("no object at " + p);
    InputField* f = o->GetComponent<InputField>();
    if (!f)
        return fail("no input field at " + p);
    if (!o->ActiveInHierarchy())
        return fail("the input field at " + p + " is hidden");
    // Marks the field itself and leaves PointerInput's focused alone. The caret goes to the end,
    // so the text is added after what the field already holds.
    f->focused = true;
    f->caretPosition = static_cast<int>(f->text.size());
    f->Type(text);
    // The player moves on to the next field or button: the edit ends, so only one field at a
    // time ever looks focused.
    f->EndEdit();
    return true;
}

} // namespace platform
