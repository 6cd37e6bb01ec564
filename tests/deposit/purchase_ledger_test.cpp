// The purchase ledger: orders in flight survive a restart, a settled order is settled once.
#include <gtest/gtest.h>

#include <memory>

#include "deposit/purchase_ledger.h"
#include "platform/prefs.h"

namespace {

class PurchaseLedgerTest : public ::testing::Test {
protected:
    // Stands in for the stored data. Ledgers built one after another on the same prefs act as
    // successive runs of the program.
    std::unique_ptr<platform::Prefs> prefs = platform::MakeMemoryPrefs();

    static PurchaseLedger::Order Order(PurchaseLedger::Backend backend, const std::string& number,
                                       int pack = 2) {
        PurchaseLedger::Order o;
        o.backend = backend;
        // The back end decides which number identifies the order: order_no for PayCenter, order_id
        // for GameServer. A PayCenter order carries both, and its key must still come from
        // order_no.
        if (backend == PurchaseLedger::Backend::PayCenter) {
            o.order_no = number;
            o.order_id = "2026-5-10-1-123456-1042";
        } else {
            o.order_id = number;
        }
        o.pack = pack;
        o.commodity.id = 7;
        o.commodity.amount = 4.99;
        o.commodity.posision = pack;
        // The entry that RewardDiamond() reads back as 120 after the round trip through the prefs.
        o.commodity.extra_items = {{"2", 120}};
        return o;
    }
};

TEST_F(PurchaseLedgerTest, OrderInFlightIsReadBackByANewLedger) {
    // Each ledger is a temporary that is gone at the end of its line, so BeginOrder must have
    // written to the prefs by then.
    PurchaseLedger(prefs.get()).BeginOrder(Order(PurchaseLedger::Backend::PayCenter, "PC1"));
    PurchaseLedger(prefs.get()).BeginOrder(Order(PurchaseLedger::Backend::GameServer, "paypal_1"));
    const auto orders = PurchaseLedger(prefs.get()).InFlight();
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].Key(), "payc:PC1");
    EXPECT_EQ(orders[0].commodity.RewardDiamond(), 120);
    EXPECT_EQ(orders[0].pack, 2);
    EXPECT_EQ(orders[1].Key(), "bs:paypal_1");
    EXPECT_DOUBLE_EQ(orders[1].commodity.amount, 4.99);
}

TEST_F(PurchaseLedgerTest, SameOrderBegunTwiceIsOneEntry) {
    PurchaseLedger ledger(prefs.get());
    ledger.BeginOrder(Order(PurchaseLedger::Backend::GameServer, "paypal_1", 1));
    // The key "bs:paypal_1" is already there, so the entry is overwritten and the later pack wins.
    ledger.BeginOrder(Order(PurchaseLedger::Backend::GameServer, "paypal_1", 3));
    ASSERT_EQ(ledger.InFlight().size(), 1u);
    EXPECT_EQ(ledger.InFlight()[0].pack, 3);
}

TEST_F(PurchaseLedgerTest, SettledOnceThenNeverAgain) {
    PurchaseLedger ledger(prefs.get());
    ledger.BeginOrder(Order(PurchaseLedger::Backend::GameServer, "paypal_1"));
    // True comes back only for the first call with a key; later calls get false, and that answer
    // is what keeps an order from being settled twice.
    EXPECT_TRUE(ledger.MarkSettled("bs:paypal_1"));
    EXPECT_TRUE(ledger.InFlight().empty()) << "a settled order is no longer in flight";
    EXPECT_FALSE(ledger.MarkSettled("bs:paypal_1"));
    EXPECT_FALSE(PurchaseLedger(prefs.get()).MarkSettled("bs:paypal_1")) << "also after a restart";
    EXPECT_TRUE(ledger.IsSettled("bs:paypal_1"));
    EXPECT_FALSE(ledger.IsSettled("payc:paypal_1")) << "the back end is part of the name";
}

TEST_F(PurchaseLedgerTest, DroppedOrderLeavesNothing) {
    PurchaseLedger ledger(prefs.get());
    ledger.BeginOrder(Order(PurchaseLedger::Backend::PayCenter, "PC1"));
    // Dropping forgets the order without recording it as settled, unlike MarkSettled.
    ledger.DropOrder("payc:PC1");
    EXPECT_TRUE(ledger.InFlight().empty());
    EXPECT_FALSE(ledger.IsSettled("payc:PC1"));
}

TEST_F(PurchaseLedgerTest, TriesAreCountedAndTheOrderGivenUpAfterTheLimit) {
    PurchaseLedger ledger(prefs.get());
    ledger.BeginOrder(Order(PurchaseLedger::Backend::PayCenter, "PC1"));
    for (int i = 0; i < PurchaseLedger::kMaxTries; ++i)
        EXPECT_TRUE(ledger.CountTry("payc:PC1")) << i;
    // The call after the last allowed try returns false and removes the order itself, so the
    // caller need not drop it.
    EXPECT_FALSE(ledger.CountTry("payc:PC1"));
    EXPECT_TRUE(ledger.InFlight().empty());
    // A key that is not in flight also gets false.
    EXPECT_FALSE(ledger.CountTry("payc:unknown"));
}

TEST_F(PurchaseLedgerTest, OnlyTheNewestSettledOrdersAreKept) {
    PurchaseLedger ledger(prefs.get());
    // With <=, one name more than the limit is marked, so exactly the oldest, "bs:o0", has to make
    // room. None of these orders was begun first; MarkSettled does not require it.
    for (std::size_t i = 0; i <= PurchaseLedger::kSettledKept; ++i)
        ASSERT_TRUE(ledger.MarkSettled("bs:o" + std::to_string(i)));
    EXPECT_FALSE(ledger.IsSettled("bs:o0"));
    EXPECT_TRUE(ledger.IsSettled("bs:o1"));
    EXPECT_TRUE(ledger.IsSettled("bs:o" + std::to_string(PurchaseLedger::kSettledKept)));
}

TEST_F(PurchaseLedgerTest, UnreadableOrForeignEntriesAreSkipped) {
    // Text that does not parse gives an empty ledger, not a failure.
    prefs->SetString(PurchaseLedger::kPrefsKey, "{not json");
    EXPECT_TRUE(PurchaseLedger(prefs.get()).InFlight().empty());
    // Bad elements are skipped singly: the 7 does not cost "bs:a" its place, and the three bad
    // orders do not hide "ok_1" behind them.
    prefs->SetString(PurchaseLedger::kPrefsKey,
                     R"({"settled":["bs:a",7],"inFlight":[{"backend":"ftp","order_id":"x"},)"
                     R"({"backend":"bs","order_id":""},{"backend":"payc","order_no":"PC9","pack":"two"},)"
                     R"({"backend":"bs","order_id":"ok_1","pack":1}]})");
    PurchaseLedger ledger(prefs.get());
    EXPECT_TRUE(ledger.IsSettled("bs:a"));
    const auto orders = ledger.InFlight();
    ASSERT_EQ(orders.size(), 1u) << "an unknown back end, a missing number or a mistyped field is skipped";
    EXPECT_EQ(orders[0].Key(), "bs:ok_1");
}

} // namespace
