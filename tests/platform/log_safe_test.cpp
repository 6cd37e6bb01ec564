// Text from outside made fit for a log line: escaped so it cannot forge a line, cut so it cannot
// flood the log, and never cut inside a character.
#include <gtest/gtest.h>

#include <string>

#include "platform/log.h"

namespace {

struct SafeCase {
    const char* name;
    std::string text;
    std::size_t limit;
    std::string logged;
};

class LogSafe : public ::testing::TestWithParam<SafeCase> {};

TEST_P(LogSafe, EscapesAndCuts) {
    const SafeCase& c = GetParam();
    EXPECT_EQ(platform::LogSafe(c.text, c.limit), c.logged);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LogSafe,
    ::testing::Values(
        SafeCase{"PlainTextStays", "{\"code\":0}", 512, "{\"code\":0}"},
        SafeCase{"LineBreaksAreEscaped", "a\n[error] forged\r\n", 512, "a\\n[error] forged\\r\\n"},
        SafeCase{"OtherControlsAreHex", std::string("\x1b[31m\x01\x7f\t", 8), 512, "\\x1b[31m\\x01\\x7f\\t"},
        SafeCase{"NulIsHex", std::string("a\0b", 3), 512, "a\\x00b"},
        SafeCase{"Utf8Stays", "caf\xC3\xA9", 512, "caf\xC3\xA9"},
        SafeCase{"CutAfterTheLimitWithTheLengthSaid", std::string(600, 'a'), 512,
                 std::string(512, 'a') + "… (600 bytes)"},
        SafeCase{"CutNeverSplitsACharacter", "ab\xC3\xA9", 3, "ab… (4 bytes)"},
        SafeCase{"ExactlyTheLimitIsWhole", "abcd", 4, "abcd"}),
    [](const ::testing::TestParamInfo<SafeCase>& p) { return std::string(p.param.name); });

TEST(LogSafeDefault, CutsAt512Bytes) {
    const std::string logged = platform::LogSafe(std::string(100 << 20, 'x'));
    EXPECT_EQ(logged, std::string(512, 'x') + "… (104857600 bytes)");
}

} // namespace
