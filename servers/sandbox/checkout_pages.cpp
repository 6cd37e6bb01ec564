#include "checkout_pages.h"

#include <optional>

namespace {

bool ValidKey(const std::string& key) {
    if (key.empty() || key.size() > 64)
        return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-'))
            return false;
    return true;
}

const char* StateName(OrderState s) {
    switch (s) {
    case OrderState::Creat:
        return "created";
    case OrderState::Paying:
        return "waiting for payment";
    case OrderState::PayFailed:
        return "failed";
    case OrderState::PaySuccess:
        return "paid";
    case OrderState::PayBacking:
        return "being refunded";
    case OrderState::PayBacked:
        return "refunded";
    case OrderState::PayCancel:
        return "cancelled";
    }
    return "unknown";
}

Answer Page(int status, const std::string& title, const std::string& content) {
    Answer a;
    a.status = status;
    a.contentType = "text/html; charset=utf-8";
    a.body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
             "content=\"width=device-width\"><title>" +
             HtmlEscape(title) +
             "</title><style>body{font-family:sans-serif;margin:2em;}button{font-size:1.2em;"
             "margin:0.5em;padding:0.5em 2em;}</style></head><body><h1>" +
             HtmlEscape(title) + "</h1>\n" + content + "\n</body></html>\n";
    a.summary = std::to_string(status) + " " + title;
    return a;
}

Answer Redirect(const std::string& location, const std::string& summary) {
    Answer a;
    a.status = 303;
    a.contentType = "text/plain";
    a.body = "See " + location;
    a.location = location;
    a.summary = summary;
    return a;
}

std::string OrderFacts(const Order& o) {
    std::string amount =
        o.amount > 0 ? MoneyText(o.amount) + " " + o.currency : "charge " + std::to_string(o.chargeId);
    std::string facts = "<p>Order <b id=\"kt-order\">" + HtmlEscape(o.key) +
                        "</b></p>\n<p>Amount <b id=\"kt-amount\">" + HtmlEscape(amount) + "</b> via " +
                        HtmlEscape(o.channel.empty() ? "checkout" : o.channel) + "</p>\n";
    if (!o.cardLast4.empty())
        facts += "<p>Card ending in " + HtmlEscape(o.cardLast4) + "</p>\n";
    facts += "<p>State <b id=\"kt-state\">" + std::string(StateName(o.state)) + "</b></p>";
    return facts;
}

} // namespace

Answer CheckoutPages::Handle(const IncomingRequest& in, const std::string& path) {
    std::string rest = path.substr(std::string("/checkout/").size());
    std::string key = rest.substr(0, rest.find('/'));
    std::string action = rest.size() > key.size() ? rest.substr(key.size() + 1) : "";
    if (!ValidKey(key))
        return Page(404, "No such order", "<p>This checkout address names no order.</p>");
    std::optional<Order> order = ctx.orders.Find(key);
    if (!order)
        return Page(404, "No such order", "<p>There is no order " + HtmlEscape(key) + ".</p>");
    const std::string base = "/checkout/" + key;
    bool get = in.method == "GET";
    bool post = in.method == "POST";

    if (action.empty() && get) {
        bool open = order->state == OrderState::Creat || order->state == OrderState::Paying;
        std::string content = OrderFacts(*order);
        if (open) {
            content += "\n<form method=\"post\" action=\"" + base +
                       "/pay\" id=\"kt-pay-form\">"
                       "<input type=\"hidden\" name=\"kt-helper\" id=\"kt-helper\" value=\"0\">"
                       "<button type=\"submit\" id=\"kt-pay\">Pay</button></form>\n"
                       "<form method=\"post\" action=\"" +
                       base +
                       "/cancel\" id=\"kt-cancel-form\">"
                       "<button type=\"submit\" id=\"kt-cancel\">Cancel</button></form>";
        }
        return Page(200, "Kitchen Tower checkout", content);
    }
    if ((action == "pay" || action == "cancel") && post) {
        bool pay = action == "pay";
        WireRequest form = ParseWireRequest(in);
        const std::string* helper = form.error.empty() ? form.Find("kt-helper") : nullptr;
        bool open = order->state == OrderState::Creat || order->state == OrderState::Paying;
        if (open && !(pay && order->leaveUnpaid))
            ctx.orders.Settle(key, pay ? OrderState::PaySuccess : OrderState::PayCancel,
                              ctx.clock.NowSeconds(), helper && *helper == "1");
        return Redirect(base + (pay ? "/paid" : "/cancelled"), std::string(pay ? "pay " : "cancel ") + key);
    }
    if ((action == "paid" || action == "cancelled") && get) {
        std::string title = action == "paid" ? "Payment finished" : "Payment cancelled";
        return Page(200, title, OrderFacts(*order) + "\n<p>You can return to the game.</p>");
    }
    if (action == "pay" || action == "cancel" || action.empty() || action == "paid" ||
        action == "cancelled") {
        return Page(405, "Method not allowed", "<p>Use the buttons of the checkout page.</p>");
    }
    return Page(404, "No such page", "<p>This checkout address names no page.</p>");
}
