#pragma once
// The card form: card number, expiry, CVC, first and last name and e-mail in six validated
// fields; the confirm button is enabled only while all six pass (checked every frame). Confirming
// launches a card charge at the payment centre, whose answer picks the next step: the checkout
// web view ("webview"), the system browser and an order query on the return to the app
// ("browser"), an order query at once ("complete"), or a failure ("wait_form"). Every order the
// centre made goes to the purchase model, which settles it; a failed launch that still names an
// order is settled too, so an order the centre made is settled either way.
//
// The card number, CVC and expiry go into the launch request and nowhere else: no log line,
// save or preference holds them, and the fields are emptied whenever the form closes or a
// payment settles.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "foundation/instance_mono_base.h"
#include "net/charge_records.h"
#include "net/commodity.h"
#include "paycenter/pay_center_responses.h"
#include "platform/game_object.h"
#include "platform/task.h"
#include "platform/ui.h"

class NoticeInputField;
struct Purchase;

class CreditCardUI : public InstanceMonoBase<CreditCardUI> {
public:
    // Where a card payment sends the player's browser when the card's bank is done with it: a
    // public home page, never one of our servers.
    static constexpr const char* kCallBackUrl = "https://www.example.com/";
    static constexpr const char* kWaitName = "CreditCardUI";
    static constexpr const char* kFailed = "<color=#00FFDFFF>Failed</color>";
    // Character limits of the fields (the card number counts its blanks).
    static constexpr int kNumberLimit = 23; // 19 digits in groups of four
    static constexpr int kDateLimit = 7;
    static constexpr int kCvcLimit = 4;
    static constexpr int kNameLimit = 40;
    static constexpr int kEmailLimit = 80;

    std::unique_ptr<NoticeInputField> if_cardnumber;
    std::unique_ptr<NoticeInputField> if_carddate;
    std::unique_ptr<NoticeInputField> if_cardcvc;
    std::unique_ptr<NoticeInputField> if_firstname;
    std::unique_ptr<NoticeInputField> if_lastname;
    std::unique_ptr<NoticeInputField> if_email;
    platform::Ref<platform::ScrollRect> scrollRect;
    float srcContentHeight = 0;
    platform::Ref<platform::Button> btn_confirm;
    platform::Ref<platform::Button> closeBtn;
    platform::ObjectRef gob_ClickCVC;
    platform::ObjectRef tf_floatCVC;
    int checkCount = 0;
    std::string backShowUI;
    std::optional<NetWorkPayC::LaunchCreditCardResponse> launchCreditCardPayResponse;

    static inline bool IsBrowserMode = false;
    static inline NetWork::Commodity commodity;

    CreditCardUI();
    ~CreditCardUI() override;

    void Show(const NetWork::Commodity& pack);
    // Empties the fields and shows the confirm button; runs each time the form is shown.
    void OnRefreshUI();
    // Hides the form, emptying its fields, and reopens the deposit screen unless told not to.
    void ClosePanel();
    // Hides the form without going back to the deposit screen (a paid checkout).
    void CloseUI();
    void OnCloseBtn();

    void OnConfirm();
    void OnConfirm_PayC();
    void LaunchCharge_PayC(const NetWork::DepositChargeData& charge);
    void OnSelectChargeStep_PayC(const NetWork::DepositChargeData& charge);
    void ConfirmCommit_PayC(const std::string& order_no);
    // What the form does when a card purchase moves on: a credited pack closes it, any other
    // ending empties it.
    void ConfirmResult_PayC(const Purchase& purchase);

    void ShowFloatCVC();
    void HideFloatCVC();

    // The six fields in the order they are checked.
    std::array<NoticeInputField*, 6> Fields() const;
    // Runs the six checks as a frame does; returns how many pass.
    int CheckFields();

    void Update(float dt) override;
    void OnEnable() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

protected:
    void _Awake() override;

private:
    void LaunchAnswer(const NetWork::DepositChargeData& charge, const std::string& text);
    void EmptyFields();
    void CloseFloatCVC();
};

// The form under the canvas, hidden, with a CreditCardUI on "CreditCardUI":
//   CreditCardUI/ClickCVC                                   closes the CVC help (behind the panel)
//   CreditCardUI/No_Main                                    the panel
//   CreditCardUI/No_Main/ScrollView/Content/InputField_Number   card number (likewise _Date, _CVC,
//                                                           _First, _Last, _Email), each with
//                                                           Title, Notice/Text, Notice/W, Notice/R
//   CreditCardUI/No_Main/ScrollView/Content/InputField_CVC/Title/HelpBtn   opens the CVC help
//   CreditCardUI/No_Main/ScrollView/Content/InputField_CVC/FloatCVC        the CVC help bubble
//   CreditCardUI/No_Main/OnConfirm                          pays (enabled while all six pass)
//   CreditCardUI/No_Main/_OnClose_                          closes, back to the deposit screen
platform::GameObject* BuildCreditCardUI(platform::GameObject& canvas);
