/*
 * Gives each charge answer a typed `data` record on top of the common Response. The VisitFields
 * templates pair a key with a reference to its member, so one visitor type can read a record and
 * another can fill it. A member left out of VisitFields stays unseen by visitors, and a key string
 * has to stay as it is even when its member is renamed. Small tests on the nested Data records
 * tell callers which step or failure an answer describes.
 */
#pragma once
// The answers of the charge paths of the game server ("charge/..."): each is the common answer
// with its `data` record.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/charge_records.h"
#include "net/commodity.h"
#include "net/response.h"

namespace NetWork {

struct ChargeChannelResponse : Response {
    std::vector<ChargeChannel> data;

    // A member template cannot be virtual, so ToJson is the virtual entry: called through a
    // Response reference it still reaches this type, and each answer type overrides it for itself.
    std::string ToJson() const override;
    template <class V> void VisitFields(V& v) {
        // This VisitFields hides the one of Response, so the common fields are visited only
        // because of this explicit call.
        Response::VisitFields(v);
        v("data", data);
    }
};

struct ChargeMallResponse : Response {
    struct Config {
        std::string diamond;
        template <class V> void VisitFields(V& v) { v("diamond", diamond); }
    };
    struct Data {
        std::vector<Commodity> list;
        Config config;
        // Same item type as `list` but under its own key, so the Commodity accessors work on both.
        std::vector<Commodity> season_card_list;
        template <class V> void VisitFields(V& v) {
            v("list", list);
            v("config", config);
            v("season_card_list", season_card_list);
        }
    };
    Data data;

    std::string ToJson() const override;
    template <class V> void VisitFields(V& v) {
        Response::VisitFields(v);
        v("data", data);
    }
};

struct ChargeCreateResponse : Response {
    struct Data {
        std::string step;
        int charge_id = 0;
        std::string order_id;
        std::string url;                         // the checkout page
        std::optional<int> risk_charge_end_time; // Unix seconds
        Monitor monitor;

        // Tests the step alone; IsInRisk() adds the end time, so a risk step whose time has passed
        // is true here and false there.
        bool IsRiskStep() const { return !step.empty() && step == "risk_control"; }
        // A risk step whose end lies after the current server second: the order must not open.
        bool IsInRisk() const;

        template <class V> void VisitFields(V& v) {
            v("step", step);
            v("charge_id", charge_id);
            v("order_id", order_id);
            v("url", url);
            v("risk_charge_end_time", risk_charge_end_time);
            v("monitor", monitor);
        }
    };
    Data data;

    std::string ToJson() const override;
    template <class V> void VisitFields(V& v) {
        Response::VisitFields(v);
        v("data", data);
    }
};

struct ChargeWebviewCommitResponse : Response {
    struct Data {
        std::string step;
        int charge_id = 0;
        int status = 0; // 3: paid
        std::string order_id;
        Balance balance;
        // 64 bits, unlike the int ids around it; narrowing it would cut large values.
        std::int64_t user_id = 0;
        int id = 0;
        std::string error;
        int error_handle = 0;
        // Optional keeps an activity id of 0 apart from none at all.
        std::optional<int> charge_activity_id;
        Balance charge_amount;
        std::string channel;
        std::string net_amount;
        AdjustData adjust;

        template <class V> void VisitFields(V& v) {
            v("step", step);
            v("charge_id", charge_id);
            v("status", status);
            v("order_id", order_id);
            v("balance", balance);
            v("user_id", user_id);
            v("id", id);
            v("error", error);
            v("error_handle", error_handle);
            v("charge_activity_id", charge_activity_id);
            v("charge_amount", charge_amount);
            v("channel", channel);
            v("net_amount", net_amount);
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

struct ChargeCreateCreditResponse : Response {
    struct Data {
        std::string step;
        int charge_id = 0;
        std::string order_id;
        std::string url;
        std::string js;
        Monitor monitor;
        std::vector<JavaScript> javascript;
        std::vector<Field> fields;
        // Separate from `channel` below and with its own key. ChannelName() also writes here,
        // which is why that method is not const.
        std::string _channel;
        std::int64_t user_id = 0;
        std::optional<int> id;
        std::optional<int> error_handle;
        std::optional<int> error_code;
        std::optional<int> charge_activity_id;
        std::string error;
        std::string channel;

        // `_channel`, or else the part of `order_id` before its last "_" (kept in `_channel`).
        const std::string& ChannelName();
        // A form step without fields gives false, so a caller that gets true has at least one
        // field to show.
        bool WaitForm() const { return step == "wait_form" && !fields.empty(); }
        // Presence decides, not the value: an error_code of 0 counts as failed, and an `error`
        // text without a code does not.
        bool Failed() const { return error_code.has_value(); }
        const std::string& Error() const { return error; }
        // Only meaningful when Failed().
        int ErrorCode() const { return error_code.value_or(0); }
        // "" without an error code, "Fail" for 400, else the error text.
        std::string ErrorEx() const;

        template <class V> void VisitFields(V& v) {
            v("step", step);
            v("charge_id", charge_id);
            v("order_id", order_id);
            v("url", url);
            v("js", js);
            v("monitor", monitor);
            v("javascript", javascript);
            v("fields", fields);
            v("_channel", _channel);
            v("user_id", user_id);
            v("id", id);
            v("error_handle", error_handle);
            v("error_code", error_code);
            v("charge_activity_id", charge_activity_id);
            v("error", error);
            v("channel", channel);
        }
    };
    Data data;

    std::string ToJson() const override;
    template <class V> void VisitFields(V& v) {
        Response::VisitFields(v);
        v("data", data);
    }
};

// The form commit answers with the record of the credit-card creation.
struct ChargeFormCommitResponse : ChargeCreateCreditResponse {
    // The fields and VisitFields are inherited; only ToJson is overridden, so that the virtual
    // call ends in this type rather than in ChargeCreateCreditResponse.
    std::string ToJson() const override;
};

struct ChargeRecommendChannelResponse : Response {
    struct Data {
        std::string channel;
        // The Field type is shared with ChargeCreateCreditResponse, so a change to its keys
        // affects both answers.
        std::vector<Field> fields;
        template <class V> void VisitFields(V& v) {
            v("channel", channel);
            v("fields", fields);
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
