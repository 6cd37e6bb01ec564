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

// Marks a layer that stays above every screen.
class TopLayer : public platform::Component {};

// The ancestor of o that sits right under the canvas (the canvas is a top-level object of a
// scene root): the screen's layer. Null when o is not inside a canvas.
platform::GameObject* LayerOf(platform::GameObject* o) {
    for (; o && o->Parent(); o = o->Parent()) {
        platform::GameObject* canvas = o->Parent();
        if (canvas->Parent() && !canvas->Parent()->Parent())
            return o;
    }
    return nullptr;
}

} // namespace

void KeepOnTop(platform::GameObject* layer) {
    if (layer && !layer->GetComponent<TopLayer>())
        layer->AddComponent<TopLayer>();
}

void BringToFront(platform::GameObject* root) {
    platform::GameObject* layer = LayerOf(root);
    if (!layer)
        return;
    if (layer->GetComponent<TopLayer>()) {
        layer->SetAsLastSibling();
        return;
    }
    // Just below the first layer kept on top.
    platform::GameObject* canvas = layer->Parent();
    const int from = layer->GetSiblingIndex();
    int target = static_cast<int>(canvas->ChildCount());
    for (std::size_t i = 0; i < canvas->ChildCount(); ++i) {
        if (canvas->Child(i)->GetComponent<TopLayer>()) {
            target = static_cast<int>(i);
            break;
        }
    }
    // Taking the layer out first moves every later sibling up by one.
    layer->SetSiblingIndex(target > from ? target - 1 : target);
}

void Open(platform::GameObject* root) {
    if (!root)
        return;
    BringToFront(root);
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
