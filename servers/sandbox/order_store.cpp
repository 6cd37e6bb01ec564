/*
 * Keeps orders and replay nonces in one SQLite connection, with the calls mapped onto SQL
 * statements. The constructor opens the database, brings the tables up to date, compiles the kept
 * statements and only then loads stored nonces into the in-memory guard. A later call takes the
 * store's mutex, wraps a statement in a short-lived Statement, binds, steps and copies the row out
 * before the statement is reset and the lock released. Rules on which order may change state sit
 * in the SQL conditions, so test and change are one step. Replays are decided by the guard; the
 * nonce table only carries them over a restart.
 */
#include "order_store.h"

#include <stdexcept>

#include <sqlite3.h>

namespace {

// The caller owns the result and must finalise it. The -1 makes SQLite read sql up to its
// terminating zero, so a temporary string is enough: SQLite keeps its own copy of the text.
sqlite3_stmt* Prepare(sqlite3* db, const char* sql, unsigned flags = 0) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, flags, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("order store: ") + sqlite3_errmsg(db));
    return stmt;
}

// One use of a statement: one made for the occasion is finalised afterwards, one of the store's
// kept statements only reset, bindings cleared, for the next call.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : stmt(Prepare(db, sql)), owned(true) {}
    explicit Statement(sqlite3_stmt* kept) : stmt(kept), owned(false) {}
    ~Statement() {
        if (owned) {
            sqlite3_finalize(stmt);
            return;
        }
        // A SELECT that stopped at its first row is still active until reset, and would keep its
        // read transaction open. Callers declare the Statement after the lock guard, so this runs
        // while the mutex is still held.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so v may be gone by the time the statement
        // steps. Parameters count from 1, columns from 0.
        sqlite3_bind_text(stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, std::int64_t v) {
        sqlite3_bind_int64(stmt, i, v);
        return *this;
    }
    Statement& Bind(int i, double v) {
        sqlite3_bind_double(stmt, i, v);
        return *this;
    }
    int Step() { return sqlite3_step(stmt); }
    std::string Text(int col) const {
        const unsigned char* t = sqlite3_column_text(stmt, col);
        // The byte count is asked for after the text, so it is the length of the UTF-8 form just
        // fetched. A NULL column reads as an empty string.
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)))
                 : std::string();
    }
    std::int64_t Int(int col) const { return sqlite3_column_int64(stmt, col); }
    double Real(int col) const { return sqlite3_column_double(stmt, col); }

private:
    sqlite3_stmt* stmt = nullptr;
    bool owned;
};

// The order is a contract with ReadOrder, which reads by position: key is column 0, paid_on_query
// column 19. A new column goes at the end here and gets the next number there.
constexpr const char* kColumns =
    "key, server, app_order_id, charge_id, channel, method, amount, currency, user_id, state, leave_unpaid, "
    "card_last4, helper_ran, created_at, pay_at, end_url, url_params, pay_status, verify_code, paid_on_query";

// Needs a statement whose last step returned SQLITE_ROW. The strings are copied, so the Order
// outlives the reset.
Order ReadOrder(const Statement& s) {
    Order o;
    o.key = s.Text(0);
    o.server = s.Text(1);
    o.appOrderId = s.Text(2);
    o.chargeId = s.Int(3);
    o.channel = s.Text(4);
    o.method = s.Text(5);
    o.amount = s.Real(6);
    o.currency = s.Text(7);
    o.userId = s.Int(8);
    o.state = static_cast<OrderState>(s.Int(9));
    o.leaveUnpaid = s.Int(10) != 0;
    o.cardLast4 = s.Text(11);
    o.helperRan = s.Int(12) != 0;
    o.createdAt = s.Int(13);
    o.payAt = s.Int(14);
    o.endUrl = s.Text(15);
    o.urlParams = s.Text(16);
    o.payStatus = static_cast<int>(s.Int(17));
    o.verifyCode = s.Text(18);
    o.paidOnQuery = s.Int(19) != 0;
    return o;
}

} // namespace

