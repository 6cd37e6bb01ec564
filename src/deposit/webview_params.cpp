/*
 * Answers the checkout's questions from the order's own data: its channel and currency, whether an
 * address ends the payment, and which script belongs to a page. Address tests skip empty markers,
 * since an empty string is found in every address. DeBase64JS has to run once before scripts are
 * looked up or listed as readable text; a second run would try to decode plain text.
 */
#include "deposit/webview_params.h"

#include <exception>

#include "foundation/crypto/base64.h"
#include "foundation/debug_log.h"

// For order_id "shop_7_123" the result is "shop_7"; "_123" gives "". Once channel is filled, a
// later change of order_id has no effect.
const std::string& WebViewParams::ChannelName() {
    if (!channel.empty())
        return channel;
    const std::size_t last = order_id.rfind('_');
    if (last != std::string::npos && last > 0)
        channel = order_id.substr(0, last);
    return channel;
}

std::string WebViewParams::Currency() const {
    return currency.empty() ? std::string("USD") : currency;
}

bool WebViewParams::CheckChargeEnd(const std::string& url) const {
    if (url.empty())
        return false;
    for (const std::string& marker : sub_string)
        if (!marker.empty() && url.find(marker) != std::string::npos)
            return true;
    return false;
}

std::string WebViewParams::CheckEvaluateJavaScript(const std::string& url) const {
    for (const NetWork::JavaScript& js : javascripts)
        if (!js.sub_string.empty() && url.find(js.sub_string) != std::string::npos)
            return js.script;
    return {};
}

void WebViewParams::DeBase64JS() {
    std::vector<NetWork::JavaScript> decoded;
    decoded.reserve(javascripts.size());
    for (NetWork::JavaScript& js : javascripts) {
        // Caught per script, so one bad entry does not lose the others. Survivors keep their
        // order, which matters because lookup takes the first match.
        try {
            decoded.push_back({js.sub_string, HelperFuncs::Base64StringToString(js.script)});
        } catch (const std::exception&) {
            DebugLog::LogError(DebugLog::DepositError + "WebViewParams.DeBase64JS: a page script of " +
                               std::to_string(js.script.size()) + " characters is not Base64; dropped" +
                               DebugLog::End);
        }
    }
    javascripts = std::move(decoded);
}

std::string WebViewParams::JavaScriptsToString() const {
    std::string out;
    for (const NetWork::JavaScript& js : javascripts)
        out += " <size=36><color=#ff0000ff>sub_string=" + js.sub_string +
               "</color></size>\nscript=" + js.script + "\n";
    return out;
}

void WebViewParams::PrintSubStrings() const {
    std::string line = "sub_string:";
    for (const std::string& marker : sub_string)
        line += marker + " ";
    DebugLog::Log(line);
}
