#pragma once
// The common answer of the game server: the top-level object of every answer, with its result
// code (0 is success), message, errors and extras. The answer record of each path extends it
// with a `data` member; the parser bound to the path makes the right record, and a caller that
// wants its data asks for it with As<T>().
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/json_object.h"

namespace NetWork {

struct PopupNotice {
    int id = 0;
    int type = 0;
    int start_time = 0;
    int end_time = 0;
    std::string title;
    std::string describe;

    template <class V> void VisitFields(V& v) {
        v("id", id);
        v("type", type);
        v("start_time", start_time);
        v("end_time", end_time);
        v("title", title);
        v("describe", describe);
    }
};

struct HttpNotification {
    std::string name;

    template <class V> void VisitFields(V& v) { v("name", name); }
};

struct Balance {
    double money = 0;
    int chips = 0;
    double bonus = 0;

    double Cash() const { return money + bonus; }
    int Diamond() const { return chips; }

    template <class V> void VisitFields(V& v) {
        v("money", money);
        v("chips", chips);
        v("bonus", bonus);
    }
};

struct KycInfo {
    std::string kyc_level;
    int status = 0;
    int need_kyc = 0;
    std::string token;
    int kyc_source = 0;
    bool is_artificial = false;

    template <class V> void VisitFields(V& v) {
        v("kyc_level", kyc_level);
        v("status", status);
        v("need_kyc", need_kyc);
        v("token", token);
        v("kyc_source", kyc_source);
        v("is_artificial", is_artificial);
    }
};

struct Response {
    Response() = default;
    Response(int code, std::string error) : code(code), error(std::move(error)) {}
    virtual ~Response() = default;
    Response(const Response&) = default;
    Response& operator=(const Response&) = default;

    int code = 0;
    std::optional<int> time;
    std::string message;
    std::string error;
    std::vector<std::string> errors;
    JsonObject tag;
    std::optional<PopupNotice> popup_notice;
    std::optional<std::vector<HttpNotification>> notification;

    int TimeSpan() const { return time.value_or(0); }
    bool HasPopupNotice() const { return popup_notice.has_value(); }
    const std::string& Error() const { return error; }
    // The record written back as compact JSON (its data included).
    virtual std::string ToJson() const;

    template <class V> void VisitFields(V& v) {
        v("code", code);
        v("time", time);
        v("message", message);
        v("error", error);
        v("errors", errors);
        v("tag", tag);
        v("popup_notice", popup_notice);
        v("notification", notification);
    }
};

// The answer as the record T when it is one (a failure the client made itself is a plain
// Response), else null.
template <class T> std::shared_ptr<T> As(const std::shared_ptr<Response>& response) {
    return std::dynamic_pointer_cast<T>(response);
}

} // namespace NetWork
