#include "shell/popup.h"

#include "platform/animator.h"
#include "platform/game_object.h"
#include "shell/sound_manager.h"
#include "shell/tracking.h"

namespace Popup {

namespace {

platform::Animator* AnimatorOf(platform::GameObject* root) {
    platform::Animator* a = root->GetComponent<platform::Animator>();
    if (!a)
        a = root->GetComponentInChildren<platform::Animator>(true);
    return a && a->enabled() ? a : nullptr;
}

} // namespace

void Open(platform::GameObject* root) {
    if (!root)
        return;
    if (SoundManager* sound = SoundManager::Instance())
        sound->Play("Popup");
    root->SetActive(true);
    if (platform::Animator* a = AnimatorOf(root))
        a->SetTrigger("Popup");
}

void Close(platform::GameObject* root, std::string_view screenName) {
    if (!root)
        return;
    root->SetActive(false);
    if (!screenName.empty())
        Tracking::UI_Interaction(screenName, "ClosePopup");
}

void CloseAnimated(platform::GameObject* root, std::string_view screenName) {
    if (!root)
        return;
    platform::Animator* a = root->ActiveInHierarchy() ? AnimatorOf(root) : nullptr;
    if (!a || !a->HasState("ClosePopup")) {
        Close(root, screenName);
        return;
    }
    a->SetTrigger("ClosePopup");
    if (!screenName.empty())
        Tracking::UI_Interaction(screenName, "ClosePopup");
}

void Show(platform::GameObject* root, bool value, std::string_view screenName) {
    if (value)
        Open(root);
    else
        Close(root, screenName);
}

} // namespace Popup
