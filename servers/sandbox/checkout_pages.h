#pragma once
// The checkout pages the game's web view opens, plain HTML with every outside text escaped:
//   GET  /checkout/{order}            the order with a Pay (id "pay") and a Cancel (id "cancel") button
//   POST /checkout/{order}/pay        PayPal: settles it as paid, then /paid; a card order with a
//                                     verification code moves on to /3ds instead
//   GET  /checkout/{order}/3ds        the card's 3-D Secure page: a form without any button a player
//                                     could press; only the injected page script fills in its one-time
//                                     code and sends it (and a Cancel button)
//   POST /checkout/{order}/3ds        the right code settles the order as paid, then /paid
//   POST /checkout/{order}/cancel     settles it as cancelled, then /cancelled
//   GET  /checkout/{order}/paid|cancelled   the end pages, whose addresses are the order's end markers
// A scenario can leave an order unpaid after Pay. A settled order stays as it is.
#include <string>
#include <vector>

#include "sandbox_context.h"
#include "wire_request.h"

class CheckoutPages {
public:
    explicit CheckoutPages(SandboxContext& ctx) : ctx(ctx) {}
    // path starts with "/checkout/".
    Answer Handle(const IncomingRequest& in, const std::string& path);

private:
    Answer VerificationPage(const Order& order, int status, const std::string& notice);
    SandboxContext& ctx;
};

// The address fragments that end a checkout of the order (its end pages); nothing earlier in the
// flow contains them.
std::vector<std::string> CheckoutEndMarkers(const std::string& orderKey);
// The address fragment of the order's 3-D Secure page, which its page script is meant for.
std::string CardVerificationMarker(const std::string& orderKey);
// A fresh one-time code for a card order's 3-D Secure page.
std::string NewVerificationCode();
// The page script of a card checkout: it defines all(), which fills the one-time code into the
// 3-D Secure page's form and sends it.
std::string CardVerificationScript(const std::string& code);
