#pragma once
// The small burst that marks a gain where it happens: a star and a coin that pop up and fade, at
// a delivery on the counter and at a level-up on the station's level button. It is a decoration
// (it poses at the decorative rate and holds while out of sight or under a screen), and with
// reduced motion it is not shown at all.
namespace platform {
class GameObject;
}

namespace Sparkle {

// A hidden burst under parent, centred at (x, y) of the parent's rectangle.
platform::GameObject* Make(platform::GameObject& parent, const char* name, float x, float y);
// Plays the burst from its start (again, if it still plays); nothing with reduced motion.
void Play(platform::GameObject* burst);

} // namespace Sparkle
