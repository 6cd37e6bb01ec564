/*
 * These records hold the channel list, the created order and the queried order, each as Response
 * plus a Data member. VisitFields ties members to their JSON names, while small accessors derive
 * answers from the raw fields, such as whether an order is in a risk window. The accessors compute
 * from the current members on each call, and GetExtraParamJson also changes the record.
 */
#pragma once
// The answers of the game server's payment paths ("payment/..."), through which the game server
// fronts the payment centre.
#include <optional>
#include <string>
#include <vector>

#include "net/charge_records.h"
#include "net/commodity.h"
#include "net/json_object.h"
#include "net/response.h"

namespace NetWork {

struct ChargeChannelPayCResponse : Response {
    struct Data {
        std::vector<std::string> white_list;
        // Optional, so a missing list can be told from an empty one; ToChargeChannels returns no
        // channels for both.
        std::optional<OrderedMap<std::vector<std::string>>> channel_list;
        template <class V> void VisitFields(V& v) {
            v("white_list", white_list);
            v("channel_list", channel_list);
        }
    };
    Data data;

    // One channel per key of channel_list, in the server's order, named by the key.
    std::vector<ChargeChannel> ToChargeChannels() const;

    std::string ToJson() const override;
    template <class V> void VisitFields(V& v) {
        Response::VisitFields(v);
        v("data", data);
    }
};

struct CraeteOrderPayCResponse : Response {
    struct Data {
        std::string app_order_id;
        double amount = 0;
        std::string call_back_url;
        std::string currency;
        int charge_id = 0;
        std::string step;
        // When this is missing there is no risk window to wait for, and IsInRisk is false whatever
        // step says.
        std::optional<int> risk_charge_end_time;
        bool except_risk_control = false;
        std::string app_data;
        std::vector<std::string> white_list;
        KycInfo kyc_info;
        // GetExtraParamJson adds to this member in place, so the device's members stay in the
        // record afterwards and are visited with it.
        std::optional<JsonObject> extra_params;

        // step holds a single text, so this and IsRiskUser are never true together; with an empty
        // step both are false.
        bool IsRiskStep() const { return !step.empty() && step == "risk_control"; }
        // True only while step is "risk_control", the end time lies ahead of the server clock and
        // except_risk_control is off. The result can turn false as time passes, so ask again
        // rather than keep it.
        bool IsInRisk() const;
        bool IsRiskUser() const { return step == "risk_user"; }
        // Adds the device's members to extra_params (made when missing) and returns it as
        // compact JSON. A second call raises std::logic_error: the members are already there.
        std::string GetExtraParamJson();

        template <class V> void VisitFields(V& v) {
            v("app_order_id", app_order_id);
            v("amount", amount);
            v("call_back_url", call_back_url);
            v("currency", currency);
            v("charge_id", charge_id);
            v("step", step);
            v("risk_charge_end_time", risk_charge_end_time);
            v("except_risk_control", except_risk_control);
            v("app_data", app_data);
            v("white_list", white_list);
            v("kyc_info", kyc_info);
            v("extra_params", extra_params);
        }
    };
    Data data;

    std::string ToJson() const override;
    template <class V> void VisitFields(V& v) {
        Response::VisitFields(v);
        v("data", data);
    }
};

struct QueryOrderPayCResponse : Response {
    struct Data {
        int id = 0;
        std::string order_no;
        std::string app_order_id;
        int charge_id = 0;
        double amount = 0;
        int status = 0;
        std::string source_name;
        Balance balance;
        double net_amount = 0;
        Commodity recommend_charge;
        int error_code = 0;
        std::string error_msg;
        std::string tips_msg;
        KYCOptionalInfoData kyc_info_optional;
        AdjustData adjust;

        // These three accessors return references into the record, so the record must outlive
        // their use.
        const std::string& ChannelName() const { return source_name; }
        const std::string& ErrorMsg() const { return error_msg; }
        // Falls back to the error text: with tips_msg empty and error_msg "Declined" the result is
        // "Declined". It is empty only when both are.
        const std::string& TipsMsg() const { return tips_msg.empty() ? ErrorMsg() : tips_msg; }

        template <class V> void VisitFields(V& v) {
            v("id", id);
            v("order_no", order_no);
            v("app_order_id", app_order_id);
            v("charge_id", charge_id);
            v("amount", amount);
            v("status", status);
            v("source_name", source_name);
            v("balance", balance);
            v("net_amount", net_amount);
            v("recommend_charge", recommend_charge);
            v("error_code", error_code);
            v("error_msg", error_msg);
            v("tips_msg", tips_msg);
            v("kyc_info_optional", kyc_info_optional);
            v("adjust", adjust);
        }
    };
    Data data;

    std::string ToJson() const override;
    template <class V> void VisitFields(V& v) {
        Response::VisitFields(v);
        v("data", data);
    }
};

} // namespace NetWork
