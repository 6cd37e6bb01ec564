#pragma once
// The rating invitation, shown by the barrier when the first one is cleared. Rate opens the store
// page in the system browser; neither answer is stored, so the invitation comes back whenever its
// owner shows it again.
#include <string>

#include "platform/behaviour.h"

namespace platform {
class GameObject;
}

class Rating : public platform::Behaviour {
public:
    platform::GameObject* popup = nullptr;
    std::string marketURL; // the store page (a deployment setting)

    void Show(bool value);
    void Rate();
    void Close();
};

// Builds the hidden invitation under the canvas, with a Rating on "Rating":
//   Rating/Popup                          the screen's root (dimmed backdrop)
//   Rating/Popup/Panel/Ribbon/Title       "Having fun?"
//   Rating/Popup/Panel/Stars              five stars
//   Rating/Popup/Panel/Text               the invitation
//   Rating/Popup/Panel/Rate               Rate
//   Rating/Popup/Panel/Later              Close
//   Rating/Popup/Panel/Close              Close (the corner cross)
platform::GameObject* BuildRatingPopup(platform::GameObject& canvas, const std::string& marketURL);
