#include "purchase/purchases.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "foundation/debug_log.h"
#include "net/function_define.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/services.h"
#include "state/data_manager.h"

namespace {

using Kind = SettlementAnswer::Kind;

void Log(const std::string& text) {
    DebugLog::Log(DebugLog::Deposit + "Purchases: " + text + DebugLog::End);
}

void Warn(const std::string& text) {
    DebugLog::LogWarning(DebugLog::DepositWarning + "Purchases: " + text + DebugLog::End);
}

int Side(OrderBackend backend) {
    return backend == OrderBackend::PayCenter ? 1 : 0;
}

const char* BackendName(OrderBackend backend) {
    return backend == OrderBackend::PayCenter ? "payment centre" : "game server";
}

// The count-th pause of a series that starts at first and doubles each time, up to longest.
double Doubling(double first, double longest, int count) {
    return std::min(longest, first * std::pow(2.0, std::max(0, count - 1)));
}

} // namespace

void Purchases::Awake() {
    Instance = this;
    if (platform::Prefs* prefs = platform::GetServices().prefs)
        ledger = PurchaseLedger::Load(*prefs);
    else
        DebugLog::LogError("Purchases: no preference store; purchases are not kept across runs");
    // The record is built before everything else in the scene; found here, not made.
    if (DataManager* data = DataManager::Instance()) {
        record = data;
        data->SetCompanion(PurchaseLedger::kPrefsKey, [this] { return ledger.ToText(); });
    } else {
        DebugLog::LogError("Purchases: no save record; paid diamonds cannot be credited");
    }
}

void Purchases::OnDestroy() {
    if (DataManager* data = record.get())
        data->SetCompanion(PurchaseLedger::kPrefsKey, {});
    if (Instance == this)
        Instance = nullptr;
}

void Purchases::Start() {
    // What the last run left unsettled is asked for now, each at the back end that made it.
    for (const Purchase& left : ledger.Open()) {
        Entry entry;
        entry.purchase = left;
        entry.purchase.recovered = true;
        if (left.outside) {
            // Its checkout may still be open (a tab outlives the game's page): looked at, now and
            // on the timer, without counting "not begun" against it.
            entry.purchase.state = PurchaseState::AwaitingReturn;
            entry.lookDue = Now();
            entry.looksUntil = Now() + kOutsideCheckoutLife;
            Log("order " + left.Key() +
                " was left by an earlier run with its checkout open outside the game; "
                "looking at it");
        } else {
            entry.purchase.state = PurchaseState::Settling;
            entry.wanted = true;
            Log("order " + left.Key() + " was left unsettled by an earlier run; asking for it now");
        }
        entries.push_back(entry);
    }
}

double Purchases::Now() const {
    return engine().clock().RealtimeSinceStartup();
}

Purchases::Entry* Purchases::FindEntry(const std::string& key) {
    for (Entry& e : entries)
        if (e.purchase.Key() == key)
            return &e;
    return nullptr;
}

const Purchase* Purchases::Find(const std::string& key) const {
    for (const Entry& e : entries)
        if (e.purchase.Key() == key)
            return &e.purchase;
    return nullptr;
}

std::vector<Purchase> Purchases::All() const {
    std::vector<Purchase> all;
    for (const Entry& e : entries)
        all.push_back(e.purchase);
    return all;
}

bool Purchases::Idle(double seconds) const {
    const double now = Now();
    for (const Entry& e : entries) {
        if (e.out || e.lookWanted || e.purchase.state == PurchaseState::Crediting)
            return false;
        if (e.wanted && e.due <= now + seconds)
            return false;
        if (e.purchase.state == PurchaseState::AwaitingReturn && e.lookDue <= now + seconds)
            return false;
    }
    return true;
}

std::uint64_t Purchases::Persist() {
    DataManager* data = record.get();
    return data ? data->SaveSoon() : 0;
}

