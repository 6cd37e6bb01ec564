#pragma once
// Plays a whole-game script on the real game scene in process, with the player the kitchen-tower
// binary plays it with (taps land where a finger would), and lets the test look at the scene after
// every frame: what a script cannot say by itself, such as how many pointing hands show at once.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/script_player.h"
#include "game_fixture.h"

class ScriptFixture : public GameFixture {
protected:
    static constexpr const char* kContent = "UI/Building/Viewport/Content/";

    // Plays source from the game's first frame (StartGame has run it) to its end or its quit,
    // calling afterFrame after every frame. The script's error ("script:LINE: why"), or "".
    std::string PlayScript(const std::string& source, const std::function<void()>& afterFrame = {},
                           double mostSeconds = 3 * 3600) {
        std::vector<ScriptCommand> commands;
        std::string error;
        if (!ParseScript(source, "script", commands, error))
            return error;
        bool quit = false;
        ScriptHost host;
        host.away = [this](double seconds) { Away(seconds); };
        host.shot = [](const std::string&) { return true; }; // nothing is drawn in process
        host.quit = [&quit] { quit = true; };
        ScriptPlayer player(std::move(commands), "script", host);
        const long mostFrames = std::lround(mostSeconds * 60);
        for (long frame = 0;; ++frame) {
            player.AfterFrame(*engine);
            if (player.Failed())
                return player.Error();
            if (quit || player.Finished())
                return "";
            if (frame >= mostFrames)
                return "the script ran past " + std::to_string(mostFrames) + " frames";
            engine->RunFrame(kFrame);
            if (afterFrame)
                afterFrame();
            if (::testing::Test::HasFatalFailure())
                return "stopped by a failed check";
        }
    }

    // The pointing hands in view, by the path of their marker (the holder of a "Hand").
    std::vector<std::string> Hands() const {
        std::vector<std::string> hands;
        if (platform::GameObject* ui = Find("UI"))
            CollectHands(*ui, hands);
        return hands;
    }

private:
    static void CollectHands(const platform::GameObject& o, std::vector<std::string>& out) {
        if (!o.ActiveInHierarchy())
            return;
        if (const auto* image = o.GetComponent<platform::Image>())
            if (image->sprite == "hand_pointer")
                out.push_back(o.name == "Hand" && o.Parent() ? o.Parent()->Path() : o.Path());
        for (std::size_t i = 0; i < o.ChildCount(); ++i)
            CollectHands(*o.Child(i), out);
    }
};
