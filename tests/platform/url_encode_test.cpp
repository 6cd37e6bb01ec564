/*
 * Checks percent-encoding both ways: against a table, over every byte value, and on input the
 * encoder does not produce, such as plus signs for spaces and broken escapes.
 */
#include "platform/http.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlEncode, KeepsUnreservedAndEscapesTheRest) {
    // The explicit length of 3 keeps the leading zero byte, which would otherwise end the string.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"a+b", "a%2Bb"},
        {"100%", "100%25"},
        {":/?#[]@!$&'()*,;=", "%3A%2F%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2C%3B%3D"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {std::string("\0\x7F\xFF", 3), "%00%7F%FF"},
        {"\r\n", "%0D%0A"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(platform::UrlEncode(plain), encoded);
        EXPECT_EQ(platform::UrlDecode(encoded), plain);
    }
}

TEST(UrlDecode, ReadsFormsAndLeavesBrokenEscapesAlone) {
    // In "%%41" the first percent sign has no two hex digits after it and stays, then %41 becomes
    // A.
    const std::pair<std::string, std::string> cases[] = {
        {"a+b", "a b"}, {"%c3%a9", "\xC3\xA9"}, {"%41%4a%4A", "AJJ"},   {"%", "%"},   {"%4", "%4"},
        {"%G1", "%G1"}, {"%%41", "%A"},         {"50%+off", "50% off"}, {"%2B", "+"},
    };
    for (const auto& [encoded, plain] : cases)
        EXPECT_EQ(platform::UrlDecode(encoded), plain) << encoded;
}

TEST(UrlEncode, EveryByteRoundTrips) {
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    const std::string encoded = platform::UrlEncode(all);
    EXPECT_EQ(
        encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%"),
        std::string::npos);
    // 26 + 26 + 10 + 4 = 66 bytes stay single; the other 190 take three characters each, 636 in
    // all.
    EXPECT_EQ(encoded.size(), 66 + (256 - 66) * 3);
    EXPECT_EQ(platform::UrlDecode(encoded), all);
}

} // namespace
