#include "app/script_player.h"

#include <chrono>
#include <cmath>

#include "platform/services.h"

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

void ScriptPlayer::AfterFrame(platform::Engine& engine) {
    if (framesToWait > 0 && --framesToWait > 0)
        return;
    auto realNow = [this] { return host.realSeconds ? host.realSeconds() : SteadySeconds(); };
    if (checkout) {
        CheckoutScriptStep::State state = checkout->Poll(realNow());
        if (state == CheckoutScriptStep::State::Waiting)
            return;
        if (state == CheckoutScriptStep::State::Failed) {
            error = name + ":" + std::to_string(checkoutLine) + ": " + checkout->Error();
            checkout.reset();
            return;
        }
        checkout.reset();
    }
    while (!quit && error.empty() && next < commands.size()) {
        const ScriptCommand& cmd = commands[next++];
        if (cmd.verb == "wait") {
            framesToWait = std::lround(cmd.seconds * 60.0);
            if (framesToWait > 0)
                return;
            continue;
        }
        if (cmd.verb == "web-click" || cmd.verb == "web-wait") {
            checkout = std::make_unique<CheckoutScriptStep>(cmd, platform::GetServices().webViews, realNow());
            checkoutLine = cmd.line;
            return;
        }
        if (!RunScriptCommand(cmd, engine, host, name, error, quit))
            return;
    }
}
