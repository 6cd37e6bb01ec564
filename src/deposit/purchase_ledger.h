#pragma once
// The purchases that must neither be lost nor credited twice. A small record in the preference
// store, under a key of its own (the save record keeps its form):
//   - the orders already credited, so a second success for the same order (a retry, a late
//     answer, a second end detection) credits nothing more;
//   - the orders whose checkout is in flight, so one the app died in is settled at the next start.
// Every change is written at once; the store makes each write atomic.
#include <optional>
#include <string>
#include <vector>

#include "net/commodity.h"

namespace platform {
class Prefs;
}

class PurchaseLedger {
public:
    static constexpr const char* kPrefsKey = "KitchenTower.PurchaseLedger";
    // How many credited orders are remembered (the oldest go first).
    static constexpr std::size_t kSettledKept = 256;
    // Starts at which an order whose settlement call kept failing is given up.
    static constexpr int kMaxTries = 5;

    enum class Backend { GameServer, PayCenter };

    struct Order {
        Backend backend = Backend::GameServer;
        std::string order_id; // the game server's order id (or the app's own on the payment centre)
        std::string order_no; // the payment centre's order number
        int pack = 0;         // the pack's index in the shop's table (its `posision`)
        NetWork::Commodity commodity;
        int tries = 0; // settlement calls made at start-up

        // The order's name in the ledger: the number that settles it at its back end.
        std::string Key() const;
    };

    // The ledger of the store given (the run's store when null).
    explicit PurchaseLedger(platform::Prefs* prefs = nullptr);

    // Notes a checkout about to run (replacing an entry of the same key).
    void BeginOrder(const Order& order);
    // Forgets an order that ended unpaid.
    void DropOrder(const std::string& key);
    // True the first time an order is credited (it is then recorded as settled and leaves the
    // in-flight list); false when it was credited before, and then nothing may be credited.
    bool MarkSettled(const std::string& key);
    bool IsSettled(const std::string& key) const;
    // Counts one settlement call at start-up; false (and the order is dropped, with an error
    // logged) once it has had kMaxTries.
    bool CountTry(const std::string& key);

    std::vector<Order> InFlight() const;
    std::optional<Order> Find(const std::string& key) const;

    static std::string Key(Backend backend, const std::string& number);

private:
    struct State {
        std::vector<std::string> settled;
        std::vector<Order> inFlight;
    };
    State Load() const;
    void Store(const State& state) const;
    platform::Prefs* store() const;
    platform::Prefs* prefs;
};

// Credits a paid order exactly once: the ledger records it, the charge-success listeners are told
// (the shop credits the diamonds) and the save is written at once, so paid diamonds survive a
// crash. False, with a log line, when the order was credited before.
bool CreditPaidOrder(const std::string& key, const NetWork::Commodity& commodity);
