/*
 * Turns marked-up text into runs of one style in a single pass. ParseRichText collects plain
 * characters and hands each '<' to ReadTag; a recognised tag first flushes the collected text
 * under the old style, then changes the colour stack, the size stack or the bold depth. ReadTag
 * gets its colours from ParseColorValue, which can also be called by itself. StripRichText runs
 * the same parser and keeps only the text, so both agree on what counts as a tag.
 */
#include "platform/rich_text.h"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace platform {

namespace {

struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

// Names are in lower case because the lookup lowers its input first. The array size must equal the
// number of entries: a spare one would have an empty name and make an empty value parse as black.
constexpr std::array<NamedColor, 22> kNamed{{
    {"aqua", 0x00FFFF},    {"black", 0x000000},    {"blue", 0x0000FF},      {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},    {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xFFA500},  {"purple", 0x800080},   {"red", 0xFF0000},       {"silver", 0xC0C0C0},
    {"white", 0xFFFFFF},   {"yellow", 0xFFFF00},
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Removes one pair of matching quotes. The size check keeps a lone quote character from counting
// as both the opening and the closing one.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

struct Style {
    Color color;
    int size;
    bool bold;
};

} // namespace

std::optional<Color> ParseColorValue(std::string_view v) {
    v = Unquote(v);
    if (!v.empty() && v[0] == '#') {
        std::string_view hex = v.substr(1);
        // Checked before the loop below, which writes one element of digits per character and has
        // room for 8.
        if (hex.size() != 3 && hex.size() != 6 && hex.size() != 8)
            return std::nullopt;
        int digits[8] = {};
        for (std::size_t i = 0; i < hex.size(); ++i)
            if ((digits[i] = HexDigit(hex[i])) < 0)
                return std::nullopt;
        auto byte = [&](std::size_t i) {
            return static_cast<float>(digits[i] * 16 + digits[i + 1]) / 255.0f;
        };
        // A short digit stands for itself doubled, and 17 times a digit gives just that: #f80
        // becomes 255, 136, 0, the same as #ff8800.
        if (hex.size() == 3)
            return Color{static_cast<float>(digits[0] * 17) / 255.0f,
                         static_cast<float>(digits[1] * 17) / 255.0f,
                         static_cast<float>(digits[2] * 17) / 255.0f, 1.0f};
        // Each index is the first digit of a pair, so alpha is read from digits 6 and 7, and is
        // opaque when only six were given.
        return Color{byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 1.0f};
    }
    std::string name = Lower(v);
    for (const NamedColor& n : kNamed)
        if (n.name == name)
            return Color{static_cast<float>((n.rgb >> 16) & 0xFF) / 255.0f,
                         static_cast<float>((n.rgb >> 8) & 0xFF) / 255.0f,
                         static_cast<float>(n.rgb & 0xFF) / 255.0f, 1.0f};
    return std::nullopt;
}

namespace {

enum class TagKind {
    None,
    ColorOpen,
    ColorClose,
    SizeOpen,
    SizeClose,
    BoldOpen,
    BoldClose,
    ItalicOpen,
    ItalicClose
};

struct Tag {
    TagKind kind = TagKind::None;
    Color color;
    int size = 0;
    std::size_t length = 0; // characters the tag takes, with its brackets
};

// Reads the tag starting at text[0] == '<'; kind None when it is not a tag we know.
Tag ReadTag(std::string_view text) {
    Tag tag;
    // The first '>' ends the tag, even one inside quotes. Without any, the '<' is ordinary text.
    std::size_t close = text.find('>');
    if (close == std::string_view::npos)
        return tag;
    std::string_view body = text.substr(1, close - 1);
    // Set before the tag is known to be valid, so callers must look at kind before they use
    // length. For "<b>" close is 2 and length 3.
    tag.length = close + 1;
    // Only the tag name is matched in lower case; values are cut from body, and ParseColorValue
    // does its own lowering.
    std::string lower = Lower(body);
    if (lower == "/color")
        tag.kind = TagKind::ColorClose;
    else if (lower == "/size")
        tag.kind = TagKind::SizeClose;
    else if (lower == "b")
        tag.kind = TagKind::BoldOpen;
    else if (lower == "/b")
        tag.kind = TagKind::BoldClose;
    else if (lower == "i")
        tag.kind = TagKind::ItalicOpen;
    else if (lower == "/i")
        tag.kind = TagKind::ItalicClose;
    else if (lower.rfind("color=", 0) == 0) {
        if (auto c = ParseColorValue(body.substr(6))) {
            tag.kind = TagKind::ColorOpen;
            tag.color = *c;
        }
    } else if (lower.rfind("size=", 0) == 0) {
        std::string_view num = Unquote(body.substr(5));
        int n = 0;
        auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), n);
        // The whole value has to be a number from 1 to 500: "24px" stops at the p and is refused,
        // as are 0 and 501. kind then stays None.
        if (ec == std::errc{} && end == num.data() + num.size() && n > 0 && n <= 500) {
            tag.kind = TagKind::SizeOpen;
            tag.size = n;
        }
    }
    return tag;
}

} // namespace

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, int baseSize, bool baseBold) {
    std::vector<TextRun> runs;
    // The base style sits at the bottom of both stacks and is never popped, so back() always has
    // an element. Colour and size are stacked apart, so their closing tags may come in either
    // order.
    std::vector<Color> colors{baseColor};
    std::vector<int> sizes{baseSize};
    int boldDepth = 0;
    std::string current;
    auto style = [&] { return Style{colors.back(), sizes.back(), baseBold || boldDepth > 0}; };
    // Has to run before a tag changes the style, because it reads the style in force at the time
    // of the call.
    auto flush = [&] {
        if (current.empty())
            return;
        Style s = style();
        // Tags need not change the style: in "a<i>b</i>" the b is added to the run holding a,
        // giving one run "ab".
        if (!runs.empty() && runs.back().color == s.color && runs.back().size == s.size &&
            runs.back().bold == s.bold) {
            runs.back().text += current;
        } else {
            runs.push_back(TextRun{std::move(current), s.color, s.size, s.bold});
        }
        // Puts the moved-from string back into a known empty state for the next run.
        current.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            Tag tag = ReadTag(text.substr(i));
            if (tag.kind != TagKind::None) {
                flush();
                switch (tag.kind) {
                case TagKind::ColorOpen:
                    colors.push_back(tag.color);
                    break;
                case TagKind::ColorClose:
                    // A closing tag with nothing open changes no style, but is still left out of
                    // the text.
                    if (colors.size() > 1)
                        colors.pop_back();
                    break;
                case TagKind::SizeOpen:
                    sizes.push_back(tag.size);
                    break;
                case TagKind::SizeClose:
                    if (sizes.size() > 1)
                        sizes.pop_back();
                    break;
                case TagKind::BoldOpen:
                    ++boldDepth;
                    break;
                case TagKind::BoldClose:
                    boldDepth = boldDepth > 0 ? boldDepth - 1 : 0;
                    break;
                // Italic tags end here: they are consumed without touching the style.
                default:
                    break;
                }
                i += tag.length;
                continue;
            }
        }
        // After an unrecognised '<' only that one character is taken, so a tag right behind it
        // still works: "<<b>x" gives "<" and then a bold "x".
        current.push_back(text[i]);
        ++i;
    }
    flush();
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    // The style passed in is arbitrary, since only the text of the runs is used. Malformed tags
    // stay in the result, as they are plain text to the parser.
    for (const TextRun& r : ParseRichText(text, {}, 1, false))
        out += r.text;
    return out;
}

} // namespace platform
