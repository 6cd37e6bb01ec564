/*
 * Keeps the settled keys and the open orders as one JSON text in the preference store. Each
 * operation loads that text afresh, and those that change something write the whole record back,
 * so separate ledger objects on one store share their state through it. An order enters by
 * BeginOrder and leaves by DropOrder, by MarkSettled or when CountTry gives it up. CreditPaidOrder
 * joins the ledger to the game: it settles the key first and then tells the listeners and saves.
 */
#include "deposit/purchase_ledger.h"

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "net/function_define.h"
#include "net/json_record.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "state/data_manager.h"

namespace {

using Json = nlohmann::ordered_json;

// These words go into the stored record and also start every key. Changing one would make stored
// orders unreadable and stop settled keys from matching.
const char* BackendName(PurchaseLedger::Backend b) {
    return b == PurchaseLedger::Backend::PayCenter ? "payc" : "bs";
}

// The field names must stay the same as those OrderFromJson reads; a renamed field would come back
// as its default.
Json OrderToJson(const PurchaseLedger::Order& o) {
    Json j;
    j["backend"] = BackendName(o.backend);
    j["order_id"] = o.order_id;
    j["order_no"] = o.order_no;
    j["pack"] = o.pack;
    j["commodity"] = NetWork::JsonRecord::WriteValue(o.commodity);
    j["tries"] = o.tries;
    return j;
}

std::optional<PurchaseLedger::Order> OrderFromJson(const Json& j) try {
    if (!j.is_object())
        return std::nullopt;
    PurchaseLedger::Order o;
    // A missing field takes the default given, while one of the wrong type throws and ends in the
    // handler below. A missing or unknown backend drops the entry, since no key could be built for
    // it.
    const std::string backend = j.value("backend", "");
    if (backend == "payc")
        o.backend = PurchaseLedger::Backend::PayCenter;
    else if (backend == "bs")
        o.backend = PurchaseLedger::Backend::GameServer;
    else
        return std::nullopt;
    o.order_id = j.value("order_id", "");
    o.order_no = j.value("order_no", "");
    o.pack = j.value("pack", 0);
    o.tries = j.value("tries", 0);
    if (j.contains("commodity"))
        NetWork::JsonRecord::ReadValue(j["commodity"], o.commodity);
    if (o.Key().size() <= 5) // no number to settle it with
        return std::nullopt;
    return o;
} catch (const std::exception&) {
    // A field of the wrong kind: this entry only is skipped.
    return std::nullopt;
}

} // namespace

std::string PurchaseLedger::Key(Backend backend, const std::string& number) {
    return std::string(BackendName(backend)) + ":" + number;
}

// Each back end settles by its own number, so a payment centre order with order_no 77 is
// "payc:77", whatever its order_id says.
std::string PurchaseLedger::Order::Key() const {
    return PurchaseLedger::Key(backend, backend == Backend::PayCenter ? order_no : order_id);
}

PurchaseLedger::PurchaseLedger(platform::Prefs* prefs) : prefs(prefs) {}

// Looked up on every use, so a ledger made without a store follows the one the services hold at
// that moment. The result can be null, and both callers check for it.
platform::Prefs* PurchaseLedger::store() const {
    return prefs ? prefs : platform::GetServices().prefs;
}

PurchaseLedger::State PurchaseLedger::Load() const {
    State s;
    platform::Prefs* p = store();
    if (!p)
        return s;
    const std::optional<std::string> text = p->GetString(kPrefsKey);
    if (!text)
        return s;
    try {
        const Json j = Json::parse(*text);
        // Elements that are not strings are passed over one by one, so a single odd entry does not
        // cost the rest of the list.
        if (j.contains("settled") && j["settled"].is_array())
            for (const Json& id : j["settled"])
                if (id.is_string())
                    s.settled.push_back(id.get<std::string>());
        if (j.contains("inFlight") && j["inFlight"].is_array())
            for (const Json& o : j["inFlight"])
                if (std::optional<Order> order = OrderFromJson(o))
                    s.inFlight.push_back(std::move(*order));
    } catch (const std::exception& e) {
        // Counts as empty; the error says what happened to the purchases it held.
        DebugLog::LogError(std::string("PurchaseLedger: the stored ledger cannot be read: ") + e.what());
    }
    return s;
}

