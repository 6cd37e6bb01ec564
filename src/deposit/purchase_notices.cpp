#include "deposit/purchase_notices.h"

#include "net/function_define.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "purchase/purchases.h"
#include "shell/notification.h"

namespace {

constexpr const char* kNumberColour = "<color=#00FFDFFF>";
constexpr const char* kEnd = "</color>";

std::string WithReason(const std::string& head, const std::string& reason) {
    return reason.empty() ? head + "." : head + ": " + reason + ".";
}

} // namespace

std::string PurchaseNotices::Diamonds(int count) {
    return std::string(kNumberColour) + std::to_string(count) + kEnd +
           (count == 1 ? " diamond" : " diamonds");
}

std::string PurchaseNotices::LaunchRefused(bool forItsTimestamp) {
    if (!forItsTimestamp)
        return "<color=#00FFDFFF>Failed</color>";
    if (Purchases* purchases = Purchases::Instance)
        purchases->onClockOff.Raise();
    return "<color=#00FFDFFF>Failed</color>: the device's clock is off. The game takes the servers' time; "
           "try "
           "again in a moment.";
}

std::string PurchaseNotices::TextFor(const Purchase& p, const std::string& supportAddress) {
    switch (p.state) {
    case PurchaseState::Credited:
        return p.recovered
                   ? "Your purchase from your last visit went through: received " + Diamonds(p.diamonds) + "."
                   : "Received " + Diamonds(p.diamonds);
    case PurchaseState::Cancelled:
        return WithReason("Payment cancelled", p.reason);
    case PurchaseState::Failed:
        return WithReason("Payment failed", p.reason);
    case PurchaseState::GivenUp:
        return "Your payment for order " + p.Number() +
               " could not be confirmed. If you were charged, write to " +
               (supportAddress.empty() ? std::string("our support") : supportAddress) +
               " with this order number.";
    case PurchaseState::Settling:
        // Told once, when the first answer leaves it open (a fresh order only: one from an
        // earlier visit is told when it ends).
        if (!p.recovered && p.tries + p.failedCalls == 1)
            return "Payment pending: the game keeps asking for its result.";
        return {};
    case PurchaseState::Created:
    case PurchaseState::AwaitingPage:
    case PurchaseState::AwaitingReturn:
    case PurchaseState::Crediting:
        break;
    }
    return {};
}

void PurchaseNotices::Awake() {
    if (Purchases* purchases = Purchases::Instance) {
        platform::Ref<PurchaseNotices> self(this);
        purchases->onChanged.Subscribe(this, [self](const Purchase& p) {
            if (PurchaseNotices* me = self.get())
                me->OnChanged(p);
        });
    }
}

void PurchaseNotices::OnDestroy() {
    if (Purchases* purchases = Purchases::Instance)
        purchases->onChanged.UnsubscribeAll(this);
}

void PurchaseNotices::OnChanged(const Purchase& p) {
    const FunctionDefine* settings = FunctionDefine::Instance;
    const std::string text = TextFor(p, settings ? settings->serverEmail : std::string());
    if (text.empty() || !told.insert(p.Key() + "|" + StateName(p.state)).second)
        return;
    if (Notification* n = Notification::instance)
        n->Warning(text);
}

platform::GameObject* BuildPurchaseNotices(platform::GameObject& root) {
    platform::GameObject* o = root.engine().CreateObject("PurchaseNotices", &root);
    o->AddComponent<PurchaseNotices>();
    return o;
}
