/*
 * Turns scenario rules from JSON into checked structs and back, and keeps the list of rules in
 * force. ScenarioRulesFromJson refuses unknown fields, wrong types and values out of range, so
 * mistakes show when a rule is set and not when it is used. ScenarioBook hands out rules in the
 * order they were added and counts down their uses; one mutex guards the list, as requests and
 * controls may reach it from different threads.
 */
#include "scenario.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

using nlohmann::json;

bool ScenarioRule::Matches(const std::string& requestPath) const {
    if (!path.empty() && path.back() == '*')
        return requestPath.compare(0, path.size() - 1, path, 0, path.size() - 1) == 0;
    return requestPath == path;
}

namespace {

int IntField(const json& doc, const char* key, int fallback, int low, int high) {
    auto it = doc.find(key);
    if (it == doc.end())
        return fallback;
    if (!it->is_number_integer())
        throw std::invalid_argument(std::string("scenario field \"") + key + "\" must be a whole number");
    // Read as 64 bits and checked before narrowing, so 3000000000 is refused instead of wrapping
    // into an int.
    auto v = it->get<std::int64_t>();
    if (v < low || v > high)
        throw std::invalid_argument(std::string("scenario field \"") + key + "\" must lie from " +
                                    std::to_string(low) + " to " + std::to_string(high));
    return static_cast<int>(v);
}

bool BoolField(const json& doc, const char* key) {
    auto it = doc.find(key);
    if (it == doc.end())
        return false;
    if (!it->is_boolean())
        throw std::invalid_argument(std::string("scenario field \"") + key + "\" must be true or false");
    return it->get<bool>();
}

std::string TextField(const json& doc, const char* key) {
    auto it = doc.find(key);
    if (it == doc.end())
        return {};
    if (!it->is_string())
        throw std::invalid_argument(std::string("scenario field \"") + key + "\" must be a text");
    return it->get<std::string>();
}

ScenarioRule RuleFromDoc(const json& doc) {
    if (!doc.is_object())
        throw std::invalid_argument("a scenario rule must be a JSON object");
    static const char* known[] = {"path",    "times",    "http_status",  "body", "delay_ms", "code",
                                  "message", "compress", "risk_seconds", "step", "unpaid",   "paid_on_query"};
    // A misspelt field name raises an error here; otherwise the rule would quietly run with the
    // default. A new field must be added to the list above as well as read below.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        bool ok = false;
        for (const char* k : known)
            ok = ok || it.key() == k;
        if (!ok)
            throw std::invalid_argument("unknown scenario field \"" + it.key() + "\"");
    }
    ScenarioRule r;
    r.path = TextField(doc, "path");
    if (r.path.empty() || r.path[0] != '/')
        throw std::invalid_argument("scenario field \"path\" must be a request path starting with /");
    r.times = IntField(doc, "times", 1, -1000000, 1000000);
    r.httpStatus = IntField(doc, "http_status", 0, 0, 599);
    // The range above has to start at 0, which means no status override, so 1 to 99 are refused
    // separately.
    if (r.httpStatus != 0 && r.httpStatus < 100)
        throw std::invalid_argument("scenario field \"http_status\" must be an HTTP status from 100 to 599");
    r.body = TextField(doc, "body");
    r.delayMs = IntField(doc, "delay_ms", 0, 0, 120000);
    // code stays unset when the field is absent, because 0 is itself a code a rule may ask for.
    if (doc.contains("code"))
        r.code = IntField(doc, "code", 0, -2147483647, 2147483647);
    r.message = TextField(doc, "message");
    r.compress = BoolField(doc, "compress");
    r.riskSeconds = IntField(doc, "risk_seconds", 0, 0, 365 * 86400);
    r.step = TextField(doc, "step");
    if (!r.step.empty() && r.step != "complete" && r.step != "webview" && r.step != "browser" &&
        r.step != "wait_form")
        throw std::invalid_argument(
            "scenario field \"step\" must be complete, webview, browser or wait_form");
    r.unpaid = BoolField(doc, "unpaid");
    r.paidOnQuery = BoolField(doc, "paid_on_query");
    if (r.unpaid && r.paidOnQuery)
        throw std::invalid_argument("scenario fields \"unpaid\" and \"paid_on_query\" exclude each other");
    return r;
}

// Writes path and times, and other fields only when they differ from their defaults, under the
// names RuleFromDoc reads. times is the number of answers left, not the number first asked for.
json RuleToDoc(const ScenarioRule& r) {
    json doc = {{"path", r.path}, {"times", r.times}};
    if (r.httpStatus)
        doc["http_status"] = r.httpStatus;
    if (!r.body.empty())
        doc["body"] = r.body;
    if (r.delayMs)
        doc["delay_ms"] = r.delayMs;
    if (r.code)
        doc["code"] = *r.code;
    if (!r.message.empty())
        doc["message"] = r.message;
    if (r.compress)
        doc["compress"] = true;
    if (r.riskSeconds)
        doc["risk_seconds"] = r.riskSeconds;
    if (!r.step.empty())
        doc["step"] = r.step;
    if (r.unpaid)
        doc["unpaid"] = true;
    if (r.paidOnQuery)
        doc["paid_on_query"] = true;
    return doc;
}

} // namespace

// One bad item throws away the whole array, so callers never add part of a list. An empty array
// gives no rules.
std::vector<ScenarioRule> ScenarioRulesFromJson(const std::string& text) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded())
        throw std::invalid_argument("scenario rules are not valid JSON");
    std::vector<ScenarioRule> rules;
    if (doc.is_array()) {
        for (const auto& item : doc)
            rules.push_back(RuleFromDoc(item));
    } else {
        rules.push_back(RuleFromDoc(doc));
    }
    return rules;
}

std::string ScenarioRuleToJson(const ScenarioRule& rule) {
    // The replace handler swaps invalid UTF-8 for a replacement character; the default one would
    // throw.
    return RuleToDoc(rule).dump(-1, ' ', false, json::error_handler_t::replace);
}

void ScenarioBook::Add(ScenarioRule rule) {
    std::lock_guard lock(mutex);
    rules.push_back(std::move(rule));
}

std::optional<ScenarioRule> ScenarioBook::Take(const std::string& path) {
    std::lock_guard lock(mutex);
    for (auto it = rules.begin(); it != rules.end(); ++it) {
        if (!it->Matches(path))
            continue;
        ScenarioRule taken = *it;
        if (it->times > 0 && --it->times == 0)
            rules.erase(it);
        return taken;
    }
    return std::nullopt;
}

void ScenarioBook::Clear() {
    std::lock_guard lock(mutex);
    rules.clear();
}

std::string ScenarioBook::ToJson() const {
    std::lock_guard lock(mutex);
    json list = json::array();
    for (const auto& r : rules)
        list.push_back(RuleToDoc(r));
    return list.dump(-1, ' ', false, json::error_handler_t::replace);
}
