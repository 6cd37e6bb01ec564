#pragma once
// One real-money order from the moment a back end made it until it is credited or ended: which
// back end made it (and so where it is settled), the pack and the diamonds as they were sold,
// the order's numbers and how its settlement went so far. Plain data; Purchases moves it along.
#include <string>

#include "net/commodity.h"

// Where an order was made, and so where it is committed or queried.
enum class OrderBackend { GameServer, PayCenter };

enum class PayChannel { PayPal, Card };

enum class PurchaseState {
    Created,        // the back end made the order
    AwaitingPage,   // its checkout page is open
    AwaitingReturn, // the player pays in the system browser and comes back
    Settling,       // the order is asked for its result (again, after a pause, when a call failed)
    Crediting,      // paid: the diamonds and the order's credited mark are being written
    Credited,       // the diamonds are in the store
    Failed,         // the back end says the payment failed
    Cancelled,      // the back end says it was cancelled, or the player left before paying
    GivenUp,        // the back end never gave a final word in all the tries
};

// The state's name for the log ("settling").
const char* StateName(PurchaseState state);
// Credited, failed, cancelled or given up: nothing more happens to it.
bool IsEnded(PurchaseState state);

struct Purchase {
    OrderBackend backend = OrderBackend::GameServer;
    PayChannel channel = PayChannel::PayPal;
    PurchaseState state = PurchaseState::Created;
    int packId = 0;         // the shop's id of the pack
    int diamonds = 0;       // as sold: what is credited, whatever the shop lists today
    double amount = 0;      // the price paid
    int position = 0;       // the pack's row in the shop when it was sold (for the listeners)
    std::string order_id;   // the game server's order id, or the app's own on the payment centre
    std::string order_no;   // the payment centre's order number
    int tries = 0;          // answers that held no final word (not paid yet, order unknown)
    int failedCalls = 0;    // settlement calls that did not get through since the last answer
    std::string reason;     // the back end's reason for a failure or cancellation
    bool recovered = false; // left by an earlier run and settled in this one
    // Its checkout was opened where the game cannot follow it (a tab of the browser, the system
    // browser), which may outlive the run: a later start keeps looking at it for a while rather
    // than taking "no payment begun" for the player's answer.
    bool outside = false;

    // The order's name in the ledger: the number that settles it at its back end.
    std::string Key() const;
    static std::string Key(OrderBackend backend, const std::string& number);
    // The number the back end knows the order by.
    const std::string& Number() const { return backend == OrderBackend::PayCenter ? order_no : order_id; }
    // The pack as the charge listeners know it.
    NetWork::Commodity Pack() const;
    // A purchase of the pack (its id, price, diamonds and row).
    static Purchase Of(const NetWork::Commodity& pack, OrderBackend backend, PayChannel channel);
};
