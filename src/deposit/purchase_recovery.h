#pragma once
// Settles, once, the orders a previous run left in flight (the app died between the payment and
// its settlement): each is committed at the game server or queried at the payment centre as the
// checkout would have done. A paid one is credited (the shop's usual notice), an unpaid one is
// dropped; one whose call fails stays for the next start. One order at a time, since each back
// end takes one call per path at a time.
#include <string>
#include <vector>

#include "deposit/purchase_ledger.h"
#include "platform/behaviour.h"

class PurchaseRecovery : public platform::Behaviour {
public:
    void Start() override;

    // Orders still to settle in this run, and whether a call is out.
    std::size_t Left() const { return queue.size(); }
    bool Busy() const { return busy; }
    // True once it has started and has nothing left to do.
    bool Done() const { return started && !busy && queue.empty(); }

private:
    void Next();
    void Settled(const PurchaseLedger::Order& order, bool paid);

    std::vector<PurchaseLedger::Order> queue;
    bool busy = false;
    bool started = false;
};

// Builds the object "PurchaseRecovery" under root.
platform::GameObject* BuildPurchaseRecovery(platform::GameObject& root);
