#pragma once
// Writes what the balance player does as a game script (see docs/scene.md) that the game itself
// can play: each tap as `tap PATH` after a `wait` for the game time since the last command, and,
// before a tap in the building, the `scroll` a player makes to bring the button into view. While
// it records, the player taps only as a player can (the button on the screen and on top), so
// the script plays in the game exactly as the run played.
#include <fstream>
#include <string>

class BalanceGame;

class ScriptRecorder {
public:
    // Records the first `seconds` of game time into the file at path.
    ScriptRecorder(const std::string& path, double seconds, const std::string& heading);
    bool Open() const { return out.good(); }
    bool Recording(double now) const { return now < until; }

    // Taps the button at path as a player would, recording the scroll and the tap; false when
    // it cannot be tapped (missing, hidden, disabled, covered).
    bool Tap(BalanceGame& game, const std::string& path);
    // The wait to the end of the recorded time and the closing lines.
    void Finish(BalanceGame& game, const std::string& closing);

private:
    void WaitUntil(double now);
    std::ofstream out;
    double until;
    long framesWritten = 0;
};
