/*
 * Turns changes of a purchase into what the player reads. Awake subscribes to the purchase model;
 * OnChanged asks TextFor for the words, drops a notice already given, and sends the rest to the
 * warning box or, for a purchase given up, to the panel through ShowPanel. The static text
 * functions need no live object, so other screens can use the same wording.
 */
#include "deposit/purchase_notices.h"

#include "deposit/deposit_info_ui.h"
#include "net/function_define.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui.h"
#include "purchase/purchases.h"
#include "shell/notification.h"
#include "shell/popup.h"
#include "shell/shell_ui.h"

namespace {

constexpr const char* kNumberColour = "<color=#00FFDFFF>";
constexpr const char* kEnd = "</color>";

// The reason is optional: with "declined", the head "Payment failed" becomes "Payment failed:
// declined."; with none it is just "Payment failed."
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
    return "<color=#00FFDFFF>Failed</color>: the device's clock is off. Try again in a moment.";
}

std::string PurchaseNotices::TextFor(const Purchase& p, const std::string& supportAddress) {
    switch (p.state) {
    case PurchaseState::Credited:
        return p.recovered ? "Paid on your last visit: received " + Diamonds(p.diamonds) + "."
                           : "Received " + Diamonds(p.diamonds);
    case PurchaseState::Cancelled:
        return WithReason("Payment cancelled", p.reason);
    case PurchaseState::Failed:
        return WithReason("Payment failed", p.reason);
    case PurchaseState::GivenUp:
        return "Your payment for order " + p.Number() +
               " could not be confirmed.\nIf you were charged, write to " +
               (supportAddress.empty() ? std::string("our support") : supportAddress) +
               " with this order number.";
    // With tries 1 and failedCalls 0, or the reverse, the text is given; from a sum of 2 on it is
    // empty, so later rounds stay silent.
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
        // The handler holds a Ref and tests it, so a call that arrives after this object is gone
        // does nothing. Passing this as the owner lets OnDestroy remove the handler.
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
    // The empty test comes first, so states without a text leave no key in told. The key joins
    // order and state: an order can be told as pending and later as received, but a repeat of the
    // same state is dropped.
    if (text.empty() || !told.insert(p.Key() + "|" + StateName(p.state)).second)
        return;
    // Without a panel, a given-up purchase falls through to the warning box.
    if (p.state == PurchaseState::GivenUp && panel) {
        ShowPanel(text);
        return;
    }
    if (Notification* n = Notification::instance)
        n->Warning(text);
}

void PurchaseNotices::ShowPanel(const std::string& text) {
    if (!panel || !panelText)
        return;
    panelText->SetText(text);
    Popup::Open(panel);
}

platform::GameObject* BuildPurchaseNotices(platform::GameObject& root, platform::GameObject& canvas) {
    using namespace ShellUi;
    platform::GameObject* layer = Backdrop(canvas, "PurchaseNotice");
    Popup::KeepOnTop(layer); // read above the screen that was open when it came
    // Contact spans 30 to 240 and OK 250 to 460 of the width 490. Both run from 268 to 352 of the
    // height 380, clear of the text, which ends at 252.
    const float pw = 490, ph = 380;
    platform::GameObject* box = Panel(*layer, "Panel", pw, ph, "Purchase");
    platform::Text* text = Label(*box, "Text", {24, 62, pw - 48, 190}, "", {22, kInk, true, false});
    platform::Button* contact =
        TextButton(*box, "Contact", {30, ph - 112, 210, 84}, "button_grey", "Contact us", 28);
    platform::Button* ok =
        TextButton(*box, "OK", {pw - 30 - 210, ph - 112, 210, 84}, "button_green", "OK", 30);
    platform::AddPopupAnimator(*box, layer);
    layer->SetActive(false);

    platform::GameObject* o = root.engine().CreateObject("PurchaseNotices", &root);
    auto* notices = o->AddComponent<PurchaseNotices>();
    notices->panel = layer;
    notices->panelText = text;
    OnClick(ok, notices, [](PurchaseNotices& n) { Popup::Close(n.panel, "PurchaseNotice"); });
    OnClick(contact, notices, [](PurchaseNotices&) { DepositInfoUI::SendServiceEmail(); });
    return o;
}
