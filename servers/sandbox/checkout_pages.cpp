/*
 * Turns a request under "/checkout/" into an HTML page or a redirect, and settles the order when
 * the right form is posted. Handle cuts the order key and the action out of the path, looks the
 * order up in the shared context and picks the answer by action, method and order state. A GET
 * only shows the order; a POST that settles it answers with a redirect, so the next page reads the
 * order anew. The address fragments and the page script built here must agree with the paths and
 * element ids of these pages.
 */
#include "checkout_pages.h"

#include <optional>

#include "wire_signatures.h"

namespace {

// Accepts 1 to 64 ASCII letters, digits, '_' and '-'. Handle puts the key unescaped into form
// actions and redirect addresses, so allowing a quote, '<' or '/' here would break those.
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
    // Reached by a value that has no case above, so the page still has a state to show.
    return "unknown";
}

// The look of a payment provider's page: a bar that says it is a secure payment, the order on a
// card, one strong Pay button and a plain Cancel one.
constexpr const char* kPageStyle =
    "*{box-sizing:border-box}"
    "body{margin:0;font-family:'DejaVu Sans',Arial,sans-serif;background:#eef1f5;color:#1d2433}"
    "header{background:#17325e;color:#fff;padding:14px 20px;font-size:15px;letter-spacing:.03em}"
    "header b{font-size:17px;margin-right:8px}"
    "main{margin:18px;background:#fff;border-radius:14px;box-shadow:0 2px 12px rgba(20,30,60,.14);"
    "padding:20px 22px}"
    "h1{font-size:22px;margin:0 0 12px}"
    "p{margin:10px 0;font-size:16px;color:#4a5468}"
    "p b{color:#1d2433}"
    "#kt-amount{font-size:19px}"
    "form{margin:0}"
    "button{display:block;width:100%;font-size:18px;padding:14px;margin-top:14px;border-radius:10px;"
    "border:1px solid #c5ccd8;background:#fff;color:#1d2433;cursor:pointer}"
    "button:hover{background:#f4f6f9}"
    "#pay{background:#1f6feb;border-color:#1f6feb;color:#fff;font-weight:bold}"
    "#pay:hover{background:#1958c4}"
    "footer{margin:0 20px 20px;font-size:13px;color:#7a8396;text-align:center}";

// Escapes the title but inserts content as it stands, so callers must escape outside text before
// they pass it.
Answer Page(int status, const std::string& title, const std::string& content) {
    Answer a;
    a.status = status;
    a.contentType = "text/html; charset=utf-8";
    // The empty icon keeps browsers from asking for /favicon.ico.
    a.body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
             "content=\"width=device-width\"><link rel=\"icon\" href=\"data:,\"><title>" +
             HtmlEscape(title) + "</title><style>" + kPageStyle +
             "</style></head><body><header><b>Secure payment</b>Kitchen Tower sandbox</header><main><h1>" +
             HtmlEscape(title) + "</h1>\n" + content +
             "\n</main><footer>Test payments only: no money changes hands.</footer></body></html>\n";
    a.summary = std::to_string(status) + " " + title;
    return a;
}

// Status 303 makes the browser fetch location with a GET after a POST, so reloading the page it
// lands on does not send the form again.
Answer Redirect(const std::string& location, const std::string& summary) {
    Answer a;
    a.status = 303;
    a.contentType = "text/plain";
    a.body = "See " + location;
    a.location = location;
    a.summary = summary;
    return a;
}

// Says whether the order can still be settled. It guards each Settle call in Handle and decides
// whether a page offers its forms.
bool Open(const Order& o) {
    return o.state == OrderState::Creat || o.state == OrderState::Paying;
}

// How the page names the way an order is paid: as a payer reads it, not the wire's channel name.
std::string ChannelName(const std::string& channel) {
    if (channel.empty())
        return "checkout";
    if (channel == "paypal")
        return "PayPal";
    if (channel == "credit_card")
        return "card";
    // Other channel names are shown unchanged; OrderFacts escapes the result.
    return channel;
}

std::string OrderFacts(const Order& o) {
    // Without a positive amount the charge id stands in: amount 0 and chargeId 7 give "charge 7".
    std::string amount =
        o.amount > 0 ? MoneyText(o.amount) + " " + o.currency : "charge " + std::to_string(o.chargeId);
    std::string facts = "<p>Order <b id=\"kt-order\">" + HtmlEscape(o.key) +
                        "</b></p>\n<p>Amount <b id=\"kt-amount\">" + HtmlEscape(amount) + "</b> via " +
                        HtmlEscape(ChannelName(o.channel)) + "</p>\n";
    if (!o.cardLast4.empty())
        facts += "<p>Card ending in " + HtmlEscape(o.cardLast4) + "</p>\n";
    facts += "<p>State <b id=\"kt-state\">" + std::string(StateName(o.state)) + "</b></p>";
    return facts;
}

std::string CancelForm(const std::string& base) {
    return "<form method=\"post\" action=\"" + base +
           "/cancel\" id=\"kt-cancel-form\"><button type=\"submit\" id=\"cancel\">Cancel</button></form>";
}

} // namespace

// These must stay equal to the addresses Handle redirects to after pay and cancel: order "A1"
// gives "/checkout/A1/paid" and "/checkout/A1/cancelled".
std::vector<std::string> CheckoutEndMarkers(const std::string& orderKey) {
    return {"/checkout/" + orderKey + "/paid", "/checkout/" + orderKey + "/cancelled"};
}

std::string CardVerificationMarker(const std::string& orderKey) {
    return "/checkout/" + orderKey + "/3ds";
}

std::string NewVerificationCode() {
    return RandomDigits(8);
}

