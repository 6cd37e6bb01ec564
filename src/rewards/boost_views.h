#pragma once
// Builders of the boost screen and the top bar's boost badge.
namespace platform {
class GameObject;
}
class BoostManager;

// Builds "BoostPopup" under the canvas with the BoostManager on it and its hidden screen:
//   BoostPopup/Popup                              the screen (dimmed backdrop)
//   BoostPopup/Popup/Panel/Effective/Value        the multiplier ("x4")
//   BoostPopup/Popup/Panel/Remaining/Value        time to the first expiry, or "Unlimited"
//   BoostPopup/Popup/Panel/Items/Item1..Item4     the boost items in use
//   BoostPopup/Popup/Panel/Description            what one more period buys
//   BoostPopup/Popup/Panel/Bar/Next, Bar/Current  the two fills against the cap
//   BoostPopup/Popup/Panel/Enable/Buy             WatchAdBoost (asks first)
//   BoostPopup/Popup/Panel/Close                  ShowPopup(false)
BoostManager* BuildBoostPopup(platform::GameObject& canvas);

// Builds "Boost" on the top bar, which opens the boost screen:
//   TopBar/Boost/Effective/Value   "x" + multiplier (the row hides at x1)
//   TopBar/Boost/Remaining         time to the first expiry, or "BOOST"
//   TopBar/Boost/Border, TopBar/Boost/VFX   shown while a bought boost runs
void BuildBoostBadge(platform::GameObject& topBar, BoostManager& manager);
