/*
 * Plays a parsed script over many frames. Each AfterFrame call first settles whatever is pending
 * (a wait, a `wait-for`, a `locate` or a web step) and then runs commands until one has to wait,
 * the script ends, or a quit or an error stops it. waitingFor and locating point into commands, so
 * that list must not change while they are set. Once error is set, no further command runs.
 */
#include "app/script_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/input.h"
#include "platform/services.h"

namespace {

// Seconds as the script wrote them: 90, 2.5.
std::string FormatSeconds(double s) {
    // to_string writes six decimals: 2.5 becomes "2.500000" and is cut to "2.5". For 90 the cut
    // stops at the point, so the zero of 90 survives, and the point goes next.
    std::string text = std::to_string(s);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// How long `where` waits for its button, and the frames it must stay put.
constexpr double kLocateSeconds = 10;
constexpr int kSteadyFrames = 10;

// A steady clock has no meaningful zero but never jumps back, so only differences between two
// readings count.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

void ScriptPlayer::AfterFrame(platform::Engine& engine) {
    // A wait of 3 frames returns on the next two calls and goes on with the third. At 0 nothing is
    // counted.
    if (framesToWait > 0 && --framesToWait > 0)
        return;
    if (waitingFor) {
        if (!ShownAtPath(engine, waitingFor->path)) {
            // Counts frames, not real time. The message is built before waitingFor is cleared,
            // because it reads the path and line through it.
            if (--framesLeft > 0)
                return;
            error = name + ":" + std::to_string(waitingFor->line) + ": " + waitingFor->path +
                    " did not show within " + FormatSeconds(waitingFor->seconds) + " s";
            waitingFor = nullptr;
            return;
        }
        waitingFor = nullptr;
    }
    if (locating) {
        // The button's place is told once it can be tapped and has stayed put (a sliding screen
        // or a scroll may still be carrying it).
        platform::Vec2 point;
        if (platform::TapPointAsPlayer(engine, locating->path, point, &locateError)) {
            // Counts readings equal to the one before. The first sighting never matches the
            // starting place, so a button that holds still is told on its eleventh reading. A
            // reading without a tap point starts the count again.
            steadyFrames = point.x == located.x && point.y == located.y ? steadyFrames + 1 : 0;
            located = point;
        } else {
            steadyFrames = 0;
        }
        if (steadyFrames < kSteadyFrames) {
            if (--framesLeft > 0)
                return;
            error = name + ":" + std::to_string(locating->line) + ": " +
                    (locateError.empty() ? locating->path + " kept moving" : locateError) + " (for " +
                    FormatSeconds(kLocateSeconds) + " s)";
            locating = nullptr;
            return;
        }
        std::printf("%s\n", LocateLine(host, "locate", locating->path, located.x, located.y).c_str());
        // Flushed at once, so that a program reading the output through a pipe gets the place
        // while the script is still running.
        std::fflush(stdout);
        locating = nullptr;
    }
    // Web steps are timed in real seconds, from the host's clock if it gives one, unlike the waits
    // above, which count frames.
    auto realNow = [this] { return host.realSeconds ? host.realSeconds() : SteadySeconds(); };
    if (checkout) {
        CheckoutScriptStep::State state = checkout->Poll(realNow());
        if (state == CheckoutScriptStep::State::Waiting)
            return;
        if (state == CheckoutScriptStep::State::Failed) {
            // The step's error has to be copied before reset destroys the step.
            error = name + ":" + std::to_string(checkoutLine) + ": " + checkout->Error();
            checkout.reset();
            return;
        }
        if (const auto found = checkout->Found()) {
            std::printf("%s\n",
                        LocateLine(host, "web-locate", checkout->Selector(), found->x, found->y).c_str());
            std::fflush(stdout);
        }
        checkout.reset();
    }
    while (!quit && error.empty() && next < commands.size()) {
        // next moves on before the command runs, so after each return below the script resumes
        // with the following command.
        const ScriptCommand& cmd = commands[next++];
        if (cmd.verb == "wait") {
            // Sixty frames make a second. A wait that rounds to 0 frames goes straight on within
            // this frame.
            framesToWait = std::lround(cmd.seconds * 60.0);
            if (framesToWait > 0)
                return;
            continue;
        }
        if (cmd.verb == "wait-for") {
            if (ShownAtPath(engine, cmd.path))
                continue;
            waitingFor = &cmd;
            // At least one frame, so even a limit of 0 seconds gets a second look on the next
            // frame.
            framesLeft = std::max(1L, std::lround(cmd.seconds * 60.0));
            return;
        }
        if (cmd.verb == "locate") {
            // Told before the button is found, whereas ordinary commands are told after they have
            // run.
            if (host.ran)
                host.ran(cmd);
            locating = &cmd;
            steadyFrames = 0;
            // A place no button has, so the first real point counts as a move.
            located = {-1e9f, -1e9f};
            locateError.clear();
            framesLeft = std::lround(kLocateSeconds * 60.0);
            return;
        }
        // match is the index of the block's `end`. passes holds one counter for each open block,
        // the innermost last; a skipped block adds none, because the jump also passes the `end`
        // that would remove it.
        if (cmd.verb == "repeat") {
            if (!cmd.path.empty() && ShownAtPath(engine, cmd.path)) {
                next = cmd.match + 1; // there already: skip the block
                continue;
            }
            passes.push_back(1);
            continue;
        }
        // Here match leads back to the `repeat`. With a count of 3 the counter goes 1, 2, 3 and
        // the block runs three times; jumping to match + 1 avoids pushing a second counter.
        // Running out of passes is the normal end without a path, but an error when the path still
        // does not show.
        if (cmd.verb == "end") {
            const ScriptCommand& head = commands[cmd.match];
            const bool reached = !head.path.empty() && ShownAtPath(engine, head.path);
            if (!reached && passes.back() < head.count) {
                ++passes.back();
                next = cmd.match + 1;
                continue;
            }
            passes.pop_back();
            if (!head.path.empty() && !reached) {
                error = name + ":" + std::to_string(head.line) + ": " + head.path + " did not show in " +
                        std::to_string(head.count) + " passes";
                return;
            }
            continue;
        }
        if (cmd.verb == "web-click" || cmd.verb == "web-locate" || cmd.verb == "web-wait") {
            if (host.ran)
                host.ran(cmd);
            // Only starts the step; the first Poll comes with the next frame.
            checkout = std::make_unique<CheckoutScriptStep>(cmd, platform::GetServices().webViews, engine,
                                                            realNow());
            checkoutLine = cmd.line;
            return;
        }
        if (!RunScriptCommand(cmd, engine, host, name, error, quit))
            return;
        if (host.ran && !quit)
            host.ran(cmd);
    }
    // What the quit left is checked after it: the save the quit notice wrote.
    while (quit && error.empty() && next < commands.size() && commands[next].verb == "expect-save")
        RunScriptCommand(commands[next++], engine, host, name, error, quit);
}
