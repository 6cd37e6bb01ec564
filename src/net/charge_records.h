#pragma once
// The small records the charge answers and the deposit screens share.
#include <string>
#include <vector>

namespace NetWork {

// What the deposit screens assemble for one charge attempt.
struct DepositChargeData {
    std::string name;   // channel name
    std::string method; // payment method
    std::string merchant_id;
    std::string app_order_id; // the client's order id
    double amount = 0;
    std::string call_back_url;
    std::string currency;
    int charge_id = 0;

    template <class V> void VisitFields(V& v) {
        v("name", name);
        v("method", method);
        v("merchant_id", merchant_id);
        v("app_order_id", app_order_id);
        v("amount", amount);
        v("call_back_url", call_back_url);
        v("currency", currency);
        v("charge_id", charge_id);
    }
};

struct ChargeChannel {
    std::string name;
    std::string method;
    std::string merchant_id;

    template <class V> void VisitFields(V& v) {
        v("name", name);
        v("method", method);
        v("merchant_id", merchant_id);
    }
};

struct AdjustData {
    double amount = 0;
    int is_push = 0;

    template <class V> void VisitFields(V& v) {
        v("amount", amount);
        v("is_push", is_push);
    }
};

// A script for the checkout web view and the page-address fragment it belongs to.
struct JavaScript {
    std::string sub_string;
    std::string script;

    bool operator==(const JavaScript&) const = default;
    template <class V> void VisitFields(V& v) {
        v("sub_string", sub_string);
        v("script", script);
    }
};

// Page-address fragments that mark the end of a checkout.
struct Monitor {
    std::vector<std::string> sub_string;

    template <class V> void VisitFields(V& v) { v("sub_string", sub_string); }
};

// A form field the player still has to fill.
struct Field {
    std::string key;
    std::string type;
    std::string title;
    std::string placeholder;

    template <class V> void VisitFields(V& v) {
        v("key", key);
        v("type", type);
        v("title", title);
        v("placeholder", placeholder);
    }
};

struct KYCOptionalInfoData {
    std::string token;
    std::string kyc_level;
    int status = 0;
    int need_kyc = 0;
    int reward_bonus = 0;
    int kyc_type = 0;
    int kyc_source = 0;
    bool is_artificial = false;
    int kyc_trigger_source = 0;
    int real_certification = 0;
    int need_certification = 0;

    template <class V> void VisitFields(V& v) {
        v("token", token);
        v("kyc_level", kyc_level);
        v("status", status);
        v("need_kyc", need_kyc);
        v("reward_bonus", reward_bonus);
        v("kyc_type", kyc_type);
        v("kyc_source", kyc_source);
        v("is_artificial", is_artificial);
        v("kyc_trigger_source", kyc_trigger_source);
        v("real_certification", real_certification);
        v("need_certification", need_certification);
    }
};

} // namespace NetWork
