#pragma once
// Playing an object's animation states from anywhere without checking first: each call works only
// when the object carries an enabled Animator, and otherwise logs a warning and gives a neutral
// answer (nothing, 0 or false).
#include <string_view>

namespace platform {
class GameObject;
}

namespace HelperFuncs {

// Plays the state aniName from its start, on whichever layer holds it.
void PlayAnimatorAnimation(platform::GameObject* children, std::string_view aniName);
// Sets the trigger tiggerParam.
void PlayAnimatorByTigger(platform::GameObject* children, std::string_view tiggerParam);
// The length in seconds of the first clip named exactly animationName, or 0 when there is none.
float GetAnimationLength(platform::GameObject* children, std::string_view animationName);
// True when layer 0 plays a clip and it is named exactly aniName.
bool CheckAnimatorPlayClipByName(platform::GameObject* children, std::string_view aniName);

} // namespace HelperFuncs
