// A whole PayPal purchase on each back end, against the real sandbox, leaves no key, secret or
// request signature in any line the game logged.
#include <regex>

#include "deposit/deposit_fixture.h"

namespace {

class PurchaseLog : public DepositTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PurchaseLog, HoldsNoKeySecretOrSignature) {
    ASSERT_TRUE(OpenCheckout(GetParam()));
    PayOnThePage();
    EndPage();
    ASSERT_EQ(credited.size(), 1u) << "a whole purchase, settled";

    // The signatures are hex digests of 32 (MD5) or 40 (SHA-1) digits; nothing else the game logs
    // is a run of hex digits that long.
    const std::regex digest("[0-9a-fA-F]{32,}");
    const std::vector<std::string> secrets = {settings.payCenterAppSecret, settings.payCenterAppKey,
                                              settings.authKey, settings.messageEncryptKey};
    const auto lines = Logged();
    ASSERT_FALSE(lines.empty());
    for (const auto& [level, line] : lines) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(std::regex_search(line, digest));
        for (const std::string& secret : secrets)
            EXPECT_EQ(line.find(secret), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(BackEnds, PurchaseLog, ::testing::Values(false, true), [](const auto& row) {
    return std::string(row.param ? "PaymentCentre" : "GameServer");
});

} // namespace
