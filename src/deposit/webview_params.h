#pragma once
// What a payment order hands to the checkout web view: the channel that opened it, the order's
// numbers, the page to open, the end-of-payment markers and, for card checkouts, the page
// scripts to inject. Built by the deposit screen and the card form.
#include <string>
#include <vector>

#include "net/charge_records.h"

struct WebViewParams {
    std::string deposite_type; // "paypal" or "credit_card"
    int charge_id = 0;
    std::string order_id;                // the game server's order id, or the app's own on the payment centre
    std::string order_no;                // the payment centre's order number; empty on the game server
    std::string channel;                 // filled by ChannelName
    std::string url;                     // the checkout page
    std::string currency;                // empty means "USD"
    std::vector<std::string> sub_string; // end markers
    std::vector<NetWork::JavaScript> javascripts; // page scripts (Base64 until DeBase64JS)
    std::string purchase;                         // the order's key in the purchase model

    // `channel`, else the part of order_id before its last "_" when that "_" is not its first
    // character (kept in `channel`), else "".
    const std::string& ChannelName();
    // `currency`, or "USD" when empty.
    std::string Currency() const;
    // True when url contains one of the end markers (plain, case-sensitive substring test; an
    // empty address or marker list never matches).
    bool CheckChargeEnd(const std::string& url) const;
    // The script of the first page script whose sub_string url contains; "" when none does.
    std::string CheckEvaluateJavaScript(const std::string& url) const;
    // Replaces every page script by the text its Base64 form decodes to. A script that is not
    // Base64 is dropped (and logged by its length only: it may carry card data).
    void DeBase64JS();
    // The page scripts as rich text for the developer panel.
    std::string JavaScriptsToString() const;
    // Logs "sub_string:" and every marker, each followed by a blank.
    void PrintSubStrings() const;
};
