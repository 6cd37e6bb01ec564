#pragma once
// Plays a script frame by frame: commands run between frames, `wait S` lets S seconds of frames
// (at 60 a second) pass first, `wait-for PATH S` lets frames pass until PATH shows, and a
// `repeat` block goes back to its head at its `end`. The same player drives the headless loop and
// the window.
#include <memory>
#include <string>
#include <vector>

#include "app/checkout_script.h"
#include "app/script_runner.h"

class ScriptPlayer {
public:
    ScriptPlayer(std::vector<ScriptCommand> commands, std::string name, ScriptHost host)
        : commands(std::move(commands)), name(std::move(name)), host(std::move(host)) {}

    // Called after every frame of the game scene. Runs the commands that are due.
    void AfterFrame(platform::Engine& engine);

    bool Finished() const {
        return next >= commands.size() && framesToWait == 0 && !checkout && !waitingFor && !locating;
    }
    // A command waits on the browser, which runs in real time: frames must be paced at 60 a
    // second (the headless loop sleeps between them meanwhile).
    bool WaitsInRealTime() const { return checkout != nullptr; }
    // A `wait-for` is waiting for its object to show.
    bool WaitsForScene() const { return waitingFor != nullptr; }
    bool QuitRequested() const { return quit; }
    bool Failed() const { return !error.empty(); }
    const std::string& Error() const { return error; }

private:
    std::vector<ScriptCommand> commands;
    std::string name;
    ScriptHost host;
    std::size_t next = 0;
    long framesToWait = 0;
    // A wait-for under way: its command and the frames it may still take.
    const ScriptCommand* waitingFor = nullptr;
    long framesLeft = 0;
    // A locate under way: its command, the point seen and for how many frames it has stayed.
    const ScriptCommand* locating = nullptr;
    platform::Vec2 located;
    int steadyFrames = 0;
    std::string locateError;
    std::vector<int> passes; // of the repeats under way, innermost last
    std::unique_ptr<CheckoutScriptStep> checkout;
    int checkoutLine = 0;
    bool quit = false;
    std::string error;
};
