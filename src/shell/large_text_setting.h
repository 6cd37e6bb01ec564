#pragma once
// The player's large-text choice: every label drawn a quarter larger, each still inside its box
// (the painter makes a label that would not fit smaller again, no smaller than its own size). It
// lives in the preference store under its own key, so it outlives a restart, and goes to the
// engine's text scale.
namespace platform {
class Engine;
}

namespace LargeTextSetting {

constexpr const char* kKey = "LargeText";
constexpr float kScale = 1.25f;

// The saved choice; off when none was saved.
bool Saved();
// Saves the choice and hands its scale to the engine.
void Choose(platform::Engine& engine, bool on);
// Hands the saved choice's scale to the engine.
void Apply(platform::Engine& engine);

} // namespace LargeTextSetting
