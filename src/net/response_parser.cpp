/*
 * Keeps one table of exact paths and one list of prefixes, each leading to a function that builds
 * the answer record for a body. ToObjectEx asks Find for the function, runs it, and turns a
 * missing binding or an exception into a plain Response with code 100000. Register and
 * RegisterPrefix change the same tables that the built-in bindings fill on first use.
 */
#include "net/response_parser.h"

#include <algorithm>
#include <exception>

#include "net/charge_responses.h"
#include "net/json_record.h"
#include "net/kyc_responses.h"
#include "net/payment_responses.h"

namespace NetWork {

namespace {

// The path argument is ignored: the record type is fixed when the binding is made, so all paths
// under one prefix share a record.
template <class T> CallbackDef::OnCallBackResp2 ParserOf() {
    return [](const std::string&, const std::string& body) -> std::shared_ptr<Response> {
        return JsonRecord::Parse<T>(body);
    };
}

struct Tables {
    std::map<std::string, CallbackDef::OnCallBackResp2> exact;
    std::vector<std::pair<std::string, CallbackDef::OnCallBackResp2>> prefixes;

    Tables() {
        exact["charge/channel"] = ParserOf<ChargeChannelResponse>();
        exact["charge/mall"] = ParserOf<ChargeMallResponse>();
        exact["charge/webview/commit"] = ParserOf<ChargeWebviewCommitResponse>();
        exact["charge/create/credit_card"] = ParserOf<ChargeCreateCreditResponse>();
        exact["charge/recommend/channel"] = ParserOf<ChargeRecommendChannelResponse>();
        exact["charge/form/commit"] = ParserOf<ChargeFormCommitResponse>();
        exact["payment/user/channel"] = ParserOf<ChargeChannelPayCResponse>();
        exact["payment/order"] = ParserOf<CraeteOrderPayCResponse>();
        exact["payment/query"] = ParserOf<QueryOrderPayCResponse>();
        exact["kyc/token"] = ParserOf<KYCTokenResponse>();
        exact["kyc/submit"] = ParserOf<KYCCompleteResponse>();
        exact["kyc/info"] = ParserOf<KYCOptionalInfoResponse>();
        exact["kyc/reward"] = ParserOf<KYCOptionalGetRewardResponse>();
        exact["kyc/status"] = ParserOf<KYCStatusResponse>();
        // The answer to the client's own reports is never read; a plain record keeps the table
        // complete for every path the client can send.
        exact["client/report"] = ParserOf<Response>();
        prefixes.emplace_back("charge/create/", ParserOf<ChargeCreateResponse>());
    }
};

// Built on the first call, so the bindings exist even when another static initialiser asks for
// them. Both accessors return parts of this one object, and changes made through them last for the
// whole run.
Tables& TheTables() {
    static Tables tables;
    return tables;
}

} // namespace

std::map<std::string, CallbackDef::OnCallBackResp2>& ResponseParser::responseParsers() {
    return TheTables().exact;
}

std::vector<std::pair<std::string, CallbackDef::OnCallBackResp2>>& ResponseParser::prefixParsers() {
    return TheTables().prefixes;
}

// An existing binding is replaced. Registering an empty function makes Find pass over the exact
// entry and try the prefixes.
void ResponseParser::Register(const std::string& api, CallbackDef::OnCallBackResp2 parser) {
    responseParsers()[api] = std::move(parser);
}

void ResponseParser::RegisterPrefix(const std::string& prefix, CallbackDef::OnCallBackResp2 parser) {
    auto& prefixes = prefixParsers();
    // A known prefix gets its new parser in place, which leaves the order as it is and avoids a
    // second entry for it.
    for (auto& [known, existing] : prefixes) {
        if (known == prefix) {
            existing = std::move(parser);
            return;
        }
    }
    prefixes.emplace_back(prefix, std::move(parser));
    // Find takes the first match, so longer prefixes must come first: with "charge/" (7
    // characters) and "charge/create/" (14) both bound, "charge/create/x" has to reach the longer
    // one.
    std::stable_sort(prefixes.begin(), prefixes.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

// The result points into the tables. A later RegisterPrefix can move the list's entries, so use
// the pointer before registering more.
const CallbackDef::OnCallBackResp2* ResponseParser::Find(const std::string& api) {
    const auto& exact = responseParsers();
    if (const auto it = exact.find(api); it != exact.end() && it->second)
        return &it->second;
    // The prefix must match in full, its closing slash included: "charge/create" without the slash
    // does not match "charge/create/".
    for (const auto& [prefix, parser] : prefixParsers())
        if (parser && api.compare(0, prefix.size(), prefix) == 0)
            return &parser;
    return nullptr;
}

// Both failure answers are plain Response objects, so As<T> yields null for a derived record type
// and the caller has to look at code and error.
std::shared_ptr<Response> ResponseParser::ToObjectEx(const std::string& api, const std::string& json) {
    const CallbackDef::OnCallBackResp2* parser = Find(api);
    if (!parser)
        return std::make_shared<Response>(100000, "[" + api + "]: error=未注册解析器");
    try {
        return (*parser)(api, json);
    } catch (const std::exception& e) {
        // The error text includes the whole body, so it can be as long as the answer and holds
        // whatever the server sent.
        return std::make_shared<Response>(100000, "[" + api + "]: error=" + e.what() + ", json=" + json);
    }
}

} // namespace NetWork
