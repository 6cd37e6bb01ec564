/*
 * Holds the editing rules of text fields and the scrolling arithmetic of scroll views. Typed
 * characters pass the content type, then the optional validator, and go in at the caret, while
 * SetText skips both checks and applies just the length limit. The caret is a byte index into
 * UTF-8 text and is public, so the editing methods clamp it before using it. In a ScrollRect the
 * scrolling methods set offset, and Apply turns it into a content position and reports changes.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cctype>

#include "platform/game_object.h"

namespace platform {

static bool PassesContentType(ContentType type, const std::string& text, int caret, char c) {
    switch (type) {
    case ContentType::IntegerNumber:
        // A minus is taken only at the very start and only once: with the text "5" it is accepted
        // at caret 0 and refused at caret 1. The cast is needed because isdigit is undefined for
        // negative char values.
        return std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '-' && caret == 0 && text.find('-') == std::string::npos);
    case ContentType::DecimalNumber:
        return std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && text.find('.') == std::string::npos) ||
               (c == '-' && caret == 0 && text.find('-') == std::string::npos);
    case ContentType::Pin:
        return std::isdigit(static_cast<unsigned char>(c));
    case ContentType::Alphanumeric:
        return std::isalnum(static_cast<unsigned char>(c));
    case ContentType::Name:
        return std::isalpha(static_cast<unsigned char>(c)) || c == ' ' || c == '\'' || c == '-';
    default:
        // Drops control characters such as tab and newline. The second test lets the bytes of
        // multi-byte UTF-8 characters through, which are negative where char is signed.
        return c >= 0x20 || (c & 0x80);
    }
}

void InputField::Type(std::string_view s) {
    if (readOnly)
        return;
    bool changed = false;
    for (char c : s) {
        // Repeated for each character because a listener of onValueChanged may have changed the
        // text or the caret in the meantime.
        caretPosition = std::clamp(caretPosition, 0, static_cast<int>(text.size()));
        if (characterLimit > 0 && static_cast<int>(text.size()) >= characterLimit)
            break;
        if (!PassesContentType(contentType, text, caretPosition, c))
            continue;
        if (onValidateInput) {
            // The validator may swap the character for another, and what it returns is inserted
            // without a second content type check.
            c = onValidateInput(text, caretPosition, c);
            if (c == '\0')
                continue;
        }
        text.insert(text.begin() + caretPosition, c);
        ++caretPosition;
        changed = true;
        onValueChanged.Raise(text);
    }
    (void)changed;
}

void InputField::SetText(std::string_view s) {
    // An equal text raises no event, so a listener that sets the same text again doesn't loop.
    if (text == s)
        return;
    text.assign(s);
    if (characterLimit > 0 && static_cast<int>(text.size()) > characterLimit)
        text.resize(static_cast<std::size_t>(characterLimit));
    caretPosition = static_cast<int>(text.size());
    onValueChanged.Raise(text);
}

void InputField::Backspace() {
    if (readOnly)
        return;
    caretPosition = std::clamp(caretPosition, 0, static_cast<int>(text.size()));
    if (caretPosition == 0)
        return;
    text.erase(text.begin() + caretPosition - 1);
    --caretPosition;
    onValueChanged.Raise(text);
}

void InputField::Delete() {
    if (readOnly)
        return;
    caretPosition = std::clamp(caretPosition, 0, static_cast<int>(text.size()));
    const std::size_t at = static_cast<std::size_t>(caretPosition);
    if (at >= text.size())
        return;
    std::size_t end = at + 1;
    // UTF-8 continuation bytes have the form 10xxxxxx. For "é" (C3 A9) the loop takes in A9 as
    // well, so both bytes go and no half character is left.
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    text.erase(at, end - at);
    onValueChanged.Raise(text);
}

void InputField::MoveCaret(int characters) {
    int pos = std::clamp(caretPosition, 0, static_cast<int>(text.size()));
    const auto continuation = [this](int i) {
        return (static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) & 0xC0) == 0x80;
    };
    for (; characters < 0 && pos > 0; ++characters) {
        // Steps back over continuation bytes to the first byte of the character: in "aé" the caret
        // goes from 3 past 2 to 1.
        do
            --pos;
        while (pos > 0 && continuation(pos));
    }
    for (; characters > 0 && pos < static_cast<int>(text.size()); --characters) {
        do
            ++pos;
        while (pos < static_cast<int>(text.size()) && continuation(pos));
    }
    caretPosition = pos;
}

std::string InputField::DisplayText() const {
    if (contentType == ContentType::Password || contentType == ContentType::Pin)
        return std::string(text.size(), '*');
    return text;
}

float ScrollRect::MaxOffset() const {
    if (!content)
        return 0;
    const GameObject& view = gameObject();
    // Only `vertical` picks the axis. Content 1500 high in a view of 960 gives 540; content that
    // fits gives a negative extent, which becomes 0.
    float extent = vertical ? content->size.y - view.size.y : content->size.x - view.size.x;
    return std::max(0.0f, extent);
}

void ScrollRect::ScrollBy(float delta) {
    offset = std::clamp(offset + delta, 0.0f, MaxOffset());
    Apply();
}

float ScrollRect::VerticalNormalizedPosition() const {
    float m = MaxOffset();
    // With nothing to scroll it reads as the top, which also avoids dividing by zero.
    return m <= 0 ? 1.0f : 1.0f - offset / m;
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    // The inverse of the getter: with a maximum of 540, v = 0.25 gives an offset of 405.
    offset = std::clamp((1.0f - v) * MaxOffset(), 0.0f, MaxOffset());
    Apply();
}

void ScrollRect::Apply() {
    if (!content)
        return;
    // The resting position is taken once, before the first offset is written; reading it again
    // later would add the scroll to itself on each call.
    if (!originKnown) {
        contentOrigin = vertical ? content->localPosition.y : content->localPosition.x;
        originKnown = true;
    }
    // Clamped again because the content or the view may have changed size since the offset was
    // set.
    offset = std::clamp(offset, 0.0f, MaxOffset());
    if (vertical)
        content->localPosition.y = contentOrigin - offset;
    else
        content->localPosition.x = contentOrigin - offset;
    if (offset != appliedOffset) {
        // Stored before raising, so a listener that calls Apply again with the same offset doesn't
        // raise the event a second time.
        appliedOffset = offset;
        onValueChanged.Raise(offset);
    }
}

} // namespace platform
