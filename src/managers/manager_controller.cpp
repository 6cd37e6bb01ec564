#include "managers/manager_controller.h"

#include "managers/boost_controller.h"
#include "platform/figure.h"
#include "platform/game_object.h"
#include "platform/ui.h"
#include "state/database.h"

namespace {

void SetShown(platform::GameObject* o, bool shown) {
    if (o)
        o->SetActive(shown);
}

} // namespace

const char* ManagerController::SkinFor(int experience) {
    switch (experience) {
    case static_cast<int>(Experience::Junior):
        return "Manager01";
    case static_cast<int>(Experience::Senior):
        return "Manager02";
    case static_cast<int>(Experience::Expert):
        return "Manager03";
    default:
        return ""; // a Master, or a grade this build does not know, keeps its look
    }
}

void ManagerController::ManagerAssign() {
    hasManager = true;
    SetShown(emptyManager, false);
    SetShown(targetManager, true);
    if (skeletonGraphic && managerProfile) {
        const char* skin = SkinFor(static_cast<int>(managerProfile->experience));
        if (*skin)
            skeletonGraphic->SetSkin(skin);
        skeletonGraphic->SetToSetupPose();
    }
    // The skill's timers and its ready button come with the manager screens; a manager placed
    // here starts with no effect in force.
    SetShown(activeButton, false);
    if (managerAssign)
        managerAssign();
}

void ManagerController::ManagerUnassign() {
    hasManager = false;
    if (boostController)
        boostController->Refresh();
    SetShown(emptyManager, true);
    SetShown(boostEffect, false);
    SetShown(targetManager, false);
    if (timeText)
        timeText->text.clear();
    managerProfile = nullptr;
}
