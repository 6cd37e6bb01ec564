/*
 * Each record extends the common Response with a nested Data and names its fields in VisitFields
 * templates. A visitor sees the common fields first, then "data", whose own VisitFields lists the
 * inner ones. The response parser binds each record to one path, and ToJson writes the same record
 * back as text.
 */
#pragma once
// The answers of the identity-check paths of the game server ("kyc/...").
#include <string>

#include "net/response.h"

namespace NetWork {

struct KYCTokenResponse : Response {
    struct Data {
        int status = 0;
        std::string token;
        template <class V> void VisitFields(V& v) {
            v("status", status);
            v("token", token);
        }
    };
    Data data;

    std::string ToJson() const override;
    // As a template this cannot be virtual, so it hides the base version. The base call must stay,
    // or the code, message and other common fields are no longer visited for this record.
    template <class V> void VisitFields(V& v) {
        Response::VisitFields(v);
        v("data", data);
    }
};

struct KYCCompleteResponse : Response {
    struct Data {
        int status = 0;
        // Kept apart from status: the answer carries both numbers, each under its own name.
        int kyc_status = 0;
        template <class V> void VisitFields(V& v) {
            v("status", status);
            v("kyc_status", kyc_status);
        }
    };
    Data data;

    std::string ToJson() const override;
    template <class V> void VisitFields(V& v) {
        Response::VisitFields(v);
        v("data", data);
    }
};

// Data holds the six fields of KycInfo plus reward_bonus and kyc_type, as a separate type, so a
// field added to one does not appear in the other.
struct KYCOptionalInfoResponse : Response {
    struct Data {
        std::string token;
        std::string kyc_level;
        int status = 0;
        int need_kyc = 0;
        int reward_bonus = 0;
        int kyc_type = 0;
        int kyc_source = 0;
        bool is_artificial = false;
        template <class V> void VisitFields(V& v) {
            v("token", token);
            v("kyc_level", kyc_level);
            v("status", status);
            v("need_kyc", need_kyc);
            v("reward_bonus", reward_bonus);
            v("kyc_type", kyc_type);
            v("kyc_source", kyc_source);
            v("is_artificial", is_artificial);
        }
    };
    Data data;

    std::string ToJson() const override;
    template <class V> void VisitFields(V& v) {
        Response::VisitFields(v);
        v("data", data);
    }
};

struct KYCOptionalGetRewardResponse : Response {
    struct Data {
        int status = 0;
        int reward_bonus = 0;
        template <class V> void VisitFields(V& v) {
            v("status", status);
            v("reward_bonus", reward_bonus);
        }
    };
    Data data;

    std::string ToJson() const override;
    template <class V> void VisitFields(V& v) {
        Response::VisitFields(v);
        v("data", data);
    }
};

struct KYCStatusResponse : Response {
    struct Data {
        int status = 0;
        std::string kyc_level;
        template <class V> void VisitFields(V& v) {
            v("status", status);
            v("kyc_level", kyc_level);
        }
    };
    Data data;

    // Overridden in each record because the text is built from the static type; the inherited
    // version would leave data out.
    std::string ToJson() const override;
    template <class V> void VisitFields(V& v) {
        Response::VisitFields(v);
        v("data", data);
    }
};

} // namespace NetWork
