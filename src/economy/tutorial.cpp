#include "economy/tutorial.h"

#include <cmath>
#include <string>

#include "economy/game_manager.h"
#include "economy/tutorial_guide.h"
#include "platform/animator.h"
#include "platform/game_object.h"
#include "platform/ui.h"
#include "shell/tracking.h"

namespace {

std::string StepName(int step) {
    return "Step" + std::to_string(step);
}

} // namespace

bool Tutorial::IsDone(int step) {
    GameManager* gm = GameManager::Instance();
    return gm && gm->database && gm->IsDoneTutorial(step);
}

void Tutorial::ReportStart(int step) {
    Tracking::Tutorial_Start(StepName(step));
}

void Tutorial::Complete(int step) {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->database)
        return;
    if (!gm->IsDoneTutorial(step))
        gm->TutorialDone(step);
    Tracking::Tutorial_Done(StepName(step));
    TutorialGuide::Refresh();
}

platform::GameObject* Tutorial::MakeMarker(platform::GameObject& parent, const char* name, platform::Vec2 tip,
                                           float rotation) {
    using namespace platform;
    // The hand is drawn pointing up with its fingertip near the top middle; the holder sits on
    // the tip, so turning the hand about the tip keeps the tip where it is.
    GameObject* marker = parent.CreateChild(name);
    marker->size = {0, 0};
    marker->localPosition = {tip.x - parent.pivot.x * parent.size.x, tip.y - parent.pivot.y * parent.size.y,
                             0};
    GameObject* hand = marker->CreateChild("Hand");
    hand->pivot = {0.455f, 0.03f};
    hand->size = {64, 64};
    hand->rotation = rotation;
    auto* image = hand->AddComponent<Image>();
    image->sprite = "hand_pointer";
    image->raycastTarget = false;
    // Bob along the way it points: back from the tip and in again.
    const float rad = rotation * 3.14159265f / 180.0f;
    const Vec3 back{-std::sin(rad) * 14.0f, std::cos(rad) * 14.0f, 0};
    auto* animator = hand->AddComponent<Animator>();
    AnimationClip clip;
    clip.name = "Point";
    clip.length = 0.8f;
    clip.loop = true;
    clip.offset = {
        {0, back, Ease::InOutSine}, {0.4f, {0, 0, 0}, Ease::InOutSine}, {0.8f, back, Ease::Linear}};
    animator->AddState(std::move(clip));
    animator->defaultState = "Point";
    animator->MakeDecorative();
    marker->SetActive(false);
    return marker;
}
