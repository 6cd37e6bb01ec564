/*
 * Starts and queries animations through one shared check. Each call asks UsableAnimator for the
 * component; on null it logs a warning naming the call and returns early, so the code after that
 * test can use the pointer freely. Nothing is cached, so the check is made afresh on each call.
 */
#include "foundation/helper_funcs_animation.h"

#include "foundation/debug_log.h"
#include "platform/animator.h"
#include "platform/game_object.h"

namespace HelperFuncs {

namespace {

platform::Animator* UsableAnimator(platform::GameObject* children) {
    // Null has to be tested first, because the second test calls through the pointer.
    if (!children || children->IsDestroyed())
        return nullptr;
    platform::Animator* animator = children->GetComponent<platform::Animator>();
    // A disabled animator is reported as null, like a missing one, so callers need a single test.
    return animator && animator->enabled() ? animator : nullptr;
}

} // namespace

void PlayAnimatorAnimation(platform::GameObject* children, std::string_view aniName) {
    platform::Animator* animator = UsableAnimator(children);
    if (!animator) {
        DebugLog::LogWarning("PlayAnimatorAnimation Animator Is Can Not Use");
        return;
    }
    animator->Play(aniName, -1, 0.0f);
}

void PlayAnimatorByTigger(platform::GameObject* children, std::string_view tiggerParam) {
    platform::Animator* animator = UsableAnimator(children);
    if (!animator) {
        DebugLog::LogWarning("PlayAnimatorByTigger Animator Is Can Not Use");
        return;
    }
    animator->SetTrigger(tiggerParam);
}

float GetAnimationLength(platform::GameObject* children, std::string_view animationName) {
    platform::Animator* animator = UsableAnimator(children);
    if (!animator) {
        DebugLog::LogWarning("GetAnimationLength Animator Is Can Not Use");
        return 0.0f;
    }
    const platform::AnimationClip* clip = animator->FindClip(animationName);
    // An unknown clip gives the same 0 as an unusable animator, but without a warning.
    return clip ? clip->length : 0.0f;
}

bool CheckAnimatorPlayClipByName(platform::GameObject* children, std::string_view aniName) {
    platform::Animator* animator = UsableAnimator(children);
    if (!animator) {
        DebugLog::LogWarning("CheckAnimatorPlayClipByName Animator Is Can Not Use");
        return false;
    }
    const platform::AnimationClip* clip = animator->CurrentClip(0);
    return clip && clip->name == aniName;
}

} // namespace HelperFuncs
