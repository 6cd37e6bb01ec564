#pragma once
// The deposit screen: the price of the diamond pack the shop handed over, the PayPal and card
// channels, close and contact-us. PayPal creates the order at the game server or, with the
// setting isPayCenter, launches it at the payment centre, and hands the order to the purchase
// model; its checkout page then opens in the checkout screen (WebViewCanvas). A payment-centre
// order that is complete at once is settled by the model straight away. The card channel moves
// on to the card form. The screen closes once a pack is credited.
#include <memory>
#include <string>

#include "foundation/instance_mono_base.h"
#include "net/charge_records.h"
#include "net/commodity.h"

namespace platform {
class Button;
class GameObject;
class Text;
} // namespace platform
namespace NetWork {
struct ChargeCreateResponse;
}
struct Purchase;

class DepositInfoUI : public InstanceMonoBase<DepositInfoUI> {
public:
    static constexpr const char* channel_key_paypal = "paypal";
    static constexpr const char* channel_key_credit_card = "credit_card";
    static constexpr const char* SupportEmailBody =
        "{0}\n------------------------------\nPlease tell us how can we help you:\n";

    platform::Text* text_amount = nullptr;
    platform::Button* OnPaypal = nullptr;
    platform::Button* OnCredit = nullptr;
    platform::Button* closeBtn = nullptr;
    platform::Button* contactUsBtn = nullptr;
    NetWork::Commodity commodity;
    // The last order the game server created.
    static inline std::shared_ptr<NetWork::ChargeCreateResponse> chargeCreateResponse;

    // Stores the pack and opens the screen.
    void Show(const NetWork::Commodity& pack);
    void OnRefreshUI();
    void UpdateUI();
    void OnCharge(const std::string& key);
    void OnPaypalCharge_BS(const NetWork::DepositChargeData& charge);
    void OnPaypalCharge_PayC(const NetWork::DepositChargeData& charge);
    void LaunchPaypalCharge_PayC(const NetWork::DepositChargeData& charge);
    // Has the purchase model settle a payment-centre order at once.
    void ConfirmCommitPaypalCharge_PayC(const std::string& order_no);
    // What the screen does when a purchase moves on: a credited pack closes it.
    void ConfirmResultPaypalCharge_PayC(const Purchase& purchase);
    void ClosePanel();
    void CloseUI();
    void OnCloseBtn();
    void OnContactUsBtn();
    static void SendServiceEmail();
    // The support mail link: the address, the subject and the body, with the subject and the
    // body percent-encoded.
    static std::string ServiceEmailLink();

    // The once-only set-up, after the scene parts are known: binds the buttons, hides the screen.
    void Setup();
    void OnEnable() override;
    void OnDestroy() override;
};

// Builds the hidden deposit screen under the canvas, with a DepositInfoUI on "DepositInfoUI":
//   DepositInfoUI                         the screen (a dimmed layer over the game)
//   DepositInfoUI/No_Main                 the panel; …/Ribbon/Title "Buy Diamonds"
//   DepositInfoUI/No_Main/Info/Diamonds/Value  the pack's diamonds, e.g. "120"
//   DepositInfoUI/No_Main/Info/Amount/Value    the price, e.g. "$4.99"
//   DepositInfoUI/Channels/OnPaypal       pay with PayPal
//   DepositInfoUI/Channels/OnCredit       pay by card
//   DepositInfoUI/No_Main/OnClose         closes the screen
//   DepositInfoUI/No_Main/Contact/Button  opens the support mail
platform::GameObject* BuildDepositInfoUI(platform::GameObject& canvas);
