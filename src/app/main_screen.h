#pragma once
// The main screen's fixed parts: the top bar with the balances and the idle rate.
namespace platform {
class GameObject;
}
class GameManager;

// Builds "UI/TopBar" under the canvas and hands its labels to the game manager.
void BuildTopBar(platform::GameObject& canvas, GameManager& gameManager);
