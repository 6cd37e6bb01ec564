/*
 * Takes the player's card details, posts them to the payment centre as a launch request and steers
 * the charge by the step the centre answers with. Show stores the pack and opens the panel, and
 * Update enables the confirm button only while the six fields pass their checks. A confirm then
 * runs through LaunchCharge_PayC and LaunchAnswer to OnSelectChargeStep_PayC, which settles the
 * order, opens a checkout page or ends the charge. Outcomes come back separately, through the
 * purchase model's onChanged into ConfirmResult_PayC. The static commodity and the kept launch
 * answer link these steps, so an order has to be noted with the model before it is settled.
 */
#include "deposit/credit_card_ui.h"

#include <exception>

#include "deposit/card_form_seam.h"
#include "deposit/deposit_info_ui.h"
#include "deposit/notice_input_field.h"
#include "deposit/purchase_notices.h"
#include "deposit/web_view_canvas.h"
#include "foundation/crypto/order_id.h"
#include "foundation/debug_log.h"
#include "net/function_define.h"
#include "paycenter/pay_center_requests.h"
#include "platform/browser.h"
#include "platform/tween.h"
#include "purchase/purchases.h"
#include "shell/notification.h"
#include "shell/popup.h"
#include "state/data_manager.h"

namespace {

// The order is shared: _Awake builds the fields by these indexes, and Fields and the switch in
// CheckFields follow the same one. A path moved here alone would put a field under the wrong
// check.
constexpr const char* kFieldPaths[6] = {
    "No_Main/ScrollView/Content/InputField_Number", "No_Main/ScrollView/Content/InputField_Date",
    "No_Main/ScrollView/Content/InputField_CVC",    "No_Main/ScrollView/Content/InputField_First",
    "No_Main/ScrollView/Content/InputField_Last",   "No_Main/ScrollView/Content/InputField_Email"};

void Warn(const std::string& text) {
    if (Notification* n = Notification::instance)
        n->Warning(text);
}

// Needed only where no purchase record can carry the failure, see the wait_form step.
void ReportFailure(int code, const std::string& message) {
    if (FunctionDefine* f = FunctionDefine::Instance)
        f->OnChargeFailed(CreditCardUI::commodity, code, message, false);
}

platform::Button* ButtonAt(platform::GameObject& root, const char* path) {
    platform::GameObject* o = root.Find(path);
    return o ? o->GetComponent<platform::Button>() : nullptr;
}

// An order the centre made is handed to the purchase model before anything else happens to it,
// so a paid one the app dies on is still credited at the next start. Its key; "" without a
// number.
std::string NoteOrder(const NetWork::DepositChargeData& charge, const std::string& order_no) {
    // Without a number there is nothing to settle by, and callers read the empty key as "no record
    // exists".
    Purchases* purchases = Purchases::Instance;
    if (order_no.empty() || !purchases)
        return {};
    Purchase order = Purchase::Of(CreditCardUI::commodity, OrderBackend::PayCenter, PayChannel::Card);
    // Two ids go in: the app's own, made before the request was sent, and the centre's order_no,
    // which ConfirmCommit_PayC later builds its settlement key from.
    order.order_id = charge.app_order_id;
    order.order_no = order_no;
    return purchases->Begin(order);
}

} // namespace

CreditCardUI::CreditCardUI() = default;
CreditCardUI::~CreditCardUI() = default;