OrderStore::OrderStore(const std::string& path) {
    // The store's own mutex guards the connection; SQLite's would only be taken a second time.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close. SQLite leaves
        // db null when it could not allocate even the handle.
        std::string error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        db = nullptr;
        throw std::runtime_error("order store " + path + ": " + error);
    }
    // When another connection holds the file's lock, a statement retries for up to 2000 ms before
    // it fails as busy.
    sqlite3_busy_timeout(db, 2000);
    try {
        Exec("CREATE TABLE IF NOT EXISTS orders ("
             " key TEXT PRIMARY KEY, server TEXT NOT NULL, app_order_id TEXT NOT NULL DEFAULT '',"
             " charge_id INTEGER NOT NULL DEFAULT 0, channel TEXT NOT NULL DEFAULT '',"
             " method TEXT NOT NULL DEFAULT '', amount REAL NOT NULL DEFAULT 0,"
             " currency TEXT NOT NULL DEFAULT 'USD', user_id INTEGER NOT NULL DEFAULT 0,"
             " state INTEGER NOT NULL, leave_unpaid INTEGER NOT NULL DEFAULT 0,"
             " card_last4 TEXT NOT NULL DEFAULT '', helper_ran INTEGER NOT NULL DEFAULT 0,"
             " created_at INTEGER NOT NULL DEFAULT 0, pay_at INTEGER NOT NULL DEFAULT 0,"
             " end_url TEXT NOT NULL DEFAULT '', url_params TEXT NOT NULL DEFAULT '',"
             " pay_status INTEGER NOT NULL DEFAULT -1)");
        // Files written by an older sandbox lack the later columns.
        AddColumnIfMissing("verify_code", "TEXT NOT NULL DEFAULT ''");
        AddColumnIfMissing("paid_on_query", "INTEGER NOT NULL DEFAULT 0");
        Exec("CREATE INDEX IF NOT EXISTS orders_by_app ON orders(server, app_order_id)");
        Exec("CREATE TABLE IF NOT EXISTS nonces (nonce TEXT PRIMARY KEY, seen_at INTEGER NOT NULL)");
        // The clean-up looks entries up by age; without this it reads the whole table each time.
        Exec("CREATE INDEX IF NOT EXISTS nonces_by_time ON nonces(seen_at)");
        // Has to follow the table and column set-up, since SQLite checks table and column names
        // while compiling.
        PrepareKept();
        // An empty path gives a temporary database that SQLite deletes on close, so writing nonces
        // there would gain nothing. The rfind from position 0 tests only for the prefix.
        keepNonces = !path.empty() && path != ":memory:" && path.rfind("file::memory:", 0) != 0;
        if (keepNonces) {
            // Oldest first, because the guard's clean-up works from the front of its arrival list
            // and stops at the first entry that has not expired.
            Statement all(db, "SELECT nonce, seen_at FROM nonces ORDER BY seen_at");
            while (all.Step() == SQLITE_ROW)
                nonces.Remember(all.Text(0), all.Int(1));
        }
    } catch (...) {
        // A constructor that throws gets no destructor call, so the clean-up is repeated here.
        // Statements go first: sqlite3_close refuses a connection that still has some. Those not
        // yet prepared are null, which sqlite3_finalize ignores.
        FinalizeKept();
        sqlite3_close(db);
        db = nullptr;
        throw;
    }
}

OrderStore::~OrderStore() {
    FinalizeKept();
    sqlite3_close(db);
}

