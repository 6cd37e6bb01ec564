/*
 * Works through the orders found in the purchase ledger, one request at a time. Start() loads the
 * queue, and Next() takes orders off its front until one needs a call. The answer's callback then
 * leads back to Next(), directly after a failed call or through Settled() after a clear result.
 * The callbacks carry the work from order to order, so each path through them on a living object
 * has to end in Next(), or the rest of the queue would stay untouched.
 */
#include "deposit/purchase_recovery.h"

#include <exception>
#include <memory>

#include "foundation/debug_log.h"
#include "net/charge_requests.h"
#include "net/charge_responses.h"
#include "net/response.h"
#include "paycenter/pay_center_requests.h"
#include "paycenter/pay_center_responses.h"
#include "platform/engine.h"

void PurchaseRecovery::Start() {
    started = true;
    queue = PurchaseLedger().InFlight();
    if (!queue.empty())
        DebugLog::Log(DebugLog::Deposit + "PurchaseRecovery: " + std::to_string(queue.size()) +
                      " order(s) left in flight by the last run" + DebugLog::End);
    Next();
}

void PurchaseRecovery::Next() {
    busy = false;
    while (!queue.empty()) {
        PurchaseLedger::Order order = queue.front();
        // The order leaves the queue before its call, so a failed one is not tried twice in a run;
        // its ledger record is what keeps it for the next start.
        queue.erase(queue.begin());
        PurchaseLedger ledger;
        const std::string key = order.Key();
        // An order already settled only loses its leftover record here and is not credited again.
        if (ledger.IsSettled(key)) {
            ledger.DropOrder(key);
            continue;
        }
        if (!ledger.CountTry(key))
            continue;
        // Raised before the request goes out, so Next() could lower it even if the answer came at
        // once. With the last order out, Left() is 0 but Done() stays false until the answer
        // arrives.
        busy = true;
        platform::Ref<PurchaseRecovery> self(this);
        if (order.backend == PurchaseLedger::Backend::GameServer) {
            auto request = std::make_shared<NetWork::ChargeWebviewCommitRequest>(
                order.order_id, "", "", [self, order](const std::shared_ptr<NetWork::Response>& answer) {
                    const auto commit = NetWork::As<NetWork::ChargeWebviewCommitResponse>(answer);
                    PurchaseRecovery* me = self.get();
                    if (!answer || answer->code != 0 || !commit) {
                        DebugLog::LogWarning("PurchaseRecovery: order " + order.Key() +
                                             " could not be settled now; kept for the next start");
                        if (me)
                            me->Next();
                        return;
                    }
                    if (me)
                        me->Settled(order, commit->data.status == 3);
                });
            request->Post();
        } else {
            auto request = std::make_shared<NetWorkPayC::QueryOrderRequest>(
                order.order_no, [self, order](const std::string& text) {
                    PurchaseRecovery* me = self.get();
                    NetWorkPayC::QueryOrderResponse query;
                    // An exception must not leave the callback, or Next() would not be reached. An
                    // unreadable answer becomes a query with status 0, which the IsFailed() test
                    // below judges.
                    try {
                        query =
                            NetWorkPayC::PayCenterResponse::ToObject<NetWorkPayC::QueryOrderResponse>(text);
                    } catch (const std::exception&) {
                        query.status = 0;
                    }
                    if (query.IsFailed()) {
                        DebugLog::LogWarning("PurchaseRecovery: order " + order.Key() +
                                             " could not be queried now; kept for the next start");
                        if (me)
                            me->Next();
                        return;
                    }
                    if (me)
                        me->Settled(order, query.data.IsPaid());
                });
            request->Get();
        }
        return;
    }
}

void PurchaseRecovery::Settled(const PurchaseLedger::Order& order, bool paid) {
    const std::string key = order.Key();
    if (paid) {
        DebugLog::Log(DebugLog::Deposit + "PurchaseRecovery: order " + key + " was paid; credited now" +
                      DebugLog::End);
        CreditPaidOrder(key, order.commodity);
    } else {
        DebugLog::Log(DebugLog::Deposit + "PurchaseRecovery: order " + key + " was not paid; dropped" +
                      DebugLog::End);
        PurchaseLedger().DropOrder(key);
    }
    Next();
}

platform::GameObject* BuildPurchaseRecovery(platform::GameObject& root) {
    platform::GameObject* o = root.engine().CreateObject("PurchaseRecovery", &root);
    o->AddComponent<PurchaseRecovery>();
    return o;
}
