#pragma once
// The game server stand-in under "/api": checks every call's signature and time stamp, opens
// encrypted envelopes, and answers each path of the client's catalogue with a well-formed
// record. Its own failures are answers with a code (1099 for a signature or time stamp it
// refuses, 20001 for a request it cannot use), never HTTP errors.
#include <string>

#include "sandbox_context.h"
#include "wire_request.h"

class GameServer {
public:
    explicit GameServer(SandboxContext& ctx) : ctx(ctx) {}
    // api is the path below "/api/", e.g. "charge/create/"; rule the scenario rule in force.
    Answer Handle(const IncomingRequest& in, const std::string& api, const ScenarioRule* rule);

private:
    SandboxContext& ctx;
};

// The shaped error answer of the game server (also used for HTTP-level errors on its paths).
std::string GameServerErrorBody(int code, const std::string& error, std::int64_t now);
