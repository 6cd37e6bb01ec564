// An order the last run left in flight is settled once at the next start: paid ones are credited
// (and only once, whatever else reports them), unpaid ones dropped, unanswered ones kept.
#include "deposit/deposit_fixture.h"
#include "deposit/purchase_recovery.h"

namespace {

class PurchaseRecoveryTest : public DepositTest, public ::testing::WithParamInterface<bool> {
protected:
    // What the next start does: a new recovery object, run until it has nothing left.
    void NextStart() {
        recovery = BuildPurchaseRecovery(engine->SceneRoot())->GetComponent<PurchaseRecovery>();
        ASSERT_TRUE(RunUntil([this] { return recovery->Done(); }));
        ASSERT_TRUE(RunUntilIdle());
    }
    std::string Key() const { return (GetParam() ? "payc:" : "bs:") + OrderKey(); }
    PurchaseRecovery* recovery = nullptr;
};

TEST_P(PurchaseRecoveryTest, PaidOrderIsCreditedOnceAtTheNextStart) {
    ASSERT_TRUE(OpenCheckout(GetParam()));
    PayOnThePage();
    ASSERT_EQ(PurchaseLedger().InFlight().size(), 1u) << "the open checkout's order is in the ledger";
    NextStart();
    ASSERT_EQ(credited.size(), 1u);
    EXPECT_EQ(credited[0].RewardDiamond(), 120);
    EXPECT_TRUE(PurchaseLedger().InFlight().empty());
    EXPECT_TRUE(PurchaseLedger().IsSettled(Key()));
    ASSERT_TRUE(prefs->GetString(config.general.dataName)) << "the save was written at once";
    EXPECT_NE(prefs->GetString(config.general.dataName)
                  ->find("\"diamond\":" + std::to_string(data->database.diamond)),
              std::string::npos);

    // The checkout that was still open ends too: its success credits nothing more.
    EndPage();
    EXPECT_EQ(credited.size(), 1u);
    NextStart();
    EXPECT_EQ(credited.size(), 1u);
}

TEST_P(PurchaseRecoveryTest, UnpaidOrderIsDropped) {
    ASSERT_TRUE(OpenCheckout(GetParam()));
    NextStart();
    EXPECT_TRUE(credited.empty());
    EXPECT_TRUE(PurchaseLedger().InFlight().empty());
    EXPECT_FALSE(PurchaseLedger().IsSettled(Key()));
}

TEST_P(PurchaseRecoveryTest, OrderWhoseSettlementFailsIsKeptForLater) {
    ASSERT_TRUE(OpenCheckout(GetParam()));
    PayOnThePage();
    Scenario({{"path", GetParam() ? "/api/v1/client/orders/query" : "/api/charge/webview/commit"},
              {"http_status", 503},
              {"times", 0}});
    NextStart();
    EXPECT_TRUE(credited.empty());
    ASSERT_EQ(PurchaseLedger().InFlight().size(), 1u);
    EXPECT_EQ(PurchaseLedger().InFlight()[0].tries, 1);
    DeleteRules();
    NextStart();
    EXPECT_EQ(credited.size(), 1u) << "settled once the back end answers";
}

INSTANTIATE_TEST_SUITE_P(BackEnds, PurchaseRecoveryTest, ::testing::Bool(),
                         [](const auto& row) { return std::string(row.param ? "PayCenter" : "GameServer"); });

} // namespace
