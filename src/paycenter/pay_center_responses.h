#pragma once
// The answer records of the payment centre's paths and the order states of an order query.
#include <optional>
#include <string>
#include <vector>

#include "net/charge_records.h"
#include "paycenter/pay_center_response.h"

namespace NetWorkPayC {

// The state of an order (QueryOrderResponse.data.status); there is no 6, 7 or 8.
enum class QueryOrderState : int {
    Creat = 0,
    Paying = 1,
    PayFailed = 2,
    PaySuccess = 3,
    PayBacking = 4,
    PayBacked = 5,
    PayCancel = 9,
};

struct LaunchPaypalResponse : PayCenterResponse {
    struct Data {
        std::string step; // "webview" or "complete"
        std::string order_no;
        std::string app_order_id;
        std::string url;
        int status = 0;
        NetWork::Monitor monitor;
        template <class V> void VisitFields(V& v) {
            v("step", step);
            v("order_no", order_no);
            v("app_order_id", app_order_id);
            v("url", url);
            v("status", status);
            v("monitor", monitor);
        }
    };
    Data data;

    std::string ToJson() const override;
    template <class V> void VisitFields(V& v) {
        PayCenterResponse::VisitFields(v);
        v("data", data);
    }
};

struct LaunchCreditCardResponse : PayCenterResponse {
    // An encrypted page script: content is a 16-character IV, "#", and the Base64 ciphertext.
    struct Helper {
        std::string sub_string;
        std::string content;
        template <class V> void VisitFields(V& v) {
            v("sub_string", sub_string);
            v("content", content);
        }
    };
    struct Data {
        std::string step; // "webview", "browser", "complete" or "wait_form"
        std::string order_no;
        std::string app_order_id;
        std::string url;
        int status = 0;
        NetWork::Monitor monitor;
        std::vector<NetWork::Field> fields;
        std::string request_id;
        std::optional<std::vector<Helper>> helpers;

        // The scripts for the checkout web view, decrypted with the application secret, in helper
        // order; nothing when helpers is missing or empty. A helper without a sub_string or
        // content, or whose content is not exactly two parts around "#", is skipped; a
        // ciphertext that does not decrypt raises CryptoError.
        std::optional<std::vector<NetWork::JavaScript>> HelperToJavaScript() const;

        template <class V> void VisitFields(V& v) {
            v("step", step);
            v("order_no", order_no);
            v("app_order_id", app_order_id);
            v("url", url);
            v("status", status);
            v("monitor", monitor);
            v("fields", fields);
            v("request_id", request_id);
            v("helpers", helpers);
        }
    };
    Data data;

    std::string ToJson() const override;
    template <class V> void VisitFields(V& v) {
        PayCenterResponse::VisitFields(v);
        v("data", data);
    }
};

struct GetMerchantResponse : PayCenterResponse {
    struct Data {
        int id = 0;
        std::string merchant_id;
        std::string gateway;
        std::string group;
        template <class V> void VisitFields(V& v) {
            v("id", id);
            v("merchant_id", merchant_id);
            v("gateway", gateway);
            v("group", group);
        }
    };
    Data data;

    std::string ToJson() const override;
    template <class V> void VisitFields(V& v) {
        PayCenterResponse::VisitFields(v);
        v("data", data);
    }
};

struct LaunchApplePayResponse : PayCenterResponse {
    struct Data {
        std::string step;
        std::string order_no;
        std::string app_order_id;
        int status = 0;
        template <class V> void VisitFields(V& v) {
            v("step", step);
            v("order_no", order_no);
            v("app_order_id", app_order_id);
            v("status", status);
        }
    };
    Data data;

    std::string ToJson() const override;
    template <class V> void VisitFields(V& v) {
        PayCenterResponse::VisitFields(v);
        v("data", data);
    }
};

struct QueryOrderResponse : PayCenterResponse {
    struct Data {
        std::string request_id;
        std::string order_no;
        std::string app_order_id;
        std::string currency;
        std::string amount; // money values come as text
        std::string fee;
        std::string net_amount;
        int status = 0; // a QueryOrderState
        std::string created_at;
        std::string pay_at;

        QueryOrderState State() const { return static_cast<QueryOrderState>(status); }
        bool IsPaid() const { return State() == QueryOrderState::PaySuccess; }

        template <class V> void VisitFields(V& v) {
            v("request_id", request_id);
            v("order_no", order_no);
            v("app_order_id", app_order_id);
            v("currency", currency);
            v("amount", amount);
            v("fee", fee);
            v("net_amount", net_amount);
            v("status", status);
            v("created_at", created_at);
            v("pay_at", pay_at);
        }
    };
    Data data;

    std::string ToJson() const override;
    template <class V> void VisitFields(V& v) {
        PayCenterResponse::VisitFields(v);
        v("data", data);
    }
};

} // namespace NetWorkPayC
