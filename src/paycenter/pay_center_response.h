#pragma once
// The common answer of the payment centre: `status` 1 is success; a failure carries `error` with
// its code and message. Each answer record of the catalogue extends it with a `data` member.
#include <optional>
#include <string>
#include <string_view>

namespace NetWorkPayC {

struct PayCenterResponse {
    struct Error {
        int error_code = 0;
        std::string error_msg;
        template <class V> void VisitFields(V& v) {
            v("error_code", error_code);
            v("error_msg", error_msg);
        }
    };

    PayCenterResponse() = default;
    virtual ~PayCenterResponse() = default;
    PayCenterResponse(const PayCenterResponse&) = default;
    PayCenterResponse& operator=(const PayCenterResponse&) = default;

    std::string info;
    std::optional<int> status;
    std::optional<Error> error;

    // `status`, or -1 when the answer has none.
    int Status() const { return status.value_or(-1); }
    bool IsFailed() const { return Status() != 1; }
    // "error_code={0},error_msg={1}", or "" without an error.
    std::string ErrorString() const;
    // What the player may be shown: the centre's message, or "Charge Failed" when there is none
    // or it is the text of a failed exchange ("Request Successfully, but server error...").
    std::string ErrorStringToUser() const;
    virtual std::string ToJson() const;

    // The text read into the answer record T (missing keys keep their defaults). Malformed text,
    // or a value of the wrong kind, raises std::exception to the caller. Made for PayCenterResponse
    // and every record of the catalogue.
    template <class T> static T ToObject(std::string_view text);

    template <class V> void VisitFields(V& v) {
        v("info", info);
        v("status", status);
        v("error", error);
    }
};

} // namespace NetWorkPayC
