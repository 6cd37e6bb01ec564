#include "deposit/deposit_info_ui.h"

#include <exception>

#include "deposit/card_form_seam.h"
#include "deposit/purchase_notices.h"
#include "deposit/web_view_canvas.h"
#include "foundation/crypto/order_id.h"
#include "foundation/debug_log.h"
#include "foundation/helper_funcs_format.h"
#include "net/charge_requests.h"
#include "net/charge_responses.h"
#include "net/function_define.h"
#include "paycenter/pay_center_requests.h"
#include "paycenter/pay_center_responses.h"
#include "platform/browser.h"
#include "platform/device.h"
#include "platform/http.h"
#include "platform/ui.h"
#include "purchase/purchases.h"
#include "shell/notification.h"
#include "shell/popup.h"
#include "state/data_manager.h"

namespace {

constexpr const char* kWaitName = "DepositInfoUI";

void Warn(const std::string& text) {
    if (Notification* n = Notification::instance)
        n->Warning(text);
}

// Replaces only the first "{0}", whose length is the 3 passed to replace. A format without it
// comes back unchanged, and a "{0}" inside the value is not filled in again.
std::string Fill(std::string format, const std::string& value) {
    const std::size_t at = format.find("{0}");
    if (at != std::string::npos)
        format.replace(at, 3, value);
    return format;
}

// Gives 0 while no DataManager exists, so order ids and support mails can still be built without
// one.
int UserId() {
    DataManager* data = DataManager::Existing();
    return data ? data->database.userId : 0;
}

// Hands a new order to the purchase model; its key ("" without a model).
std::string Begin(const NetWork::Commodity& pack, OrderBackend backend, const std::string& order_id,
                  const std::string& order_no) {
    Purchases* purchases = Purchases::Instance;
    if (!purchases) {
        DebugLog::LogError(DebugLog::DepositError + "DepositInfoUI: no purchase model" + DebugLog::End);
        return {};
    }
    Purchase order = Purchase::Of(pack, backend, PayChannel::PayPal);
    order.order_id = order_id;
    order.order_no = order_no;
    return purchases->Begin(order);
}

} // namespace

void DepositInfoUI::Setup() {
    platform::Ref<DepositInfoUI> self(this);
    auto bind = [self](platform::Button* b, auto&& action) {
        if (!b)
            return;
        b->onClick.Clear(); // earlier handlers are removed
        b->AddListener(self.get(), [self, action] {
            if (DepositInfoUI* me = self.get())
                action(*me);
        });
    };
    bind(OnPaypal, [](DepositInfoUI& d) { d.OnCharge(channel_key_paypal); });
    bind(OnCredit, [](DepositInfoUI& d) { d.OnCharge(channel_key_credit_card); });
    bind(closeBtn, [](DepositInfoUI& d) { d.OnCloseBtn(); });
    bind(contactUsBtn, [](DepositInfoUI& d) { d.OnContactUsBtn(); });
    if (Purchases* purchases = Purchases::Instance)
        purchases->onChanged.Subscribe(this, [self](const Purchase& p) {
            if (DepositInfoUI* me = self.get())
                me->ConfirmResultPaypalCharge_PayC(p);
        });
    gameObject().SetActive(false);
}

void DepositInfoUI::OnDestroy() {
    if (Purchases* purchases = Purchases::Instance)
        purchases->onChanged.UnsubscribeAll(this);
    InstanceMonoBase<DepositInfoUI>::OnDestroy();
}

void DepositInfoUI::Show(const NetWork::Commodity& pack) {
    // The pack must be stored before anything refreshes, because UpdateUI reads it both from the
    // call below and from OnEnable.
    commodity = pack;
    if (gameObject().ActiveSelf())
        UpdateUI(); // already open: the new pack replaces the old one
    Popup::Open(&gameObject());
}

void DepositInfoUI::OnEnable() {
    UpdateUI();
}

void DepositInfoUI::OnRefreshUI() {
    UpdateUI();
}

void DepositInfoUI::UpdateUI() {
    if (text_amount)
        text_amount->SetText("$" + HelperFuncs::AutoDoubleCash(commodity.amount));
    // The diamond label has no member of its own and is looked up by path at each refresh, so
    // renaming a node on that path in BuildDepositInfoUI would leave the label unchanged without
    // any error. The cast makes to_string print a whole number, such as "120" and not
    // "120.000000".
    if (platform::GameObject* diamonds = gameObject().Find("No_Main/Info/Diamonds/Value"))
        if (auto* t = diamonds->GetComponent<platform::Text>())
            t->SetText(std::to_string(static_cast<long long>(commodity.RewardDiamond())));
}

