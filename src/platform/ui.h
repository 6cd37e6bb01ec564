#pragma once
// The screen components the renderer draws and the input reaches: text labels, pictures,
// buttons, input fields and scroll views. They hold state only; src/platform/sdl draws them.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/behaviour.h"
#include "platform/event.h"
#include "platform/math.h"

namespace platform {

enum class TextAlign : std::uint8_t { Left, Center, Right };
enum class TextVAlign : std::uint8_t { Top, Middle, Bottom };

// A label. Rich text understands <color=#RRGGBBAA>…</color> (and named colours) and <size=N>…</size>.
class Text final : public Component {
public:
    std::string text;
    int fontSize = 24;
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool bold = false;
    bool richText = true;
    bool wrap = true;
    bool outline = false;                          // a dark edge for text over busy pictures
    Color outlineColor{0.094f, 0.071f, 0.055f, 1}; // the edge's colour
    void SetText(std::string_view t) {
        if (text != t)
            text.assign(t);
    }
};

enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial };

// A picture: a sprite drawn in code, looked up by name, tinted by colour, optionally filled.
class Image final : public Component {
public:
    std::string sprite; // empty: a plain rectangle of `color`
    Color color{1, 1, 1, 1};
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.0f; // 0 to 1
    bool raycastTarget = true;
    float cornerRadius = 0; // rounded rectangles for panels and buttons
};

// A clickable area; the topmost active, interactable button under the pointer gets the click.
class Button final : public Component {
public:
    bool interactable = true;
    // The face drawn when not interactable: this sprite if set, else the Image greyed out.
    std::string disabledSprite;
    Color disabledColor{0.55f, 0.55f, 0.55f, 1};
    Event<> onClick;
    void AddListener(const void* owner, std::function<void()> fn) { onClick.Subscribe(owner, std::move(fn)); }
    // What the input does when the button is clicked.
    void Click() {
        if (interactable)
            onClick.Raise();
    }
};

enum class ContentType : std::uint8_t {
    Standard,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    Name,
    EmailAddress,
    Password,
    Pin
};

// A text field: typed characters pass the content type, the filter and the limit.
class InputField final : public Component {
public:
    std::string text;
    std::string placeholder;
    int characterLimit = 0; // 0: no limit
    bool readOnly = false;  // shows and focuses, but takes no typing, deleting or pasting
    ContentType contentType = ContentType::Standard;
    // Called for every typed character with the text so far and the caret; returns the
    // character to insert, or '\0' to drop it.
    std::function<char(const std::string& text, int caret, char c)> onValidateInput;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    int caretPosition = 0;
    bool focused = false;
    int fontSize = 24;
    Color textColor{0.1f, 0.1f, 0.1f, 1};

    // Types each character of s at the caret as a keyboard would.
    void Type(std::string_view s);
    // Replaces the whole text (no per-character checks), as code setting the field does.
    void SetText(std::string_view s);
    void Backspace();
    // Removes the character after the caret.
    void Delete();
    // Moves the caret by whole UTF-8 characters (negative: to the left), or to either end.
    void MoveCaret(int characters);
    void CaretHome() { caretPosition = 0; }
    void CaretEnd() { caretPosition = static_cast<int>(text.size()); }
    void EndEdit() {
        focused = false;
        onEndEdit.Raise(text);
    }
    // The text as shown (dots for passwords and PINs).
    std::string DisplayText() const;
};

// The fields of a form: Tab and Shift+Tab move between the active input fields under the object
// that holds it (in drawing order), and Enter in one of them clicks `submit` when that button
// is shown and interactable.
class Form : public Component {
public:
    Ref<Button> submit;
};

// A scrolling view: its own rectangle is the viewport, `content` the child that moves.
class ScrollRect final : public Component {
public:
    GameObject* content = nullptr;
    bool vertical = true;
    bool horizontal = false;
    float offset = 0; // pixels scrolled from the top (or left)
    float scrollSensitivity = 60;
    // Moves by delta pixels, kept within the content.
    void ScrollBy(float delta);
    float MaxOffset() const;
    // 1 at the top, 0 at the bottom, as a scroll bar reads.
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    // Applies the offset to the content's position; the renderer and input call it each frame.
    void Apply();
    float contentOrigin = 0; // content's y (or x) when offset is 0; set by Apply on first use
    bool originKnown = false;
    // Raised by Apply with the new offset whenever the applied offset has moved.
    Event<float> onValueChanged;
    float appliedOffset = 0;
};

} // namespace platform