std::string Purchases::Begin(Purchase order) {
    const std::string key = order.Key();
    if (order.Number().empty()) {
        DebugLog::LogError("Purchases: an order without a number cannot be settled; not taken in");
        return key;
    }
    if (ledger.IsCredited(key)) {
        Warn("order " + key + " was credited before; it is not taken in again");
        return key;
    }
    if (Entry* known = FindEntry(key))
        return key;
    Entry entry;
    entry.purchase = std::move(order);
    entry.purchase.state = PurchaseState::Created;
    ledger.Put(entry.purchase);
    entries.push_back(entry);
    Log("order " + key + " made (" + std::to_string(entry.purchase.diamonds) + " diamonds, pack " +
        std::to_string(entry.purchase.packId) + ")");
    // On disk before the player can pay for it, so a run that dies settles it at the next start.
    Persist();
    Changed(entries.back());
    return key;
}

void Purchases::AwaitPage(const std::string& key) {
    Entry* e = FindEntry(key);
    if (!e || e->purchase.state != PurchaseState::Created)
        return;
    e->purchase.state = PurchaseState::AwaitingPage;
    Changed(*e);
}

void Purchases::AwaitReturn(const std::string& key) {
    Entry* e = FindEntry(key);
    if (!e ||
        (e->purchase.state != PurchaseState::Created && e->purchase.state != PurchaseState::AwaitingPage))
        return;
    e->purchase.state = PurchaseState::AwaitingReturn;
    e->purchase.outside = true;
    e->looks = 0;
    e->lookDue = Now() + kFirstLookPause;
    ledger.Put(e->purchase); // a later start must know its checkout may outlive this run
    Persist();
    Changed(*e);
}

void Purchases::Look(const std::string& key, const std::string& waitName) {
    Entry* e = FindEntry(key);
    // An order whose checkout is over is being settled (or is settled): that answer tells.
    if (!e || e->purchase.state != PurchaseState::AwaitingReturn)
        return;
    e->looks = 0;
    if (e->out)
        return; // a look is out already: its answer is as fresh
    e->lookWanted = true;
    e->lookWait = waitName;
    if (!outOn[Side(e->purchase.backend)])
        SendLook(*e);
}

void Purchases::Settle(const std::string& key, const SettlementCall& call) {
    Entry* e = FindEntry(key);
    if (!e) {
        Warn("no order " + key + " to settle");
        return;
    }
    if (IsEnded(e->purchase.state) || e->purchase.state == PurchaseState::Crediting || e->wanted ||
        (e->out && !e->look))
        return; // already settled or being settled: one settlement per order at a time
    // A look that is out goes on: a final word in its answer settles the order, and this call is
    // sent after it otherwise.
    e->call = call;
    e->wanted = true;
    e->due = 0;
    e->purchase.state = PurchaseState::Settling;
    Changed(*e);
    if (!outOn[Side(e->purchase.backend)])
        Send(*e);
}

void Purchases::Fail(const std::string& key, const std::string& reason) {
    if (Entry* e = FindEntry(key);
        e && !IsEnded(e->purchase.state) && !e->out && e->purchase.state != PurchaseState::Crediting)
        End(*e, PurchaseState::Failed, reason);
}

void Purchases::Update(float) {
    const double now = Now();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        if (e.purchase.state == PurchaseState::Crediting) {
            CheckDurable(e);
            continue;
        }
        if (e.out || outOn[Side(e.purchase.backend)])
            continue;
        if (e.purchase.state == PurchaseState::AwaitingReturn && e.looksUntil > 0 && now >= e.looksUntil) {
            Log("order " + e.purchase.Key() +
                ": its checkout outside the game cannot be open any more; "
                "settling it");
            e.looksUntil = 0;
            e.purchase.state = PurchaseState::Settling;
            e.wanted = true;
            e.due = now;
        }
        if (e.wanted && e.due <= now)
            Send(e);
        else if (e.purchase.state == PurchaseState::AwaitingReturn && (e.lookWanted || e.lookDue <= now))
            SendLook(e);
    }
}

void Purchases::OnApplicationPause(bool paused) {
    // The player is back: an order an earlier run left open outside the game has no screen to say
    // so, and may have been paid meanwhile.
    if (paused)
        return;
    for (Entry& e : entries)
        if (e.purchase.state == PurchaseState::AwaitingReturn && e.looksUntil > 0)
            Look(e.purchase.Key());
}

