// Log lines reach the platform's log unchanged, at their level.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "foundation/debug_log.h"
#include "platform/log.h"

namespace {

// Records what DebugLog sends to the platform log and compares it, level and text, with the
// expected lines. The fixture installs a log sink before a test and turns each delivery into a
// Line, so a test calls DebugLog and then reads the recorded list. The sink is platform-wide state
// that holds a pointer to the fixture, which ties it to the fixture's lifetime.
struct Line {
    platform::LogLevel level;
    std::string text;
    bool operator==(const Line&) const = default;
};

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetLogSink(
            [](platform::LogLevel level, std::string_view text, void* user) {
                // The text is copied into an owned string because a string_view does not keep its
                // characters alive after the callback returns.
                static_cast<DebugLogTest*>(user)->lines.push_back({level, std::string(text)});
            },
            this);
    }
    // gtest destroys the fixture after the test, so a sink left installed would write through a
    // dangling pointer.
    void TearDown() override { platform::SetLogSink(nullptr, nullptr); }
    std::vector<Line> lines;
};

TEST_F(DebugLogTest, ThreeLevelsPassTheTextUnchanged) {
    DebugLog::Log("plain <color=red>kept</color>");
    DebugLog::LogWarning("careful");
    DebugLog::LogError("");
    EXPECT_EQ(lines, (std::vector<Line>{{platform::LogLevel::Plain, "plain <color=red>kept</color>"},
                                        {platform::LogLevel::Warning, "careful"},
                                        {platform::LogLevel::Error, ""}}));
}

TEST_F(DebugLogTest, ColourOperationsWrapTheTextAndLogPlain) {
    using Fn = void (*)(std::string_view);
    const struct {
        Fn fn;
        const char* word;
    } colours[] = {{DebugLog::Red, "red"},     {DebugLog::Yellow, "yellow"}, {DebugLog::Green, "green"},
                   {DebugLog::Blue, "blue"},   {DebugLog::Orange, "orange"}, {DebugLog::Purple, "purple"},
                   {DebugLog::Black, "black"}, {DebugLog::Grey, "grey"}};
    for (const auto& c : colours) {
        // Emptied for each colour so that lines[0] is the line this call produced.
        lines.clear();
        c.fn("x");
        ASSERT_EQ(lines.size(), 1u) << c.word;
        EXPECT_EQ(lines[0],
                  (Line{platform::LogLevel::Plain, std::string("<color=") + c.word + ">x</color>"}));
    }
}

TEST_F(DebugLogTest, TagsComposeIntoAColouredLine) {
    DebugLog::Log(DebugLog::HttpRequest + "GET /api/time" + DebugLog::End);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "<color=#00C4FDFF>GET /api/time</color>");
}

} // namespace