// Every call's SQL is compiled once, here: compiling it anew on each call cost more than running
// it, and all of it under the store's lock.
void OrderStore::PrepareKept() {
    const unsigned keep = SQLITE_PREPARE_PERSISTENT;
    // OR IGNORE turns a taken key into a successful step that changes no row, which Insert tells
    // apart by the change count.
    kept.insert = Prepare(
        db,
        "INSERT OR IGNORE INTO orders (key, server, app_order_id, charge_id, channel, method, amount,"
        " currency, user_id, state, leave_unpaid, card_last4, helper_ran, created_at, pay_at, end_url,"
        " url_params, pay_status, verify_code, paid_on_query) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9,"
        " ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)",
        keep);
    kept.find =
        Prepare(db, (std::string("SELECT ") + kColumns + " FROM orders WHERE key = ?1").c_str(), keep);
    // When several orders share an app_order_id on one server, the oldest is returned.
    kept.findByApp =
        Prepare(db,
                (std::string("SELECT ") + kColumns +
                 " FROM orders WHERE server = ?1 AND app_order_id = ?2 ORDER BY created_at LIMIT 1")
                    .c_str(),
                keep);
    // Only states 0 and 1 match, so the first settlement wins. An order in state 1 settled to 3 at
    // time 1000 gets pay_at 1000; a later call with state 2 finds state 3 and changes nothing. MAX
    // keeps helper_ran at 1 once it has been set.
    kept.settle = Prepare(db,
                          "UPDATE orders SET state = ?2, pay_at = CASE WHEN ?2 = 3 THEN ?3 ELSE pay_at END,"
                          " helper_ran = MAX(helper_ran, ?4) WHERE key = ?1 AND state IN (0, 1)",
                          keep);
    kept.settlePaidOnQuery = Prepare(db,
                                     "UPDATE orders SET state = 3, pay_at = ?2"
                                     " WHERE key = ?1 AND paid_on_query = 1 AND state IN (0, 1)",
                                     keep);
    // No condition on the old state. An order paid at 1000 and forced to 5 keeps pay_at 1000;
    // forced back to 3 at 2000, it gets 2000.
    kept.force = Prepare(
        db, "UPDATE orders SET state = ?2, pay_at = CASE WHEN ?2 = 3 THEN ?3 ELSE pay_at END WHERE key = ?1",
        keep);
    kept.recordCommit = Prepare(db, "UPDATE orders SET end_url = ?2, url_params = ?3 WHERE key = ?1", keep);
    kept.recordPayStatus = Prepare(db, "UPDATE orders SET pay_status = ?2 WHERE key = ?1", keep);
    // The inner SELECT carries the limit because DELETE accepts LIMIT only in specially built
    // SQLite libraries.
    kept.purgeNonces = Prepare(db,
                               "DELETE FROM nonces WHERE rowid IN (SELECT rowid FROM nonces"
                               " WHERE seen_at <= ?1 ORDER BY seen_at LIMIT ?2)",
                               keep);
    // A stored nonce is renewed only once it has expired. With now 10000 and a window of 600, ?3
    // is 9400: a row seen at 9400 moves to 10000, one seen at 9401 stays. Both end as a normal
    // finished step.
    kept.seeNonce = Prepare(db,
                            "INSERT INTO nonces (nonce, seen_at) VALUES (?1, ?2) ON CONFLICT(nonce)"
                            " DO UPDATE SET seen_at = excluded.seen_at WHERE nonces.seen_at <= ?3",
                            keep);
}

void OrderStore::FinalizeKept() {
    for (sqlite3_stmt* stmt :
         {kept.insert, kept.find, kept.findByApp, kept.settle, kept.settlePaidOnQuery, kept.force,
          kept.recordCommit, kept.recordPayStatus, kept.purgeNonces, kept.seeNonce})
        sqlite3_finalize(stmt);
    // Nulls the pointers, so a second call would finalise nothing twice.
    kept = {};
}

// ALTER TABLE takes no bound parameters, so both texts are spliced into the SQL and must be
// constants from the code. A NOT NULL declaration needs a non-null default, or SQLite refuses to
// add the column. The inner block finalises the look-up before the table is altered.
void OrderStore::AddColumnIfMissing(const char* column, const char* declaration) {
    {
        Statement info(db, "SELECT 1 FROM pragma_table_info('orders') WHERE name = ?1");
        info.Bind(1, std::string(column));
        if (info.Step() == SQLITE_ROW)
            return;
    }
    Exec((std::string("ALTER TABLE orders ADD COLUMN ") + column + " " + declaration).c_str());
}

void OrderStore::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied and freed before the throw.
        std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("order store: " + text);
    }
}

bool OrderStore::Insert(const Order& o) {
    std::lock_guard lock(mutex);
    Statement s(kept.insert);
    s.Bind(1, o.key).Bind(2, o.server).Bind(3, o.appOrderId).Bind(4, o.chargeId).Bind(5, o.channel);
    s.Bind(6, o.method).Bind(7, o.amount).Bind(8, o.currency).Bind(9, o.userId);
    s.Bind(10, static_cast<std::int64_t>(o.state)).Bind(11, std::int64_t{o.leaveUnpaid ? 1 : 0});
    s.Bind(12, o.cardLast4)
        .Bind(13, std::int64_t{o.helperRan ? 1 : 0})
        .Bind(14, o.createdAt)
        .Bind(15, o.payAt);
    s.Bind(16, o.endUrl).Bind(17, o.urlParams).Bind(18, std::int64_t{o.payStatus});
    s.Bind(19, o.verifyCode).Bind(20, std::int64_t{o.paidOnQuery ? 1 : 0});
    if (s.Step() != SQLITE_DONE)
        throw std::runtime_error(std::string("order store: ") + sqlite3_errmsg(db));
    // The count belongs to the connection, not the statement, so it must be read before the mutex
    // is released.
    return sqlite3_changes(db) == 1;
}

std::optional<Order> OrderStore::Find(const std::string& key) const {
    std::lock_guard lock(mutex);
    Statement s(kept.find);
    s.Bind(1, key);
    if (s.Step() != SQLITE_ROW)
        return std::nullopt;
    return ReadOrder(s);
}

