#pragma once
// The loopback-only controls under "/_sandbox": scenario rules, the clock, and order inspection.
//   GET    /_sandbox/health          {"ok": true, "name": "kt-sandbox", "port": N}
//   POST   /_sandbox/scenario        add a rule (object) or rules (array)
//   GET    /_sandbox/scenario        the rules in force
//   DELETE /_sandbox/scenario        clear every rule
//   POST   /_sandbox/reset           clear every rule and go back to the machine's clock
//   GET    /_sandbox/clock           {"unix": now}
//   POST   /_sandbox/clock           {"unix": N, "frozen": bool} or {"real": true}
//   GET    /_sandbox/orders/{key}    the order as JSON
//   POST   /_sandbox/orders/{key}    {"state": N} forces its state
#include <string>

#include "sandbox_context.h"
#include "wire_request.h"

class AdminControls {
public:
    explicit AdminControls(SandboxContext& ctx) : ctx(ctx) {}
    Answer Handle(const IncomingRequest& in, const std::string& path);

private:
    SandboxContext& ctx;
};
