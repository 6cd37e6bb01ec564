#include "app/script_player.h"

#include <cmath>

void ScriptPlayer::AfterFrame(platform::Engine& engine) {
    if (framesToWait > 0 && --framesToWait > 0)
        return;
    while (!quit && error.empty() && next < commands.size()) {
        const ScriptCommand& cmd = commands[next++];
        if (cmd.verb == "wait") {
            framesToWait = std::lround(cmd.seconds * 60.0);
            if (framesToWait > 0)
                return;
            continue;
        }
        if (!RunScriptCommand(cmd, engine, host, name, error, quit))
            return;
    }
}
