#pragma once
// The loopback-only controls under "/_sandbox": scenario rules, the clock, and order inspection.
// A web page in a browser on the same machine must not reach them (it could force an order to
// paid): every call but the health check carries the control token printed at start-up in the
// header X-Sandbox-Token, calls other than GET send application/json, and a call from a page of
// another origin (an Origin header other than the sandbox's own) is refused.
//   GET    /_sandbox/health          {"ok": true, "name": "kt-sandbox", "port": N}
//   POST   /_sandbox/scenario        add a rule (object) or rules (array)
//   GET    /_sandbox/scenario        the rules in force
//   DELETE /_sandbox/scenario        clear every rule
//   POST   /_sandbox/reset           clear every rule and go back to the machine's clock
//   GET    /_sandbox/clock           {"unix": now}
//   POST   /_sandbox/clock           {"unix": N, "frozen": bool} or {"real": true}
//   GET    /_sandbox/orders/{key}    the order as JSON
//   POST   /_sandbox/orders/{key}    {"state": N} forces its state
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "sandbox_context.h"
#include "wire_request.h"

// The parts of a control call its guard looks at.
struct ControlCall {
    std::string method;
    std::string path;
    std::string contentType;
    std::string origin; // "" when the caller sent no Origin header
    bool hasOrigin = false;
    std::string token; // X-Sandbox-Token
};

// The HTTP status and reason for refusing the call, or nothing when it may go on.
std::optional<std::pair<int, std::string>> RefuseControlCall(const ControlCall& call, std::string_view token,
                                                             int port);

class AdminControls {
public:
    explicit AdminControls(SandboxContext& ctx) : ctx(ctx) {}
    Answer Handle(const IncomingRequest& in, const std::string& path);

private:
    SandboxContext& ctx;
};
