#pragma once
// The two scenes of the game: "Loading" (the loading screen) and "Game" (the restaurant).
namespace platform {
class Engine;
class GameObject;
} // namespace platform

void BuildLoadingScene(platform::Engine& engine, platform::GameObject& root);
void BuildGameScene(platform::Engine& engine, platform::GameObject& root);
