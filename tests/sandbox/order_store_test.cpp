// The order store's replay guard and its database file: the clean-up of old nonces finds them
// through the time index and removes a bounded batch per check, a nonce past its window is free
// again whether or not it was cleaned up yet, and a file from an older sandbox gains the new
// columns.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

#include "order_store.h"
#include "platform/temp_dir.h"

namespace {

constexpr std::int64_t kStart = 1778414400;
constexpr std::int64_t kWindow = 600;

// A second handle on the store's file, for looking at what the store made of it.
class Peek {
public:
    // sqlite3_open opens for reading and writing and creates a missing file, which the test of the
    // older file relies on to build its database.
    explicit Peek(const std::string& path) { sqlite3_open(path.c_str(), &db); }
    ~Peek() { sqlite3_close(db); }
    // EXPLAIN QUERY PLAN describes the statement without running it; column 3 of each row is the
    // readable step, such as a search through an index. If the statement does not prepare, s stays
    // null, no row comes and the plan is empty, which fails the search for the index name.
    std::string Plan(const char* sql) {
        std::string plan;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, (std::string("EXPLAIN QUERY PLAN ") + sql).c_str(), -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            plan += reinterpret_cast<const char*>(sqlite3_column_text(s, 3)) + std::string("; ");
        sqlite3_finalize(s);
        return plan;
    }
    // ASSERT_EQ needs a function that returns void, and on failure it leaves this function alone:
    // the calling test carries on.
    void Exec(const char* sql) {
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

    sqlite3* db = nullptr;
};

TEST(OrderStoreNonces, TheCleanUpFindsOldNoncesThroughTheTimeIndex) {
    TempDir dir;
    // The store comes first, because its tables and index must exist before Peek can ask for a
    // plan. It needs a real file, since each plain :memory: connection has a database of its own.
    OrderStore store(dir.Path("orders.sqlite3"));
    Peek peek(dir.Path("orders.sqlite3"));
    // The statement is spelled out here and not read from the store, so it has to be kept in step
    // with the store's own clean-up. The values 5 and 256 match no data; the shape of the query is
    // what counts.
    std::string plan = peek.Plan("SELECT rowid FROM nonces WHERE seen_at <= 5 ORDER BY seen_at LIMIT 256");
    EXPECT_NE(plan.find("nonces_by_time"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("SCAN nonces"), std::string::npos) << "no reading of the whole table: " << plan;
}

TEST(OrderStoreNonces, OldNoncesGoInBoundedBatchesAndAreFreeAgainMeanwhile) {
    OrderStore store(":memory:");
    // The nonces share one time, so they expire together and leave a backlog larger than one
    // batch.
    for (int i = 0; i < 1000; ++i)
        ASSERT_FALSE(store.SeenNonce("old-" + std::to_string(i), kStart, kWindow));
    // At 599 seconds the nonce is still held, and a replay adds no row, so the count stays at
    // 1000.
    EXPECT_TRUE(store.SeenNonce("old-999", kStart + kWindow - 1, kWindow)) << "a replay within the window";
    EXPECT_EQ(store.NonceCount(), 1000u);

    const std::int64_t later = kStart + kWindow + 100;
    EXPECT_FALSE(store.SeenNonce("new-0", later, kWindow));
    // The added 1 is new-0 itself, recorded by the same check that removed the batch.
    EXPECT_EQ(store.NonceCount(), 1000u - kNoncePurgeBatch + 1) << "one bounded batch per check";
    // The old row may still be in the table here, so the answer must depend on its age and not on
    // its presence.
    EXPECT_FALSE(store.SeenNonce("old-999", later, kWindow)) << "expired, even if not cleaned up yet";
    EXPECT_TRUE(store.SeenNonce("old-999", later + 1, kWindow)) << "and guarded again from its new use";
    // Nine more checks clear what is left of the backlog. The 11 that remain are new-0 to new-9
    // and old-999, which was recorded afresh at the later time.
    for (int i = 1; i < 10; ++i)
        store.SeenNonce("new-" + std::to_string(i), later, kWindow);
    EXPECT_EQ(store.NonceCount(), 11u) << "the backlog is gone, the fresh nonces stay";
}

// The check is made in memory; a file keeps the nonces for the next start, so a replay across a
// restart is still one.
TEST(OrderStoreNonces, ANonceSeenBeforeARestartIsStillAReplayAfterIt) {
    TempDir dir;
    {
        OrderStore store(dir.Path("orders.sqlite3"));
        ASSERT_FALSE(store.SeenNonce("before", kStart, kWindow));
        ASSERT_FALSE(store.SeenNonce("long-ago", kStart - 2 * kWindow, kWindow));
    }
    OrderStore again(dir.Path("orders.sqlite3"));
    EXPECT_TRUE(again.SeenNonce("before", kStart + 1, kWindow));
    EXPECT_FALSE(again.SeenNonce("long-ago", kStart + 1, kWindow)) << "its time was up";
    EXPECT_FALSE(again.SeenNonce("fresh", kStart + 1, kWindow));
    EXPECT_TRUE(OrderStore(":memory:").NonceCount() == 0u);
}

TEST(OrderStoreFile, AFileOfAnOlderSandboxGainsTheNewColumns) {
    TempDir dir;
    const std::string path = dir.Path("old.sqlite3");
    {
        // The inner block closes this handle before the store opens the file.
        Peek old(path);
        old.Exec(
            "CREATE TABLE orders (key TEXT PRIMARY KEY, server TEXT NOT NULL, app_order_id TEXT NOT NULL"
            " DEFAULT '', charge_id INTEGER NOT NULL DEFAULT 0, channel TEXT NOT NULL DEFAULT '', method TEXT"
            " NOT NULL DEFAULT '', amount REAL NOT NULL DEFAULT 0, currency TEXT NOT NULL DEFAULT 'USD',"
            " user_id INTEGER NOT NULL DEFAULT 0, state INTEGER NOT NULL, leave_unpaid INTEGER NOT NULL "
            "DEFAULT"
            " 0, card_last4 TEXT NOT NULL DEFAULT '', helper_ran INTEGER NOT NULL DEFAULT 0, created_at"
            " INTEGER NOT NULL DEFAULT 0, pay_at INTEGER NOT NULL DEFAULT 0, end_url TEXT NOT NULL DEFAULT "
            "'',"
            " url_params TEXT NOT NULL DEFAULT '', pay_status INTEGER NOT NULL DEFAULT -1)");
        // These are the columns without a default that a row must fill; the rest take theirs, as
        // in a plain old record.
        old.Exec("INSERT INTO orders (key, server, state) VALUES ('PC1', 'paycenter', 1)");
    }
    OrderStore store(path);
    auto kept = store.Find("PC1");
    ASSERT_TRUE(kept);
    // A row written before the columns existed must read as no code and not paid on query. PC2
    // below then shows that both columns are also written and read back.
    EXPECT_TRUE(kept->verifyCode.empty());
    EXPECT_FALSE(kept->paidOnQuery);
    Order card;
    card.key = "PC2";
    card.server = "paycenter";
    card.verifyCode = "12345678";
    card.paidOnQuery = true;
    ASSERT_TRUE(store.Insert(card));
    EXPECT_EQ(store.Find("PC2")->verifyCode, "12345678");
    EXPECT_TRUE(store.Find("PC2")->paidOnQuery);
}

} // namespace