// A key that matches neither channel does nothing.
void DepositInfoUI::OnCharge(const std::string& key) {
    if (key == channel_key_paypal) {
        NetWork::DepositChargeData charge;
        charge.name = channel_key_paypal;
        // This id is the app's own name for the order. Only the payment-centre route sends it and
        // later stores it as order_id; the game-server route uses just the method, the name and
        // the pack's id, and takes its order_id from the answer.
        charge.app_order_id = HelperFuncs::GenerateOrderId(UserId());
        charge.amount = commodity.amount;
        charge.call_back_url = "http://";
        charge.currency = "USD";
        charge.charge_id = commodity.id;
        // Without a FunctionDefine instance the charge goes to the game server.
        FunctionDefine* f = FunctionDefine::Instance;
        if (f && f->isPayCenter)
            OnPaypalCharge_PayC(charge);
        else
            OnPaypalCharge_BS(charge);
    } else if (key == channel_key_credit_card) {
        // Show is a replaceable hook and may be empty. The panel closes only after the form has
        // received the pack; otherwise it stays open and PayPal can still be chosen.
        if (CardFormSeam::Show) {
            CardFormSeam::Show(commodity);
            ClosePanel();
        } else {
            DebugLog::LogWarning(DebugLog::DepositWarning + "DepositInfoUI: card form not available" +
                                 DebugLog::End);
        }
    }
}

void DepositInfoUI::OnPaypalCharge_BS(const NetWork::DepositChargeData& charge) {
    platform::Ref<DepositInfoUI> self(this);
    const NetWork::Commodity pack = commodity;
    auto request = std::make_shared<NetWork::ChargeCreateRequest>(
        charge.method, charge.name, pack.id, [self, pack](const std::shared_ptr<NetWork::Response>& answer) {
            DepositInfoUI* me = self.get();
            const auto created = NetWork::As<NetWork::ChargeCreateResponse>(answer);
            if (created && created->code == 0)
                chargeCreateResponse = created;
            if (created && created->code == 0 && !created->data.IsInRisk()) {
                WebViewParams params;
                params.deposite_type = channel_key_paypal;
                params.order_id = created->data.order_id;
                params.url = created->data.url;
                params.charge_id = created->data.charge_id;
                params.sub_string = created->data.monitor.sub_string;
                params.purchase = Begin(pack, OrderBackend::GameServer, created->data.order_id, "");
                if (WebViewCanvas* checkout = WebViewCanvas::Instance)
                    checkout->Show(pack, params);
                else
                    DebugLog::LogError(DebugLog::DepositError + "DepositInfoUI: no checkout screen" +
                                       DebugLog::End);
                return;
            }
            DebugLog::Log(DebugLog::DepositWarning + "DepositInfoUI.OnPaypalCharge_BS: code=" +
                          std::to_string(answer ? answer->code : -1) +
                          (created && created->data.IsInRisk() ? " (order in risk)" : "") + DebugLog::End);
            if (me)
                Warn(PurchaseNotices::LaunchRefused(answer && RefusedForItsTimestamp(*answer)));
        });
    request->waitName = kWaitName;
    request->waitParent = &gameObject();
    request->Post();
}

void DepositInfoUI::OnPaypalCharge_PayC(const NetWork::DepositChargeData& charge) {
    LaunchPaypalCharge_PayC(charge);
}

