#pragma once
// Rich text: <color=#RRGGBBAA>…</color> (also #RRGGBB, #RGB and named colours such as
// <color=yellow>), <size=N>…</size> and <b>…</b>; <i>…</i> is accepted and drawn upright. Tags
// nest. A tag that is not one of these, or is malformed, is shown as written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace platform {

struct TextRun {
    std::string text;
    Color color;
    int size = 24;
    bool bold = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits text into runs of one style. Adjacent runs of the same style are merged; empty runs
// are dropped.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, int baseSize, bool baseBold);
// The text without its tags.
std::string StripRichText(std::string_view text);
// "#RRGGBBAA", "#RRGGBB", "#RGB" or a colour name; empty when it is none of them.
std::optional<Color> ParseColorValue(std::string_view value);

} // namespace platform