// The code lands unescaped inside a quoted script string, so it must hold no quote or backslash.
// all() returns false where the form is absent, as on the other pages or once the order is
// settled.
std::string CardVerificationScript(const std::string& code) {
    // Runs once per page: a second call (the web view may evaluate all() again) sends nothing.
    return "function all(){var f=document.getElementById('kt-3ds-form');"
           "var c=document.getElementById('kt-3ds-code');"
           "if(!f||!c||f.getAttribute('data-sent')){return false;}"
           "c.value='" +
           code + "';f.setAttribute('data-sent','1');f.submit();return true;}";
}

Answer CheckoutPages::VerificationPage(const Order& order, int status, const std::string& notice) {
    const std::string base = "/checkout/" + order.key;
    std::string content = OrderFacts(order);
    // A settled order gets neither form nor notice, only its facts, so the page script finds
    // nothing to send.
    if (Open(order)) {
        if (!notice.empty())
            content += "\n<p id=\"kt-notice\">" + HtmlEscape(notice) + "</p>";
        // No button and no text field (a lone text field would send the form on Enter): the
        // page script is the only way through.
        content += "\n<p>Your card issuer is confirming this payment. Please wait.</p>\n"
                   "<form method=\"post\" action=\"" +
                   base +
                   "/3ds\" id=\"kt-3ds-form\">"
                   "<input type=\"hidden\" name=\"code\" id=\"kt-3ds-code\" value=\"\"></form>\n" +
                   CancelForm(base);
    }
    return Page(status, "3-D Secure verification", content);
}

Answer CheckoutPages::Handle(const IncomingRequest& in, const std::string& path) {
    // "/checkout/A1/3ds" gives key "A1" and action "3ds". "/checkout/A1" and "/checkout/A1/" both
    // give an empty action, the main page.
    std::string rest = path.substr(std::string("/checkout/").size());
    std::string key = rest.substr(0, rest.find('/'));
    std::string action = rest.size() > key.size() ? rest.substr(key.size() + 1) : "";
    if (!ValidKey(key))
        return Page(404, "No such order", "<p>This checkout address names no order.</p>");
    // This is a copy: a Settle below does not change it, which is why those branches redirect
    // instead of building a page from it.
    std::optional<Order> order = ctx.orders.Find(key);
    if (!order)
        return Page(404, "No such order", "<p>There is no order " + HtmlEscape(key) + ".</p>");
    const std::string base = "/checkout/" + key;
    bool get = in.method == "GET" || in.method == "HEAD";
    bool post = in.method == "POST";
    // A verification code marks a card order. Without one the "3ds" branches are skipped and that
    // address ends in the 404 below.
    bool card = !order->verifyCode.empty();

    if (action.empty() && get) {
        std::string content = OrderFacts(*order);
        if (Open(*order)) {
            content += "\n<form method=\"post\" action=\"" + base +
                       "/pay\" id=\"kt-pay-form\"><button type=\"submit\" id=\"pay\">Pay</button></form>\n" +
                       CancelForm(base);
        }
        return Page(200, card ? "Kitchen Tower card checkout" : "Kitchen Tower checkout", content);
    }
    if (action == "pay" && post) {
        // An open card order is not settled here; only the right code posted to "/3ds" marks it as
        // paid.
        if (card && Open(*order))
            return Redirect(CardVerificationMarker(key), "pay " + key + " to 3ds");
        // With leaveUnpaid set the order stays open, yet the payer still reaches "/paid", whose
        // state line shows what the order really is.
        if (Open(*order) && !order->leaveUnpaid)
            ctx.orders.Settle(key, OrderState::PaySuccess, ctx.clock.NowSeconds(), false);
        return Redirect(base + "/paid", "pay " + key);
    }
    if (action == "cancel" && post) {
        if (Open(*order))
            ctx.orders.Settle(key, OrderState::PayCancel, ctx.clock.NowSeconds(), false);
        return Redirect(base + "/cancelled", "cancel " + key);
    }
    if (action == "3ds" && card && get)
        return VerificationPage(*order, 200, "");
    if (action == "3ds" && card && post) {
        // A form sent again after success goes to the end page without its code being checked
        // again.
        if (order->state == OrderState::PaySuccess)
            return Redirect(base + "/paid", "3ds again " + key);
        if (!Open(*order))
            return VerificationPage(*order, 200, "");
        WireRequest form = ParseWireRequest(in);
        const std::string* code = form.error.empty() ? form.Find("code") : nullptr;
        // An unreadable body, a missing code and a wrong code get the same 403. The order stays
        // open and the page carries the form again.
        if (!code || !SameDigest(*code, order->verifyCode))
            return VerificationPage(*order, 403, "The card could not be verified.");
        if (!order->leaveUnpaid)
            ctx.orders.Settle(key, OrderState::PaySuccess, ctx.clock.NowSeconds(), true);
        return Redirect(base + "/paid", "3ds passed " + key);
    }
    // The end pages settle nothing and do not check that the state fits the address.
    if ((action == "paid" || action == "cancelled") && get) {
        std::string title = action == "paid" ? "Payment finished" : "Payment cancelled";
        return Page(200, title, OrderFacts(*order) + "\n<p>You can return to the game.</p>");
    }
    // A known action that got this far came with the wrong method, such as a GET of "/pay", and
    // gets 405; unknown actions get 404.
    if (action == "pay" || action == "cancel" || action.empty() || action == "paid" ||
        action == "cancelled" || (action == "3ds" && card)) {
        return Page(405, "Method not allowed", "<p>Use the buttons of the checkout page.</p>");
    }
    return Page(404, "No such page", "<p>This checkout address names no page.</p>");
}
