// The purchase ledger: its text keeps every open order with the back end that made it, a
// credited order is credited once, and what an older game stored still reads (card orders it
// filed under the game server go back to the payment centre).
#include <gtest/gtest.h>

#include <memory>

#include "platform/prefs.h"
#include "purchase/purchase_ledger.h"

namespace {

// The number lands in a different field for each back end: a payment centre order carries it in
// order_no, a game server order in order_id with order_no left unset. Key() follows the same
// split, so "PC1" becomes "payc:PC1" and "paypal_1" becomes "bs:paypal_1".
Purchase Order(OrderBackend backend, const std::string& number, int diamonds = 120) {
    Purchase o;
    o.backend = backend;
    o.channel = backend == OrderBackend::PayCenter ? PayChannel::Card : PayChannel::PayPal;
    if (backend == OrderBackend::PayCenter) {
        o.order_no = number;
        // The same for every payment centre order built here, so only order_no tells two of them
        // apart.
        o.order_id = "2026-5-10-1-123456-1042";
    } else {
        o.order_id = number;
    }
    o.packId = 7;
    o.diamonds = diamonds;
    o.amount = 4.99;
    o.position = 2;
    return o;
}

TEST(PurchaseLedgerTest, OpenOrdersReadBackWithTheirBackEndPackAndTries) {
    PurchaseLedger ledger;
    ledger.Put(Order(OrderBackend::PayCenter, "PC1"));
    Purchase bs = Order(OrderBackend::GameServer, "paypal_1", 20);
    // Order() leaves tries alone, so a value set here shows that the count itself goes through the
    // text.
    bs.tries = 4;
    ledger.Put(bs);
    const PurchaseLedger back = PurchaseLedger::FromText(ledger.ToText());
    ASSERT_EQ(back.Open().size(), 2u);
    // Open() keeps the order in which the entries were put, also across the text, so the tests can
    // go by index.
    EXPECT_EQ(back.Open()[0].Key(), "payc:PC1");
    EXPECT_EQ(back.Open()[0].channel, PayChannel::Card);
    EXPECT_EQ(back.Open()[0].diamonds, 120);
    EXPECT_EQ(back.Open()[0].packId, 7);
    EXPECT_EQ(back.Open()[1].Key(), "bs:paypal_1");
    EXPECT_EQ(back.Open()[1].diamonds, 20);
    EXPECT_EQ(back.Open()[1].tries, 4);
    EXPECT_DOUBLE_EQ(back.Open()[1].amount, 4.99);
}

TEST(PurchaseLedgerTest, SameOrderPutTwiceIsOneEntry) {
    PurchaseLedger ledger;
    ledger.Put(Order(OrderBackend::GameServer, "paypal_1", 20));
    // Same key, other diamonds: the later Put replaces the entry, leaving 100 rather than the
    // first 20 or a sum of 120.
    ledger.Put(Order(OrderBackend::GameServer, "paypal_1", 100));
    ASSERT_EQ(ledger.Open().size(), 1u);
    EXPECT_EQ(ledger.Open()[0].diamonds, 100);
}

TEST(PurchaseLedgerTest, CreditedOnceThenNeverAgainAlsoAfterARestart) {
    PurchaseLedger ledger;
    ledger.Put(Order(OrderBackend::GameServer, "paypal_1"));
    EXPECT_TRUE(ledger.MarkCredited("bs:paypal_1"));
    EXPECT_TRUE(ledger.Open().empty()) << "a credited order is no longer open";
    EXPECT_FALSE(ledger.MarkCredited("bs:paypal_1"));
    // Writing the text and reading it back stands for the restart: the credited keys have to be in
    // the text, or the order could be credited again.
    PurchaseLedger again = PurchaseLedger::FromText(ledger.ToText());
    EXPECT_FALSE(again.MarkCredited("bs:paypal_1"));
    EXPECT_FALSE(again.IsCredited("payc:paypal_1")) << "the back end is part of the name";
}

TEST(PurchaseLedgerTest, TheNewest256CreditedOrdersAreRemembered) {
    PurchaseLedger ledger;
    // The bound is inclusive: o0 to o256 make 257 keys, one more than is kept. None of them was
    // ever Put, so MarkCredited must also accept a key that has no open order.
    for (int i = 0; i <= 256; ++i)
        ASSERT_TRUE(ledger.MarkCredited("bs:o" + std::to_string(i)));
    PurchaseLedger back = PurchaseLedger::FromText(ledger.ToText());
    EXPECT_FALSE(back.IsCredited("bs:o0")) << "the 257th credit pushes out the first";
    EXPECT_TRUE(back.IsCredited("bs:o1"));
    EXPECT_TRUE(back.IsCredited("bs:o256"));
    EXPECT_EQ(back.Credited().size(), 256u);
}

TEST(PurchaseLedgerTest, AnOlderGamesLedgerReadsAndItsCardOrdersGoBackToThePaymentCentre) {
    // What the game stored before orders knew their back end: the pack as a commodity, filed under
    // whichever back end the PayPal setting named.
    const std::string old =
        R"({"settled":["bs:done_1"],"inFlight":[)"
        R"({"backend":"bs","order_id":"2026-5-10-1-1-1042","order_no":"PC77","pack":1,"tries":5,)"
        R"("commodity":{"id":2,"amount":4.99,"extra_items":{"2":100},"posision":1}},)"
        R"({"backend":"bs","order_id":"paypal_9","order_no":"","pack":0,)"
        R"("commodity":{"id":1,"amount":0.99,"extra_items":{"2":20},"posision":0}}]})";
    // The first order says "bs" but has a number in order_no, which moves it to "payc"; the second
    // has an empty order_no and stays where it was filed. The old "settled" list is read as the
    // credited one.
    const PurchaseLedger ledger = PurchaseLedger::FromText(old);
    EXPECT_TRUE(ledger.IsCredited("bs:done_1"));
    ASSERT_EQ(ledger.Open().size(), 2u);
    EXPECT_EQ(ledger.Open()[0].Key(), "payc:PC77") << "only the payment centre gives order numbers";
    EXPECT_EQ(ledger.Open()[0].diamonds, 100);
    // The pack comes from the commodity's id, 2, and not from the entry's own "pack" field, which
    // says 1; the diamonds are the 100 under "2" in extra_items.
    EXPECT_EQ(ledger.Open()[0].packId, 2);
    EXPECT_EQ(ledger.Open()[0].tries, 5);
    EXPECT_EQ(ledger.Open()[1].Key(), "bs:paypal_9");
    EXPECT_EQ(ledger.Open()[1].diamonds, 20);
}

TEST(PurchaseLedgerTest, UnreadableOrForeignEntriesAreSkipped) {
    // Text that does not parse gives an empty ledger instead of an exception.
    EXPECT_TRUE(PurchaseLedger::FromText("{not json").Open().empty());
    const PurchaseLedger ledger = PurchaseLedger::FromText(
        R"({"credited":["bs:a",7],"orders":[{"backend":"ftp","order_id":"x"},)"
        R"({"backend":"bs","order_id":""},{"backend":"payc","order_no":"PC9","diamonds":"two"},)"
        R"({"backend":"bs","order_id":"ok_1","diamonds":20}]})");
    // The 7 beside it is not a string; one bad entry must not cost the good ones in the same list.
    EXPECT_TRUE(ledger.IsCredited("bs:a"));
    ASSERT_EQ(ledger.Open().size(), 1u)
        << "an unknown back end, a missing number or a mistyped field is skipped";
    // This entry has no pack, amount or tries: a field may be absent, but one of the wrong type
    // drops its order.
    EXPECT_EQ(ledger.Open()[0].Key(), "bs:ok_1");
}

TEST(PurchaseLedgerTest, LoadsFromTheStoreUnderItsKey) {
    std::unique_ptr<platform::Prefs> prefs = platform::MakeMemoryPrefs();
    // A store without the key reads as an empty ledger, as on a first start.
    EXPECT_TRUE(PurchaseLedger::Load(*prefs).Open().empty());
    PurchaseLedger ledger;
    ledger.Put(Order(OrderBackend::PayCenter, "PC1"));
    // The key is spelled out on purpose: were Load to read another name, ledgers already stored
    // would no longer be found, and this test would fail.
    ASSERT_TRUE(prefs->SetString("KitchenTower.PurchaseLedger", ledger.ToText()));
    EXPECT_EQ(PurchaseLedger::Load(*prefs).Open().size(), 1u);
}

} // namespace
