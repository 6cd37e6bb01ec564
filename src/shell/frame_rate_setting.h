#pragma once
// The player's frame-rate choice: 60 frames a second (the default) or 30, which halves the
// drawing and so the power the game draws. It lives in the preference store beside the saved
// game, so it outlives a restart, and goes to the engine, whose window draws at that rate (the
// game itself steps at the same rate either way).
namespace platform {
class Engine;
}

namespace FrameRateSetting {

constexpr const char* kKey = "FrameRate";
constexpr int kFull = 60;
constexpr int kSaving = 30;

// The saved choice; 60 when none was saved or the store holds something else.
int Saved();
// Saves the choice (60 or 30; anything else counts as 60) and hands it to the engine.
void Choose(platform::Engine& engine, int framesPerSecond);
// Hands the saved choice to the engine.
void Apply(platform::Engine& engine);

} // namespace FrameRateSetting
