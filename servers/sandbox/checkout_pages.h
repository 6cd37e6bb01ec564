#pragma once
// The checkout pages the game's web view opens: /checkout/{order} shows the order with a Pay and
// a Cancel button. Pay settles it as paid (unless a scenario leaves it unpaid) and moves to
// /checkout/{order}/paid; Cancel settles it as cancelled and moves to /checkout/{order}/cancelled.
// Both end addresses are the order's end markers.
#include <string>

#include "sandbox_context.h"
#include "wire_request.h"

class CheckoutPages {
public:
    explicit CheckoutPages(SandboxContext& ctx) : ctx(ctx) {}
    // path starts with "/checkout/".
    Answer Handle(const IncomingRequest& in, const std::string& path);

private:
    SandboxContext& ctx;
};
