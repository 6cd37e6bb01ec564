#pragma once
// Puts the boosts, the offline screen and the barrier into the game scene.
namespace platform {
class GameObject;
}
class GameManager;

// Call after the top bar and the building are built (the badge goes on "TopBar", the barrier
// under the floors' container of the game manager) and before the message boxes, so that these
// draw above the boost and offline screens. Hands the barrier and the boosts to the game manager.
//   UI/OfflinePopup/...   the offline screen (economy/offline_popup.h)
//   UI/BoostPopup/...     the boost screen (rewards/boost_views.h)
//   UI/TopBar/Boost/...   the boost badge
//   <floors>/Barrier/...  the barrier (rewards/barrier_view.h)
void BuildRewards(platform::GameObject& canvas, GameManager& gameManager);
