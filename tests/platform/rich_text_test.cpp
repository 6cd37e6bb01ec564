// Reading colour, size and weight tags out of label text.
#include <gtest/gtest.h>

#include <vector>

#include "platform/rich_text.h"
#include "platform/sprite_canvas.h"

using namespace platform;

namespace {

// Opaque white with channels running from 0 to 1: the colour expected wherever no colour tag is
// open.
const Color kBase{1, 1, 1, 1};

TEST(RichText, SplitsTextIntoStyledRuns) {
    // Hex pairs are divided by 255: the DF in a tag below is 223, so teal's blue is 223/255, and
    // the alpha pair 80 is 128/255.
    const Color red{1, 0, 0, 1}, yellow{1, 1, 0, 1}, teal{0, 1, 223.0f / 255, 1}, half{0, 0, 1, 128.0f / 255};
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // Styles nest, so the bold run keeps size 40 until the size tag closes. A rejected opening tag
    // stays as text while its closing tag still vanishes, which is why the GG case ends in a bare
    // x. Stray closers vanish too, and the text on both sides joins into one run.
    const Case cases[] = {
        {"plain", {{"plain", kBase, 20, false}}},
        {"a<color=#FF0000FF>b</color>c",
         {{"a", kBase, 20, false}, {"b", red, 20, false}, {"c", kBase, 20, false}}},
        {"<color=#00FFDFFF>Failed</color>", {{"Failed", teal, 20, false}}},
        {"<color=yellow>x</color>", {{"x", yellow, 20, false}}},
        {"<color=#0000FF80>x</color><color=#F00>y</color>", {{"x", half, 20, false}, {"y", red, 20, false}}},
        {"<size=40>big <b>bold</b></size>!",
         {{"big ", kBase, 40, false}, {"bold", kBase, 40, true}, {"!", kBase, 20, false}}},
        // Nesting: the inner colour ends and the outer one comes back.
        {"<color=red>r<color=yellow>y</color>r</color>",
         {{"r", red, 20, false}, {"y", yellow, 20, false}, {"r", red, 20, false}}},
        // Runs of one style merge, including across <i> which is drawn upright.
        {"a<i>b</i>c", {{"abc", kBase, 20, false}}},
        // Unknown or malformed tags are text.
        {"1 < 2 <wave>hi</wave>", {{"1 < 2 <wave>hi</wave>", kBase, 20, false}}},
        {"<color=#GG0000FF>x</color>", {{"<color=#GG0000FF>x", kBase, 20, false}}},
        {"<size=0>x</size><size=abc>y", {{"<size=0>x<size=abc>y", kBase, 20, false}}},
        {"<color=red>unclosed", {{"unclosed", red, 20, false}}},
        {"stray</color></size></b>end", {{"strayend", kBase, 20, false}}},
        {"<color=red></color>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseRichText(c.text, kBase, 20, false), c.runs);
    }
}

TEST(RichText, BaseStyleAndStripping) {
    // Size 31 and bold differ from the other test's base, so a parser that ignored its arguments
    // would fail here.
    auto runs = ParseRichText("x", Rgb(0x336699, 0.5f), 31, true);
    // Stops the test before runs[0] is read from an empty vector.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].color, Rgb(0x336699, 0.5f));
    EXPECT_EQ(runs[0].size, 31);
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(StripRichText("<color=#00FFDFFF>Failed</color> <size=10>to</size> <b>pay</b> <x>"),
              "Failed to pay <x>");
    // An unknown name gives an empty optional, not a fallback colour.
    EXPECT_FALSE(ParseColorValue("chartreuse-ish").has_value());
    // Quotes round the value are accepted, and six digits mean full alpha.
    EXPECT_EQ(ParseColorValue("\"#FFFFFF\""), (Color{1, 1, 1, 1}));
}

} // namespace
