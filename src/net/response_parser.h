#pragma once
// Turns an answer text into the typed answer record of its path. Every path the client sends is
// bound when the table is first used: fixed paths by their exact text, and "charge/create/" as a
// prefix, because the creation path ends in the payment method ("charge/create/credit_card" has
// its own record and its own exact binding, which wins over the prefix).
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/callback_def.h"
#include "net/response.h"

namespace NetWork {

class ResponseParser {
public:
    // Exact bindings.
    static std::map<std::string, CallbackDef::OnCallBackResp2>& responseParsers();
    // Prefix bindings, tried longest first after the exact ones.
    static std::vector<std::pair<std::string, CallbackDef::OnCallBackResp2>>& prefixParsers();

    static void Register(const std::string& api, CallbackDef::OnCallBackResp2 parser);
    static void RegisterPrefix(const std::string& prefix, CallbackDef::OnCallBackResp2 parser);
    // The parser of the path, or null.
    static const CallbackDef::OnCallBackResp2* Find(const std::string& api);

    // The parsed answer; code 100000 when no parser is bound or the parser raised; null when the
    // parser returned nothing.
    static std::shared_ptr<Response> ToObjectEx(const std::string& api, const std::string& json);
    static std::shared_ptr<Response> ToObject(const std::string& api, const std::string& json) {
        return ToObjectEx(api, json);
    }
};

} // namespace NetWork
