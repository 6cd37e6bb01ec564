/*
 * Keeps open orders and credited keys in two lists and turns them into one JSON text and back.
 * Load fetches the text and FromText rebuilds the lists, passing each order entry through
 * OrderFromJson and Put; ToText writes only the current form, so an older layout is gone after the
 * next save. Orders are matched by Purchase::Key(), and MarkCredited moves a key from the open
 * list to the credited one. Nothing here writes to the store: a change lasts only once the owner
 * saves ToText().
 */
#include "purchase/purchase_ledger.h"

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "net/commodity.h"
#include "net/json_record.h"
#include "platform/prefs.h"

namespace {

using Json = nlohmann::ordered_json;

// State, reason, failedCalls and recovered are not written. A loaded order therefore starts as
// Created, and Purchases::Start picks its real state from outside.
Json OrderToJson(const Purchase& o) {
    Json j;
    j["backend"] = o.backend == OrderBackend::PayCenter ? "payc" : "bs";
    j["channel"] = o.channel == PayChannel::Card ? "card" : "paypal";
    j["order_id"] = o.order_id;
    j["order_no"] = o.order_no;
    j["pack_id"] = o.packId;
    j["diamonds"] = o.diamonds;
    j["amount"] = o.amount;
    j["position"] = o.position;
    j["tries"] = o.tries;
    if (o.outside)
        j["outside"] = true;
    return j;
}

// The try covers the whole function: a field of the wrong type makes value() throw, and the entry
// is dropped alone instead of ending the load.
std::optional<Purchase> OrderFromJson(const Json& j) try {
    if (!j.is_object())
        return std::nullopt;
    Purchase o;
    const std::string backend = j.value("backend", "");
    if (backend == "payc")
        o.backend = OrderBackend::PayCenter;
    else if (backend == "bs")
        o.backend = OrderBackend::GameServer;
    else
        return std::nullopt;
    // Anything but "card" reads as PayPal, while an unknown back end above rejects the entry,
    // because the back end decides where the order is settled.
    o.channel = j.value("channel", "paypal") == "card" ? PayChannel::Card : PayChannel::PayPal;
    o.order_id = j.value("order_id", "");
    o.order_no = j.value("order_no", "");
    o.tries = j.value("tries", 0);
    o.outside = j.value("outside", false);
    if (j.contains("commodity")) {
        // An entry of an older game: the pack as the screens knew it.
        NetWork::Commodity pack;
        NetWork::JsonRecord::ReadValue(j["commodity"], pack);
        o.packId = pack.id;
        o.amount = pack.amount;
        o.diamonds = static_cast<int>(pack.RewardDiamond());
        // In this older form "pack" is the shop row, not the pack's id; without it the commodity's
        // own row is used.
        o.position = j.value("pack", pack.posision);
        // Older games noted every checkout under the PayPal setting's back end, so a card order
        // made at the payment centre could be filed under the game server. Only the payment
        // centre gives an order number: that is where the order is.
        if (o.backend == OrderBackend::GameServer && !o.order_no.empty()) {
            DebugLog::LogWarning("PurchaseLedger: order " + o.order_no +
                                 " was filed under the game server; it is the payment centre's");
            // This also changes the key, for example from "bs:A1" to "payc:P9", since Number() now
            // returns order_no.
            o.backend = OrderBackend::PayCenter;
        }
    } else {
        o.packId = j.value("pack_id", 0);
        o.diamonds = j.value("diamonds", 0);
        o.amount = j.value("amount", 0.0);
        o.position = j.value("position", 0);
    }
    if (o.Number().empty())
        return std::nullopt; // nothing to settle it with
    return o;
} catch (const std::exception&) {
    return std::nullopt;
}

} // namespace

PurchaseLedger PurchaseLedger::Load(const platform::Prefs& prefs) {
    const std::optional<std::string> text = prefs.GetString(kPrefsKey);
    return text ? FromText(*text) : PurchaseLedger();
}

PurchaseLedger PurchaseLedger::FromText(const std::string& text) {
    PurchaseLedger ledger;
    try {
        // Text that parses but is not an object gives an empty ledger with no log, as contains()
        // is then false.
        const Json j = Json::parse(text);
        // "settled" and "inFlight" are an older game's names.
        for (const char* name : {"credited", "settled"})
            if (j.contains(name) && j[name].is_array())
                for (const Json& key : j[name])
                    if (key.is_string())
                        ledger.credited.push_back(key.get<std::string>());
        // "inFlight" is read last, so its entry replaces one of the same key from "orders".
        for (const char* name : {"orders", "inFlight"}) {
            if (!j.contains(name) || !j[name].is_array())
                continue;
            for (const Json& entry : j[name]) {
                if (std::optional<Purchase> order = OrderFromJson(entry))
                    ledger.Put(*order);
                else
                    DebugLog::LogError("PurchaseLedger: an order entry does not read and is skipped: " +
                                       entry.dump().substr(0, 200));
            }
        }
    } catch (const std::exception& e) {
        DebugLog::LogError(std::string("PurchaseLedger: the stored ledger cannot be read: ") + e.what());
    }
    return ledger;
}

std::string PurchaseLedger::ToText() const {
    Json j;
    // Written oldest first; MarkCredited relies on that order when it trims.
    j["credited"] = credited;
    Json orders = Json::array();
    for (const Purchase& o : open)
        orders.push_back(OrderToJson(o));
    j["orders"] = std::move(orders);
    return j.dump();
}

void PurchaseLedger::Put(const Purchase& order) {
    const std::string key = order.Key();
    for (Purchase& o : open)
        if (o.Key() == key) {
            // Replaced in place, so an updated order keeps its position in the list.
            o = order;
            return;
        }
    open.push_back(order);
}

void PurchaseLedger::Remove(const std::string& key) {
    // An unknown key changes nothing.
    std::erase_if(open, [&](const Purchase& o) { return o.Key() == key; });
}

bool PurchaseLedger::MarkCredited(const std::string& key) {
    // False tells Purchases::Credit to add no diamonds, so this check must come before any change.
    if (IsCredited(key))
        return false;
    Remove(key);
    credited.push_back(key);
    // With 257 keys the single oldest is dropped; a longer loaded list is also cut to 256 here. A
    // dropped key no longer counts as credited.
    if (credited.size() > kCreditedKept)
        credited.erase(credited.begin(),
                       credited.begin() + static_cast<std::ptrdiff_t>(credited.size() - kCreditedKept));
    return true;
}

bool PurchaseLedger::IsCredited(const std::string& key) const {
    return std::find(credited.begin(), credited.end(), key) != credited.end();
}

// Hands out a copy: changes to it reach the ledger only through Put.
std::optional<Purchase> PurchaseLedger::Find(const std::string& key) const {
    for (const Purchase& o : open)
        if (o.Key() == key)
            return o;
    return std::nullopt;
}
