#pragma once
// The sandbox's orders and seen nonces, in SQLite (a file, or memory when the path is
// ":memory:"), so a restarted sandbox can keep its orders. The replay check itself is made in
// memory (NonceGuard); with a file, each new nonce is also written to it, and read back at the
// next start. Safe to use from several threads.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "nonce_guard.h"

struct sqlite3;
struct sqlite3_stmt;

// Expired nonces removed by one replay check at most.
constexpr std::size_t kNoncePurgeBatch = 256;

// Order states, as the payment centre's query reports them.
enum class OrderState : int {
    Creat = 0,
    Paying = 1,
    PayFailed = 2,
    PaySuccess = 3,
    PayBacking = 4,
    PayBacked = 5,
    PayCancel = 9,
};

struct Order {
    std::string key;        // game-server order_id or payment-centre order_no; names the checkout page
    std::string server;     // "game" or "paycenter"
    std::string appOrderId; // the client's own order id (payment centre), empty otherwise
    std::int64_t chargeId = 0;
    std::string channel; // "paypal", "credit_card", ...
    std::string method;
    double amount = 0.0;
    std::string currency = "USD";
    std::int64_t userId = 0;
    OrderState state = OrderState::Paying;
    bool leaveUnpaid = false; // Pay on the checkout page leaves it unpaid
    std::string cardLast4;    // the only card data kept
    bool helperRan = false;   // the card verification page was passed (only the injected script can)
    std::string verifyCode;   // one-time code of the card verification page; empty: no such page
    bool paidOnQuery = false; // settled as paid by its first query or commit (paid outside the game)
    std::int64_t createdAt = 0;
    std::int64_t payAt = 0;
    std::string endUrl; // what the commit reported
    std::string urlParams;
    int payStatus = -1; // last "pay_status" a query carried
};

class OrderStore {
public:
    // Raises std::runtime_error when the database cannot be opened or set up.
    explicit OrderStore(const std::string& path);
    ~OrderStore();
    OrderStore(const OrderStore&) = delete;
    OrderStore& operator=(const OrderStore&) = delete;

    // False when the key is taken.
    bool Insert(const Order& order);
    std::optional<Order> Find(const std::string& key) const;
    // Every order, oldest first (for tests that look at what a run left behind).
    std::vector<Order> All() const;
    std::optional<Order> FindByAppOrderId(const std::string& server, const std::string& appOrderId) const;
    // Moves an open order (Creat or Paying) to state; settled orders stay as they are. Returns the
    // order as it is afterwards, or nothing when there is no such order.
    std::optional<Order> Settle(const std::string& key, OrderState state, std::int64_t now, bool helperRan);
    // Settles an open order that was paid outside the game (paidOnQuery) as paid; returns the
    // order as it is afterwards.
    std::optional<Order> SettlePaidOnQuery(const std::string& key, std::int64_t now);
    // Sets the state whatever it was (the admin control).
    bool ForceState(const std::string& key, OrderState state, std::int64_t now);
    void RecordCommit(const std::string& key, const std::string& endUrl, const std::string& urlParams);
    void RecordPayStatus(const std::string& key, int payStatus);

    // Replay guard: true when nonce was seen in the last windowSeconds; otherwise remembers it at
    // now and returns false. Older entries are forgotten.
    bool SeenNonce(const std::string& nonce, std::int64_t now, std::int64_t windowSeconds);
    // Nonces remembered right now, expired ones not yet cleaned up included.
    std::size_t NonceCount() const;

private:
    void Exec(const char* sql);
    void AddColumnIfMissing(const char* column, const char* declaration);
    void PrepareKept();
    void FinalizeKept();
    // Held for one statement's run and no longer: binding, stepping, reading its row.
    mutable std::mutex mutex;
    sqlite3* db = nullptr;
    NonceGuard nonces{kNoncePurgeBatch};
    bool keepNonces = false; // a file: nonces are written to it too
    struct Kept {
        sqlite3_stmt* insert = nullptr;
        sqlite3_stmt* find = nullptr;
        sqlite3_stmt* findByApp = nullptr;
        sqlite3_stmt* settle = nullptr;
        sqlite3_stmt* settlePaidOnQuery = nullptr;
        sqlite3_stmt* force = nullptr;
        sqlite3_stmt* recordCommit = nullptr;
        sqlite3_stmt* recordPayStatus = nullptr;
        sqlite3_stmt* purgeNonces = nullptr;
        sqlite3_stmt* seeNonce = nullptr;
    } kept;
};
