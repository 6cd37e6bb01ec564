#pragma once
// Every real-money order of the run, below the screens: the one place that asks the back ends for
// an order's result, credits a paid one and ends an unpaid one. Screens hand an order in when a
// back end has made it, say when its checkout is over, and subscribe to onChanged; they never
// read a settlement answer or credit anything themselves.
//
// An order is settled where it was made (Purchase::backend). A paid order is credited exactly
// once: its diamonds go into the save record and its key into the ledger's credited list, and
// both reach the store in one transaction of the save writer, so a kill at any moment leaves
// both or neither; the game thread never waits for the disk, and the order counts as credited
// (and the player is told) once that write is on disk. A call that does not get through is tried
// again after a pause that doubles each time, for as long as it takes; the orders a run leaves
// unsettled are settled at the next start the same way.
//
// An order whose checkout runs where the game cannot see how it ends (AwaitReturn) is also looked
// at while the checkout is open: when the player comes back to the game and on a timer. A look
// settles the order only on a final word (paid, cancelled, failed); any other answer leaves it
// open without counting toward giving it up, since the player may take minutes to pay. Only one
// call is out per order at a time, and a paid order is credited once, whichever of a look, the
// checkout's end or a next start finds it paid first.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "purchase/purchase.h"
#include "purchase/purchase_ledger.h"
#include "purchase/settlement.h"

// One per game scene: a game built anew reads the ledger afresh from the store.
class DataManager;

class Purchases : public platform::Behaviour {
public:
    static inline Purchases* Instance = nullptr;

    // The pause before the first retry of a call that did not get through or an answer without a
    // final word; each further one waits twice as long, up to kLongestPause.
    static constexpr double kFirstPause = 2.0;
    static constexpr double kLongestPause = 300.0;
    // Answers without a final word (not paid yet, order unknown) before an order is given up.
    static constexpr int kGiveUpAfter = 12;
    // Answers saying no payment was begun before an order counts as cancelled (a player may be
    // a moment ahead of the back end).
    static constexpr int kNotBegunTries = 3;
    // An order whose checkout is open outside the game is looked at on a pace of its own: the
    // first look this long after its page went out or the player was last back, each look that
    // finds it still open waiting twice as long as the one before, up to kLongestLookPause.
    static constexpr double kFirstLookPause = 5.0;
    static constexpr double kLongestLookPause = 60.0;
    // An order an earlier run left with its checkout open outside the game may still be paid
    // there: a start looks at it on that pace (and when the player comes back) for this long,
    // then settles it as any other order left unsettled.
    static constexpr double kOutsideCheckoutLife = 30 * 60.0;

    // Raised on every change of a purchase's state (and when a retry is scheduled, or a look
    // found the order still open).
    platform::Event<const Purchase&> onChanged;
    // Raised when a back end refused a settlement for its time stamp: the clock the requests are
    // stamped with is off the servers' (whoever knows the servers' time should look again).
    platform::Event<> onClockOff;
    // The diamonds today's shop lists for a pack id, when the shop has it (set by the shop);
    // only for the log: what is credited is what was sold.
    std::function<std::optional<int>(int packId)> catalogue;

    // Takes in an order a back end has just made (its backend, numbers and pack filled in) and
    // notes it in the ledger; its key. An order already known keeps its state.
    std::string Begin(Purchase order);
    void AwaitPage(const std::string& key);
    // The order's checkout is open where the game cannot follow it (the system browser, a page
    // in a window of its own): until its checkout is over, it is looked at on a timer and when
    // the player comes back (Look).
    void AwaitReturn(const std::string& key);
    // Looks at an order awaiting the player's return, now (the player is back; waitName, when
    // given, holds the screen meanwhile): paid, it is credited; cancelled or failed, it ends. Any
    // other answer (not paid yet, not begun, not reached) leaves it waiting and counts nothing
    // toward ending or giving it up: the player may still be paying. The timer starts again from
    // kFirstLookPause.
    void Look(const std::string& key, const std::string& waitName = {});
    // Asks the back end that made the order for its result, now or as soon as the call out on
    // that back end has come back.
    void Settle(const std::string& key, const SettlementCall& call = {});
    // Ends an order the launch said cannot go on.
    void Fail(const std::string& key, const std::string& reason);

    const Purchase* Find(const std::string& key) const;
    std::vector<Purchase> All() const;
    // Nothing out, nothing waiting for the disk and nothing due within `seconds` (a look on the
    // timer included).
    bool Idle(double seconds = 0) const;
    const PurchaseLedger& Ledger() const { return ledger; }

    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    struct Entry {
        Purchase purchase;
        SettlementCall call;
        bool wanted = false;      // a settlement call is to be made
        bool out = false;         // one is out (a settlement or a look)
        bool look = false;        // the call out is a look: the checkout is not over
        bool lookWanted = false;  // a look is to be made as soon as the back end is free
        std::string lookWait;     // the waiting overlay of that look
        double lookDue = 0;       // the timer's next look at an order awaiting the player
        int looks = 0;            // looks since its page went out or the player was last back
        double looksUntil = 0;    // left by an earlier run: looked at until then, then settled
        double due = 0;           // not before this (real seconds since start)
        std::uint64_t ticket = 0; // the save that carries the credit
        double saveAgainAt = 0;   // when to hand the credit over again if that save failed
        int saveTries = 0;
    };
    Entry* FindEntry(const std::string& key);
    void Send(Entry& entry);
    void SendLook(Entry& entry);
    void Dispatch(Entry& entry, const SettlementCall& call);
    void Answered(const std::string& key, const SettlementAnswer& answer);
    void Looked(Entry& entry, const SettlementAnswer& answer);
    void Retry(Entry& entry, int count);
    void Credit(Entry& entry);
    void CheckDurable(Entry& entry);
    void End(Entry& entry, PurchaseState state, const std::string& reason);
    void Changed(const Entry& entry);
    // Hands the save and the ledger to the writer; the ticket.
    std::uint64_t Persist();
    double Now() const;

    platform::Ref<DataManager> record; // the save record the credits go into
    PurchaseLedger ledger;
    std::deque<Entry> entries;      // a deque: taking in an order never moves the others
    bool outOn[2] = {false, false}; // a call out on the game server, on the payment centre
};

// Builds the object "Purchases" under root.
platform::GameObject* BuildPurchases(platform::GameObject& root);
