#pragma once
// The building on the main screen: the restaurant at the top, the elevator shaft down the left,
// the kitchen floors stacked below, all in a vertical scroll view under the top bar. Also the
// flying-coin layer. The stable scene paths are listed in docs/scene.md.
namespace platform {
class GameObject;
class Prefab;
} // namespace platform

class CoinItemPool;
class GameManager;

// Builds the building under the canvas and hands its stations, the floor template and the floor
// container to the game manager, which builds the floors from the save at its start.
void BuildBuilding(platform::GameObject& canvas, GameManager& gm);

// The templates of one kitchen floor and of one cook.
platform::Prefab MakeKitchenPrefab();
platform::Prefab MakeCookPrefab();
platform::Prefab MakeWaiterPrefab();

// Parts of BuildBuilding, each under the scroll view's content.
void BuildRestaurant(platform::GameObject& content, GameManager& gm);
void BuildElevator(platform::GameObject& content, GameManager& gm);