void Purchases::Send(Entry& entry) {
    entry.wanted = false;
    entry.look = false;
    Log("asking the " + std::string(BackendName(entry.purchase.backend)) + " for order " +
        entry.purchase.Key() +
        (entry.call.payStatus ? " pay_status=" + std::to_string(*entry.call.payStatus) : ""));
    Dispatch(entry, entry.call);
}

void Purchases::SendLook(Entry& entry) {
    entry.lookWanted = false;
    entry.look = true;
    ++entry.looks;
    Log("looking at order " + entry.purchase.Key() + " at the " + BackendName(entry.purchase.backend) +
        " while its checkout is open outside the game");
    SettlementCall call;
    call.waitName = std::exchange(entry.lookWait, {});
    Dispatch(entry, call);
}

void Purchases::Dispatch(Entry& entry, const SettlementCall& call) {
    entry.out = true;
    outOn[Side(entry.purchase.backend)] = true;
    const std::string key = entry.purchase.Key();
    platform::Ref<Purchases> self(this);
    SendSettlement(entry.purchase, call, [self, key](const SettlementAnswer& answer) {
        if (Purchases* me = self.get())
            me->Answered(key, answer);
    });
}

void Purchases::Answered(const std::string& key, const SettlementAnswer& answer) {
    Entry* e = FindEntry(key);
    if (!e)
        return;
    outOn[Side(e->purchase.backend)] = false;
    e->out = false;
    Log("order " + key + ": " + KindName(answer.kind) +
        (answer.reason.empty() ? "" : " (" + answer.reason + ")"));
    if (std::exchange(e->look, false)) {
        Looked(*e, answer);
        Update(0);
        return;
    }
    Purchase& p = e->purchase;
    // A checkout left before its end that the back end still calls open was not paid in it: the
    // game server cannot tell that from "under way", the player can.
    Kind kind = answer.kind;
    if (kind == Kind::NotYetPaid && e->call.payStatus == 0)
        kind = Kind::NotBegun;
    switch (kind) {
    case Kind::Paid:
        Credit(*e);
        break;
    case Kind::Cancelled:
        End(*e, PurchaseState::Cancelled, answer.reason);
        break;
    case Kind::Failed:
        End(*e, PurchaseState::Failed, answer.reason);
        break;
    case Kind::NotBegun:
        ++p.tries;
        // Left before paying, or never paid at all: once the back end has said so a few times.
        if (p.tries >= kNotBegunTries)
            End(*e, PurchaseState::Cancelled, answer.reason.empty() ? "no payment was made" : answer.reason);
        else
            Retry(*e, p.tries);
        break;
    case Kind::NotYetPaid:
    case Kind::UnknownOrder:
        ++p.tries;
        p.reason = answer.reason;
        if (p.tries >= kGiveUpAfter)
            End(*e, PurchaseState::GivenUp, answer.reason);
        else
            Retry(*e, p.tries);
        break;
    case Kind::ClockOff:
        DebugLog::LogWarning(DebugLog::DepositWarning + "Purchases: order " + key +
                             " was refused for its time stamp: the device clock is off (" + answer.reason +
                             "); asked again with the server's time when known" + DebugLog::End);
        ++p.failedCalls;
        p.reason = "the device clock is off";
        Retry(*e, p.failedCalls);
        onClockOff.Raise();
        break;
    case Kind::CallFailed:
        // Never dropped for a call that did not get through: the order may well be paid.
        ++p.failedCalls;
        p.reason = answer.reason;
        Retry(*e, p.failedCalls);
        break;
    }
    // The next order waiting on this back end goes now.
    Update(0);
}

void Purchases::Looked(Entry& entry, const SettlementAnswer& answer) {
    switch (answer.kind) {
    case Kind::Paid:
        Credit(entry);
        return;
    case Kind::Cancelled:
        End(entry, PurchaseState::Cancelled, answer.reason);
        return;
    case Kind::Failed:
        End(entry, PurchaseState::Failed, answer.reason);
        return;
    case Kind::ClockOff:
        Warn("order " + entry.purchase.Key() + " was refused for its time stamp: the device clock is off (" +
             answer.reason + ")");
        onClockOff.Raise();
        break;
    case Kind::NotBegun:
    case Kind::NotYetPaid:
    case Kind::UnknownOrder:
    case Kind::CallFailed:
        break;
    }
    // No final word: the player may still be paying, so nothing counts toward ending the order.
    // A checkout that ended meanwhile is settled next; otherwise the timer looks again later.
    if (entry.wanted)
        return;
    entry.lookDue = Now() + Doubling(kFirstLookPause, kLongestLookPause, entry.looks);
    Changed(entry);
}