void CreditCardUI::_Awake() {
    platform::GameObject& root = gameObject();
    if (platform::GameObject* view = root.Find("No_Main/ScrollView")) {
        scrollRect = view->GetComponent<platform::ScrollRect>();
        if (platform::ScrollRect* sr = scrollRect.get(); sr && sr->content)
            srcContentHeight = sr->content->size.y;
    }
    // Builds field i from kFieldPaths[i] with its title, input mode and length limit. The notices
    // are left to CheckFields, which sets or clears them on every frame.
    auto make = [&](int i, const char* title, NIFType mode, int limit) {
        auto field = std::make_unique<NoticeInputField>(root.Find(kFieldPaths[i]), title, mode);
        field->InputClearNotice = false;
        field->LimitLength(limit);
        return field;
    };
    if_cardnumber = make(0, "Card Number", NIFType::CardNumber, kNumberLimit);
    if_carddate = make(1, "Valid Thru", NIFType::CreditDate, kDateLimit);
    if_cardcvc = make(2, "CVC", NIFType::CVC, kCvcLimit);
    if_firstname = make(3, "First Name", NIFType::EnName, kNameLimit);
    if_lastname = make(4, "Last Name", NIFType::EnName, kNameLimit);
    if_email = make(5, "Email", NIFType::Email, kEmailLimit);

    // Listeners hold this Ref rather than a bare pointer and test it on each call, so one that
    // fires after the component is gone does nothing.
    const platform::Ref<CreditCardUI> self(this);
    btn_confirm = ButtonAt(root, "No_Main/OnConfirm");
    if (platform::Button* b = btn_confirm.get())
        b->AddListener(this, [self] {
            if (CreditCardUI* ui = self.get())
                ui->OnConfirm();
        });
    // The help button and the bubble sit under the CVC field, so both are looked up from that
    // object and not from the root.
    if (platform::GameObject* cvc = if_cardcvc->Object()) {
        if (platform::Button* help = ButtonAt(*cvc, "Title/HelpBtn"))
            help->AddListener(this, [self] {
                if (CreditCardUI* ui = self.get())
                    ui->ShowFloatCVC();
            });
        tf_floatCVC = cvc->Find("FloatCVC");
    }
    gob_ClickCVC = root.Find("ClickCVC");
    if (platform::GameObject* catcher = gob_ClickCVC.get())
        if (platform::Button* b = catcher->GetComponent<platform::Button>())
            b->AddListener(this, [self] {
                if (CreditCardUI* ui = self.get())
                    ui->HideFloatCVC();
            });
    for (const platform::ObjectRef* hidden : {&gob_ClickCVC, &tf_floatCVC})
        if (platform::GameObject* o = hidden->get())
            o->SetActive(false);
    closeBtn = ButtonAt(root, "No_Main/_OnClose_");
    if (platform::Button* b = closeBtn.get())
        b->AddListener(this, [self] {
            if (CreditCardUI* ui = self.get())
                ui->OnCloseBtn();
        });
    // Tab walks the six fields; Enter pays once the button is enabled.
    platform::Form* form = root.GetComponent<platform::Form>();
    // The Form does more than handle keys: SessionRecorder::IsPrivateField looks for one among a
    // field's parents. Without it on the root, a recorded session would hold the typed card number
    // in full instead of only its length.
    if (!form)
        form = root.AddComponent<platform::Form>();
    form->submit = btn_confirm.get();

    // Captures nothing and goes through Instance, so the stored function never holds a particular
    // form.
    CardFormSeam::Show = [](const NetWork::Commodity& pack) {
        if (CreditCardUI* ui = Instance)
            ui->Show(pack);
    };
    // Subscribed under this, the same key OnDestroy unsubscribes with. The model has to exist by
    // now, or the form hears of no outcome.
    if (Purchases* purchases = Purchases::Instance)
        purchases->onChanged.Subscribe(this, [self](const Purchase& p) {
            if (CreditCardUI* ui = self.get())
                ui->ConfirmResult_PayC(p);
        });
    root.SetActive(false);
}

void CreditCardUI::OnDestroy() {
    if (Purchases* purchases = Purchases::Instance)
        purchases->onChanged.UnsubscribeAll(this);
    // Only the current instance empties the seam; another one being destroyed must not cut off the
    // form in use.
    if (Instance == this) {
        CardFormSeam::Show = nullptr;
    }
    InstanceMonoBase<CreditCardUI>::OnDestroy();
}

// Same order as kFieldPaths. The entries are null until _Awake has run, which is why the loops
// over them test each one.
std::array<NoticeInputField*, 6> CreditCardUI::Fields() const {
    return {if_cardnumber.get(), if_carddate.get(), if_cardcvc.get(),
            if_firstname.get(),  if_lastname.get(), if_email.get()};
}

void CreditCardUI::Show(const NetWork::Commodity& pack) {
    // Drops a browser checkout still being waited for, so the next return to the app does not
    // settle that older order from here.
    IsBrowserMode = false;
    commodity = pack;
    // Any non-empty name makes ClosePanel go back to the deposit screen with this pack.
    backShowUI = "DepositInfoUI";
    Popup::Open(&gameObject());
}

// Each time the panel is enabled it starts blank, so details from an earlier visit do not
// reappear.
void CreditCardUI::OnEnable() {
    OnRefreshUI();
}

