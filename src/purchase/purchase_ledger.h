#pragma once
// The orders that must neither be lost nor credited twice, as one text under a key of its own in
// the preference store (the save record keeps its form):
//   - the orders not yet settled, so one the app died in is settled at the next start;
//   - the orders already credited, so a second "paid" for the same order credits nothing.
// The ledger lives in memory; its text is written with every save, in the save's own store
// transaction, so the diamonds of a credit and its credited mark are on disk together or not at
// all.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "purchase/purchase.h"

namespace platform {
class Prefs;
}

class PurchaseLedger {
public:
    static constexpr const char* kPrefsKey = "KitchenTower.PurchaseLedger";
    // How many credited orders are remembered (the oldest go first).
    static constexpr std::size_t kCreditedKept = 256;

    // The ledger in the store; empty when there is none or it does not read (logged).
    static PurchaseLedger Load(const platform::Prefs& prefs);
    // Reads a ledger text. An entry that does not read is skipped and logged; a whole text that
    // does not read gives an empty ledger.
    static PurchaseLedger FromText(const std::string& text);
    std::string ToText() const;

    // Notes an order not settled yet (replacing an entry of the same key).
    void Put(const Purchase& order);
    // Forgets an order that ended unpaid.
    void Remove(const std::string& key);
    // True the first time: the order leaves the open ones and is remembered as credited.
    bool MarkCredited(const std::string& key);
    bool IsCredited(const std::string& key) const;

    const std::vector<Purchase>& Open() const { return open; }
    std::optional<Purchase> Find(const std::string& key) const;
    const std::vector<std::string>& Credited() const { return credited; }

private:
    std::vector<Purchase> open;
    std::vector<std::string> credited;
};