void Purchases::Retry(Entry& entry, int count) {
    entry.wanted = true;
    entry.due = Now() + Doubling(kFirstPause, kLongestPause, count);
    entry.call.waitName.clear(); // a retry does not hold the screen up
    entry.purchase.state = PurchaseState::Settling;
    ledger.Put(entry.purchase); // its tries go with the next save
    Changed(entry);
}

void Purchases::Credit(Entry& entry) {
    entry.wanted = false; // a settlement asked for while a look was out has nothing left to do
    Purchase& p = entry.purchase;
    const std::string key = p.Key();
    if (!ledger.MarkCredited(key)) {
        Warn("order " + key + " was credited before; this answer credits nothing");
        p.state = PurchaseState::Credited;
        return;
    }
    if (catalogue) {
        const std::optional<int> today = catalogue(p.packId);
        if (!today)
            Warn("pack " + std::to_string(p.packId) + " is not in today's shop; " +
                 std::to_string(p.diamonds) + " diamonds are credited as sold");
        else if (*today != p.diamonds)
            Warn("pack " + std::to_string(p.packId) + " gives " + std::to_string(*today) +
                 " diamonds today; " + std::to_string(p.diamonds) + " are credited as sold");
    }
    DataManager* data = record.get();
    if (!data) {
        DebugLog::LogError("Purchases: order " + key + " is paid but there is no save record to credit");
        return;
    }
    int& diamonds = data->database.diamond;
    const long long sum = static_cast<long long>(diamonds) + p.diamonds;
    diamonds = static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    p.state = PurchaseState::Crediting;
    entry.ticket = Persist();
    entry.saveTries = 0;
    entry.saveAgainAt = Now() + kFirstPause;
    Log("order " + key + " paid: " + std::to_string(p.diamonds) + " diamonds go to the store");
    Changed(entry);
    CheckDurable(entry);
}

void Purchases::CheckDurable(Entry& entry) {
    DataManager* data = record.get();
    if (!data || entry.purchase.state != PurchaseState::Crediting)
        return;
    if (!data->IsDurable(entry.ticket)) {
        // A write that failed is never taken for done: the credit goes with the next save, and one
        // is asked for after a pause that doubles each time.
        if (data->WriteProblem() != platform::PrefsError::None && Now() >= entry.saveAgainAt) {
            ++entry.saveTries;
            entry.saveAgainAt = Now() + Doubling(kFirstPause, kLongestPause, entry.saveTries + 1);
            entry.ticket = Persist();
        }
        return;
    }
    entry.purchase.state = PurchaseState::Credited;
    Log("order " + entry.purchase.Key() + " credited");
    if (FunctionDefine* hub = FunctionDefine::Instance)
        hub->OnChargeSucc(entry.purchase.Pack());
    Changed(entry);
}

void Purchases::End(Entry& entry, PurchaseState state, const std::string& reason) {
    entry.wanted = false;
    entry.purchase.state = state;
    entry.purchase.reason = reason;
    ledger.Remove(entry.purchase.Key());
    Persist();
    if (state == PurchaseState::GivenUp)
        DebugLog::LogError("Purchases: order " + entry.purchase.Key() + " is given up after " +
                           std::to_string(entry.purchase.tries) + " answers without a final word");
    if (FunctionDefine* hub = FunctionDefine::Instance)
        hub->OnChargeFailed(entry.purchase.Pack(), -1, reason, false);
    Changed(entry);
}

void Purchases::Changed(const Entry& entry) {
    // A copy: a listener may hand in or settle another order meanwhile.
    const Purchase p = entry.purchase;
    onChanged.Raise(p);
}

platform::GameObject* BuildPurchases(platform::GameObject& root) {
    platform::GameObject* o = root.engine().CreateObject("Purchases", &root);
    o->AddComponent<Purchases>();
    return o;
}