void CreditCardUI::OnRefreshUI() {
    EmptyFields();
    if (platform::Button* b = btn_confirm.get())
        b->gameObject().SetActive(true);
}

void CreditCardUI::EmptyFields() {
    for (NoticeInputField* f : Fields()) {
        if (!f)
            continue;
        f->ValueNoNotify("");
        // The text was set without notifying, so the remembered length is reset by hand to match
        // the empty field.
        f->lastLength = 0;
        f->ClearNotice();
    }
}

// Returns how many fields pass, 0 to 6. An empty field does not count but shows no notice either,
// so a fresh form is not covered in errors. With five valid fields and no email the result is 5
// and the confirm button stays off.
int CreditCardUI::CheckFields() {
    checkCount = 0;
    const std::array<NoticeInputField*, 6> fields = Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        NoticeInputField* f = fields[i];
        if (!f)
            continue;
        if (f->Value().empty()) {
            f->ClearNotice();
            continue;
        }
        bool ok = false;
        switch (i) {
        case 0:
            ok = f->CheckCardNumber(true);
            break;
        case 1:
            ok = f->CheckDateLen7(true);
            break;
        case 2:
            ok = f->CheckCVC(true);
            break;
        case 3:
            ok = f->CheckFirstName(true);
            break;
        case 4:
            ok = f->CheckLastName(true);
            break;
        default:
            ok = f->CheckEmail(true);
            break;
        }
        checkCount += ok ? 1 : 0;
    }
    return checkCount;
}

// Checking every frame catches any change of text, however it was made. A field that was never
// built cannot be counted, so the total then stays below 6 and paying stays disabled.
void CreditCardUI::Update(float) {
    CheckFields();
    if (platform::Button* b = btn_confirm.get())
        b->interactable = checkCount == 6;
}

// Leaves no card details behind, then reopens the deposit screen unless backShowUI was cleared
// beforehand.
void CreditCardUI::ClosePanel() {
    EmptyFields();
    HideFloatCVC();
    Popup::Close(&gameObject(), "CreditCardUI");
    if (!backShowUI.empty())
        if (DepositInfoUI* deposit = DepositInfoUI::Instance)
            deposit->Show(commodity);
}

// Closes for good: with backShowUI cleared first, ClosePanel does not bring the deposit screen
// back.
void CreditCardUI::CloseUI() {
    backShowUI.clear();
    ClosePanel();
}

void CreditCardUI::OnCloseBtn() {
    ClosePanel();
}

void CreditCardUI::OnConfirm() {
    OnConfirm_PayC();
}

void CreditCardUI::OnConfirm_PayC() {
    NetWork::DepositChargeData charge;
    charge.name = "credit_card";
    const DataManager* data = DataManager::Instance();
    // Made before the request goes out, so the same id is in the parameters sent and in the order
    // noted when the answer arrives.
    charge.app_order_id = HelperFuncs::GenerateOrderId(data ? data->database.userId : 0);
    charge.amount = commodity.amount;
    charge.charge_id = commodity.id;
    charge.call_back_url = kCallBackUrl;
    charge.currency = "USD";
    LaunchCharge_PayC(charge);
}

void CreditCardUI::LaunchCharge_PayC(const NetWork::DepositChargeData& charge) {
    const platform::Ref<CreditCardUI> self(this);
    // The charge is copied into the callback, so the answer is handled with exactly the ids and
    // amount that were sent.
    auto request =
        std::make_shared<NetWorkPayC::LaunchCreditCardRequest>([self, charge](const std::string& text) {
            if (CreditCardUI* ui = self.get())
                ui->LaunchAnswer(charge, text);
        });
    const std::string& date = if_carddate->Value();
    const std::size_t slash = date.find('/');
    const std::string month = slash == std::string::npos ? date : date.substr(0, slash);
    std::string year = slash == std::string::npos ? std::string() : date.substr(slash + 1);
    // Five characters mean a two-digit year: "08/27" gives month "08" and year "2027". The longer
    // "08/2027" already has four digits and is sent as it stands.
    if (date.size() == 5)
        year = "20" + year;
    request->AddParam("app_order_id", charge.app_order_id);
    request->AddParam("amount", NetWorkPayC::ParamValue(charge.amount));
    request->AddParam("callback_url", charge.call_back_url);
    request->AddParam("currency", charge.currency);
    request->AddParam("country", "US");
    request->AddParam("card_number", if_cardnumber->ToCardNumber());
    request->AddParam("cvc", if_cardcvc->Value());
    request->AddParam("year", year);
    request->AddParam("month", month);
    request->AddParam("first_name", if_firstname->Value());
    request->AddParam("last_name", if_lastname->Value());
    request->AddParam("email", if_email->Value());
    request->AddParam("white_list", "");
    request->waitName(kWaitName);
    request->waitParent = &gameObject();
    request->Post();
}