void DepositInfoUI::LaunchPaypalCharge_PayC(const NetWork::DepositChargeData& charge) {
    platform::Ref<DepositInfoUI> self(this);
    const NetWork::Commodity pack = commodity;
    auto request = std::make_shared<NetWorkPayC::LaunchPaypalRequest>([self, pack,
                                                                       charge](const std::string& text) {
        NetWorkPayC::LaunchPaypalResponse launch;
        bool read = true;
        try {
            launch = NetWorkPayC::PayCenterResponse::ToObject<NetWorkPayC::LaunchPaypalResponse>(text);
        } catch (const std::exception& e) {
            read = false;
            DebugLog::LogError(DebugLog::DepositError +
                               "LaunchPaypalCharge_PayC: the answer cannot be read: " + e.what() +
                               DebugLog::End);
        }
        if (!read || launch.Status() != 1) {
            Warn(PurchaseNotices::LaunchRefused(read && RefusedForItsTimestamp(launch)));
            DebugLog::Log(DebugLog::DepositError +
                          "LaunchPaypalCharge_PayC: status=" + std::to_string(read ? launch.Status() : -1) +
                          " " + (read ? launch.ErrorString() : std::string()) + DebugLog::End);
            return;
        }
        DebugLog::Log("<color=purple>LaunchPaypalCharge_PayC.order_no => " + launch.data.order_no +
                      "</color>");
        if (launch.data.step == "webview") {
            WebViewParams params;
            params.deposite_type = channel_key_paypal;
            params.order_no = launch.data.order_no;
            params.order_id = charge.app_order_id;
            params.url = launch.data.url;
            params.charge_id = charge.charge_id;
            params.sub_string = launch.data.monitor.sub_string;
            params.currency = charge.currency;
            params.purchase = Begin(pack, OrderBackend::PayCenter, charge.app_order_id, launch.data.order_no);
            if (WebViewCanvas* checkout = WebViewCanvas::Instance)
                checkout->Show(pack, params);
            else
                DebugLog::LogError(DebugLog::DepositError + "DepositInfoUI: no checkout screen" +
                                   DebugLog::End);
        } else if (launch.data.step == "complete") {
            Begin(pack, OrderBackend::PayCenter, charge.app_order_id, launch.data.order_no);
            if (DepositInfoUI* me = self.get())
                me->ConfirmCommitPaypalCharge_PayC(launch.data.order_no);
        } else {
            DebugLog::LogError("paypal 充值不应该出现的步骤 payc_response.data.step = " + launch.data.step);
        }
    });
    request->AddParam("app_order_id", charge.app_order_id);
    request->AddParam("amount", NetWork::ParamValue(charge.amount));
    request->AddParam("callback_url", charge.call_back_url);
    request->AddParam("currency", charge.currency);
    request->waitName(kWaitName);
    request->waitParent = &gameObject();
    request->Post();
}

void DepositInfoUI::ConfirmCommitPaypalCharge_PayC(const std::string& order_no) {
    SettlementCall call;
    call.waitName = kWaitName;
    if (Purchases* purchases = Purchases::Instance)
        purchases->Settle(Purchase::Key(OrderBackend::PayCenter, order_no), call);
}

void DepositInfoUI::ConfirmResultPaypalCharge_PayC(const Purchase& purchase) {
    if (purchase.state == PurchaseState::Credited && gameObject().ActiveSelf())
        ClosePanel();
}

void DepositInfoUI::ClosePanel() {
    Popup::Close(&gameObject(), "DepositInfoUI");
}

void DepositInfoUI::CloseUI() {
    ClosePanel();
}

void DepositInfoUI::OnCloseBtn() {
    ClosePanel();
}

void DepositInfoUI::OnContactUsBtn() {
    SendServiceEmail();
}

// Fill has to run before the encoding: once encoded, the braces of "{0}" would no longer be found.
// For user 42 the body starts with "ID:42", and each line break in it is encoded along with the
// rest.
std::string DepositInfoUI::ServiceEmailLink() {
    const platform::Device& device = platform::ActiveDevice();
    const std::string body = "ID:" + std::to_string(UserId()) + "\nVersion:" + device.AppVersion() +
                             "\nModel:" + device.DeviceModel() + "\n" + device.OperatingSystem();
    FunctionDefine* f = FunctionDefine::Instance;
    // Without a FunctionDefine instance the link has no recipient but keeps its subject and body.
    const std::string address = f ? f->serverEmail : std::string();
    // Every part a player's device fills in is encoded whole, so an "&" or "#" in it cannot cut
    // the body short or start a new field.
    return "mailto:" + address + "?subject=" + platform::UrlEncode("Contact us") +
           "&body=" + platform::UrlEncode(Fill(SupportEmailBody, body));
}

void DepositInfoUI::SendServiceEmail() {
    const std::string link = ServiceEmailLink();
    if (!platform::OpenUrl(link))
        DebugLog::LogWarning("DepositInfoUI: the support mail could not be opened");
}
