// What of a page address may reach the log: no query, fragment or user part, and nothing of a
// data address but its length.
#include <gtest/gtest.h>

#include "platform/chromium/address_for_log.h"

namespace {

struct AddressCase {
    const char* name;
    const char* address;
    const char* logged;
};

class AddressForLogTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressForLogTest, KeepsOnlyWhatIsSafe) {
    EXPECT_EQ(platform::AddressForLog(GetParam().address), GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressForLogTest,
    ::testing::Values(
        AddressCase{"Plain", "https://pay.example/checkout/step", "https://pay.example/checkout/step"},
        AddressCase{"Query", "https://pay.example/checkout?sig=abc&key=k", "https://pay.example/checkout"},
        AddressCase{"Fragment", "https://pay.example/c#card=4111", "https://pay.example/c"},
        AddressCase{"FragmentBeforeQuestionMark", "https://pay.example/c#x?y", "https://pay.example/c"},
        AddressCase{"UserAndPassword", "https://user:secret@pay.example/c?x=1", "https://pay.example/c"},
        AddressCase{"AtInPathIsKept", "https://pay.example/u/@me", "https://pay.example/u/@me"},
        AddressCase{"DataAddress", "data:text/html,<p>4111111111111111</p>", "data: (38 characters)"},
        AddressCase{"ScriptAddress", "JavaScript:alert(1)", "javascript: (19 characters)"},
        AddressCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<AddressCase>& row) { return std::string(row.param.name); });

} // namespace