void CreditCardUI::LaunchAnswer(const NetWork::DepositChargeData& charge, const std::string& text) {
    NetWorkPayC::LaunchCreditCardResponse answer;
    try {
        answer = NetWorkPayC::PayCenterResponse::ToObject<NetWorkPayC::LaunchCreditCardResponse>(text);
    } catch (const std::exception& e) {
        // Read as an answer without status or data: a failed launch without an order.
        DebugLog::LogWarning(DebugLog::DepositWarning + "OnConfirm_PayC: unreadable answer (" + e.what() +
                             ")" + DebugLog::End);
    }
    // Kept beyond this call: OnSelectChargeStep_PayC reads the step from it, and
    // OnApplicationPause needs its order number when the player returns from the browser.
    launchCreditCardPayResponse = answer;
    if (answer.IsFailed()) {
        DebugLog::Log(DebugLog::DepositError + "OnConfirm_PayC: status=" + std::to_string(answer.Status()) +
                      " " + answer.ErrorString() + DebugLog::End);
        // The centre may have made the order before it failed: settle it either way.
        NoteOrder(charge, answer.data.order_no);
        // A refusal over the timestamp gets its own notice, but only when no order was made. Every
        // other failure goes to ConfirmCommit_PayC, which settles an order that exists and shows
        // the general failure when the number is empty.
        if (answer.data.order_no.empty() && RefusedForItsTimestamp(answer)) {
            Warn(PurchaseNotices::LaunchRefused(true));
            return;
        }
        ConfirmCommit_PayC(answer.data.order_no);
        return;
    }
    DebugLog::Log("<color=purple>OnConfirm_PayC.order_no => " + answer.data.order_no + "</color>");
    OnSelectChargeStep_PayC(charge);
}

// Acts on the step the centre chose: "wait_form" ends the charge, "webview" opens the checkout
// page in the game, "complete" settles at once, and "browser" settles when the player comes back.
void CreditCardUI::OnSelectChargeStep_PayC(const NetWork::DepositChargeData& charge) {
    if (!launchCreditCardPayResponse)
        return;
    const NetWorkPayC::LaunchCreditCardResponse::Data& data = launchCreditCardPayResponse->data;
    if (data.step == "wait_form") {
        // The centre wants a further form this game does not show: the charge cannot go on.
        const std::string key = NoteOrder(charge, data.order_no);
        // A noted order fails through the model. With no record to fail, the form has to warn the
        // player and report the failure itself.
        if (Purchases* purchases = Purchases::Instance; purchases && !key.empty()) {
            purchases->Fail(key, "the card asks for a further step");
        } else {
            Warn(kFailed);
            ReportFailure(-1, "OnSelectChargeStep_PayC wait_form");
        }
    } else if (data.step == "webview") {
        WebViewParams params;
        params.order_no = data.order_no;
        params.url = data.url;
        params.order_id = charge.app_order_id;
        params.charge_id = charge.charge_id;
        params.sub_string = data.monitor.sub_string;
        try {
            if (auto scripts = data.HelperToJavaScript())
                params.javascripts = std::move(*scripts);
        } catch (const std::exception& e) {
            // The page still works without its helper; the player can finish it by hand.
            DebugLog::LogError(DebugLog::DepositError + "OnSelectChargeStep_PayC: page scripts unreadable (" +
                               e.what() + ")" + DebugLog::End);
        }
        params.deposite_type = "credit_card";
        params.currency = charge.currency;
        // The key lets the checkout view refer to the noted order; it is empty when the centre
        // gave no number.
        params.purchase = NoteOrder(charge, data.order_no);
        if (WebViewCanvas* canvas = WebViewCanvas::Instance)
            canvas->Show(commodity, params);
        else
            DebugLog::LogError("OnSelectChargeStep_PayC: there is no checkout web view");
    } else if (data.step == "complete") {
        // Has to come before the settlement, which passes only a key: the pack and the channel are
        // known from the order noted here.
        NoteOrder(charge, data.order_no);
        ConfirmCommit_PayC(data.order_no);
    } else if (data.step == "browser") {
        // Noted before the browser opens, because the app may not survive while the player is
        // away.
        if (Purchases* purchases = Purchases::Instance)
            purchases->AwaitReturn(NoteOrder(charge, data.order_no));
        // Set before leaving, so the resume that follows finds it.
        IsBrowserMode = true;
        platform::OpenUrl(data.url);
    }
}