void PurchaseLedger::Store(const State& s) const {
    platform::Prefs* p = store();
    if (!p) {
        DebugLog::LogError("PurchaseLedger: no preference store; the purchase is not recorded");
        return;
    }
    Json j;
    j["settled"] = s.settled;
    Json orders = Json::array();
    for (const Order& o : s.inFlight)
        orders.push_back(OrderToJson(o));
    j["inFlight"] = std::move(orders);
    p->SetString(kPrefsKey, j.dump());
}

void PurchaseLedger::BeginOrder(const Order& order) {
    State s = Load();
    const std::string key = order.Key();
    // Removing the old entry first keeps one entry per key, which CountTry and Find rely on when
    // they stop at the first match. The count of tries is then the one in the order passed in.
    std::erase_if(s.inFlight, [&](const Order& o) { return o.Key() == key; });
    s.inFlight.push_back(order);
    Store(s);
}

void PurchaseLedger::DropOrder(const std::string& key) {
    State s = Load();
    const std::size_t before = s.inFlight.size();
    std::erase_if(s.inFlight, [&](const Order& o) { return o.Key() == key; });
    // An unknown key changes nothing, so the write is skipped.
    if (s.inFlight.size() != before)
        Store(s);
}

bool PurchaseLedger::MarkSettled(const std::string& key) {
    State s = Load();
    if (std::find(s.settled.begin(), s.settled.end(), key) != s.settled.end())
        return false;
    // Leaving the open list and joining the settled one go out in the same write, so the stored
    // record never has the order in both or in neither.
    std::erase_if(s.inFlight, [&](const Order& o) { return o.Key() == key; });
    s.settled.push_back(key);
    // New keys are added at the back, so the front holds the oldest: with 257 keys and a limit of
    // 256, one is erased from the front.
    if (s.settled.size() > kSettledKept)
        s.settled.erase(s.settled.begin(),
                        s.settled.begin() + static_cast<std::ptrdiff_t>(s.settled.size() - kSettledKept));
    Store(s);
    return true;
}

bool PurchaseLedger::IsSettled(const std::string& key) const {
    const State s = Load();
    return std::find(s.settled.begin(), s.settled.end(), key) != s.settled.end();
}

bool PurchaseLedger::CountTry(const std::string& key) {
    State s = Load();
    for (auto it = s.inFlight.begin(); it != s.inFlight.end(); ++it) {
        if (it->Key() != key)
            continue;
        // Tested before counting: tries of 0 to 4 allow a call and become 1 to 5, and the sixth
        // request finds 5 and drops the order.
        if (it->tries >= kMaxTries) {
            DebugLog::LogError("PurchaseLedger: order " + key + " could not be settled in " +
                               std::to_string(kMaxTries) + " starts; given up");
            // The erase invalidates the iterator, so the loop must be left right after it.
            s.inFlight.erase(it);
            Store(s);
            return false;
        }
        ++it->tries;
        Store(s);
        return true;
    }
    // An order that is not in flight also gives false, without a log line or a write.
    return false;
}

std::vector<PurchaseLedger::Order> PurchaseLedger::InFlight() const {
    return Load().inFlight;
}

std::optional<PurchaseLedger::Order> PurchaseLedger::Find(const std::string& key) const {
    // The loop's reference to the member keeps the whole loaded State alive until the loop ends,
    // and the order is returned as a copy.
    for (Order& o : Load().inFlight)
        if (o.Key() == key)
            return o;
    return std::nullopt;
}

bool CreditPaidOrder(const std::string& key, const NetWork::Commodity& commodity) {
    PurchaseLedger ledger;
    // The key is recorded before anything is credited, so a second success arriving while the
    // listeners run already finds it settled.
    if (!ledger.MarkSettled(key)) {
        DebugLog::LogWarning(DebugLog::DepositWarning + "order " + key +
                             " was credited before; this success credits nothing" + DebugLog::End);
        return false;
    }
    // The listeners run before the save, so that what they add is part of the data written.
    if (FunctionDefine* functions = FunctionDefine::Instance)
        functions->OnChargeSucc(commodity);
    // Paid diamonds are written at once, not at the next pause, quit or autosave.
    if (DataManager* data = DataManager::Existing())
        data->SaveDatabase();
    return true;
}