// Compiled for each call, unlike the kept statements, and the lock is held while the whole table
// is read.
std::vector<Order> OrderStore::All() const {
    std::lock_guard lock(mutex);
    Statement s(db, (std::string("SELECT ") + kColumns + " FROM orders ORDER BY created_at").c_str());
    std::vector<Order> all;
    while (s.Step() == SQLITE_ROW)
        all.push_back(ReadOrder(s));
    return all;
}

std::optional<Order> OrderStore::FindByAppOrderId(const std::string& server,
                                                  const std::string& appOrderId) const {
    std::lock_guard lock(mutex);
    Statement s(kept.findByApp);
    s.Bind(1, server).Bind(2, appOrderId);
    if (s.Step() != SQLITE_ROW)
        return std::nullopt;
    return ReadOrder(s);
}

// The inner block releases the mutex before Find takes it again; the mutex is not recursive, so
// one scope would deadlock. Another thread may change the order in between, and an already settled
// order comes back unchanged, so callers must look at the returned state rather than assume the
// one they asked for.
std::optional<Order> OrderStore::Settle(const std::string& key, OrderState state, std::int64_t now,
                                        bool helperRan) {
    {
        std::lock_guard lock(mutex);
        Statement s(kept.settle);
        s.Bind(1, key)
            .Bind(2, static_cast<std::int64_t>(state))
            .Bind(3, now)
            .Bind(4, std::int64_t{helperRan ? 1 : 0});
        if (s.Step() != SQLITE_DONE)
            throw std::runtime_error(std::string("order store: ") + sqlite3_errmsg(db));
    }
    return Find(key);
}

// An order without paid_on_query, or one already settled, is returned as it stands. The lock is
// dropped before Find, as in Settle.
std::optional<Order> OrderStore::SettlePaidOnQuery(const std::string& key, std::int64_t now) {
    {
        std::lock_guard lock(mutex);
        Statement s(kept.settlePaidOnQuery);
        s.Bind(1, key).Bind(2, now);
        if (s.Step() != SQLITE_DONE)
            throw std::runtime_error(std::string("order store: ") + sqlite3_errmsg(db));
    }
    return Find(key);
}

bool OrderStore::ForceState(const std::string& key, OrderState state, std::int64_t now) {
    std::lock_guard lock(mutex);
    Statement s(kept.force);
    s.Bind(1, key).Bind(2, static_cast<std::int64_t>(state)).Bind(3, now);
    if (s.Step() != SQLITE_DONE)
        throw std::runtime_error(std::string("order store: ") + sqlite3_errmsg(db));
    // SQLite counts matched rows even if the values stay the same, so false means only that the
    // key does not exist.
    return sqlite3_changes(db) == 1;
}

// Replaces what an earlier commit recorded; an unknown key matches no row.
void OrderStore::RecordCommit(const std::string& key, const std::string& endUrl,
                              const std::string& urlParams) {
    std::lock_guard lock(mutex);
    Statement s(kept.recordCommit);
    s.Bind(1, key).Bind(2, endUrl).Bind(3, urlParams);
    s.Step();
}

void OrderStore::RecordPayStatus(const std::string& key, int payStatus) {
    std::lock_guard lock(mutex);
    Statement s(kept.recordPayStatus);
    s.Bind(1, key).Bind(2, std::int64_t{payStatus});
    s.Step();
}

// The guard checks and remembers in one locked step, so of two threads bringing the same new nonce
// only one gets false. Its lock is released before the store's is taken, so the two are not
// nested.
bool OrderStore::SeenNonce(const std::string& nonce, std::int64_t now, std::int64_t windowSeconds) {
    if (nonces.Seen(nonce, now, windowSeconds))
        return true;
    if (!keepNonces)
        return false;
    // Kept in the file for the next start; the check above already decided.
    const std::int64_t expired = now - windowSeconds;
    std::lock_guard lock(mutex);
    {
        Statement purge(kept.purgeNonces);
        purge.Bind(1, expired).Bind(2, static_cast<std::int64_t>(kNoncePurgeBatch));
        purge.Step();
    }
    Statement s(kept.seeNonce);
    s.Bind(1, nonce).Bind(2, now).Bind(3, expired);
    // By now the guard already holds the nonce, so after a throw here a retry with it inside the
    // window counts as a replay.
    if (s.Step() != SQLITE_DONE)
        throw std::runtime_error(std::string("order store: ") + sqlite3_errmsg(db));
    return false;
}

std::size_t OrderStore::NonceCount() const {
    // Counts what is in memory, not the table's rows, and needs no store lock because the guard
    // has its own.
    return nonces.Count();
}