// Runs on the way back only. The flag is cleared before settling, so one trip to the browser leads
// to one settlement and later resumes do nothing.
void CreditCardUI::OnApplicationPause(bool paused) {
    if (paused || !IsBrowserMode || !launchCreditCardPayResponse)
        return;
    IsBrowserMode = false;
    ConfirmCommit_PayC(launchCreditCardPayResponse->data.order_no);
}

// Starts the settlement and returns without a result; what became of the order arrives in
// ConfirmResult_PayC. An empty number can only be reported as failed.
void CreditCardUI::ConfirmCommit_PayC(const std::string& order_no) {
    if (order_no.empty()) {
        DebugLog::Log("ConfirmCommit_PayC order_no = null");
        Warn(kFailed);
        return;
    }
    SettlementCall call;
    call.waitName = kWaitName;
    if (Purchases* purchases = Purchases::Instance)
        purchases->Settle(Purchase::Key(OrderBackend::PayCenter, order_no), call);
}

// Called for changes of any purchase, so other channels are filtered out first. A state that is
// neither credited nor ended leaves the form as it is.
void CreditCardUI::ConfirmResult_PayC(const Purchase& purchase) {
    if (purchase.channel != PayChannel::Card)
        return;
    if (purchase.state == PurchaseState::Credited) {
        // Cleared before ClosePanel, which would otherwise offer the pack just bought again.
        backShowUI.clear();
        if (gameObject().ActiveSelf())
            ClosePanel();
    } else if (IsEnded(purchase.state)) {
        // The payment is settled: the card's details have done their work and are not kept.
        EmptyFields();
    }
}

void CreditCardUI::ShowFloatCVC() {
    platform::GameObject* bubble = tf_floatCVC.get();
    if (!bubble)
        return;
    if (platform::GameObject* catcher = gob_ClickCVC.get())
        catcher->SetActive(true);
    bubble->SetActive(true);
    // Stops what an earlier showing left running on the bubble, so its pending close cannot hide
    // the new one. The bubble then grows for 0.3 s, stays for 2 s and shrinks for 0.2 s, about 2.5
    // s in all.
    platform::Tween::Kill(bubble);
    bubble->localScale.y = 0;
    const platform::ObjectRef ref(bubble);
    const platform::Ref<CreditCardUI> self(this);
    platform::Tween::Scale(bubble, {bubble->localScale.x, 1, bubble->localScale.z}, 0.3f,
                           platform::Ease::OutBack, [ref, self] {
                               platform::GameObject* b = ref.get();
                               if (!b)
                                   return;
                               platform::Tween::Delay(b, 2.0f, [self] {
                                   if (CreditCardUI* ui = self.get())
                                       ui->CloseFloatCVC();
                               });
                           });
}

// Does nothing while the bubble is hidden, so ClosePanel can call it regardless. The kill also
// cancels the 2 s delay, which runs on the same object, before the closing starts early.
void CreditCardUI::HideFloatCVC() {
    platform::GameObject* bubble = tf_floatCVC.get();
    if (!bubble || !bubble->ActiveSelf())
        return;
    platform::Tween::Kill(bubble);
    CloseFloatCVC();
}

void CreditCardUI::CloseFloatCVC() {
    platform::GameObject* bubble = tf_floatCVC.get();
    if (!bubble)
        return;
    const platform::ObjectRef ref(bubble);
    // The bubble is deactivated only once its height has reached 0; doing it right away would cut
    // the animation off.
    platform::Tween::Scale(bubble, {bubble->localScale.x, 0, bubble->localScale.z}, 0.2f,
                           platform::Ease::InBack, [ref] {
                               if (platform::GameObject* b = ref.get())
                                   b->SetActive(false);
                           });
}
