/*
 * Runs the timed skill of the manager in a station's slot and keeps the slot's scene parts in step
 * with it. The skill's state, seconds left and time stamp live in the profile, while its effect
 * lives in the BoostController, so ManagerAssign has to settle the first and write the second
 * again. A skill starts in ManagerActivate, or resumes in ManagerAssign; the Boosting task then
 * hands over to the Cooldown task, which ends in Ready. Both tasks count the same remainingTime,
 * so it must be set before either starts, and StopTasks ends them before the slot changes hands.
 */
#include "managers/manager_controller.h"

#include "economy/game_manager.h"
#include "economy/game_process.h"
#include "economy/tutorial_guide.h"
#include "foundation/game_utilities.h"
#include "managers/boost_controller.h"
#include "platform/datetime.h"
#include "platform/figure.h"
#include "platform/game_object.h"
#include "platform/ui.h"
#include "shell/sound_manager.h"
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

// Raises the cash event with the amount unchanged, so its listeners run again although no money
// moved. Existing() is used so that a refresh never creates a GameManager.
void ManagerController::RefreshPrices() {
    if (GameManager* gm = GameManager::Existing(); gm && gm->database)
        gm->onCashChange.Raise(gm->database->cash);
}

void ManagerController::ShowTime(int seconds) {
    if (timeText)
        timeText->SetText(GameUtilities::DateTime::Convert(seconds));
}

// Settles the profile first and calls managerAssign last, so the station starts work with
// hasManager and any resumed boost already in place. Without a profile the station still works,
// only with no skill.
void ManagerController::ManagerAssign() {
    hasManager = true;
    SetShown(emptyManager, false);
    SetShown(targetManager, true);
    if (!managerProfile) {
        if (managerAssign)
            managerAssign();
        return;
    }
    ManagerProfile& p = *managerProfile;
    if (skeletonGraphic) {
        const char* skin = SkinFor(static_cast<int>(p.experience));
        if (*skin)
            skeletonGraphic->SetSkin(skin);
        skeletonGraphic->SetToSetupPose();
    }
    const GameProcess* gp = GameProcess::Instance();
    if (skillSprite)
        skillSprite->sprite = gp->GetManagerSkillSprite(p.skill, true);
    // A slot refilled while its tasks still run (the same manager placed again) starts afresh.
    StopTasks();
    // A Boosting task stopped midway leaves the effect showing; StartBoosting below shows it again
    // if time is left.
    SetShown(boostEffect, false);
    if (timeText)
        timeText->text.clear();

    const int duration = gp->GetManagerSkillDuration(p.experience, p.skill);
    const int cooldownLength = gp->GetManagerSkillCooldown(p.experience, p.skill);
    // With no stamp, no time counts as passed and the phase gets its full length.
    const int elapsed = p.lastActive.empty() ? 0 : GameUtilities::DateTime::Offline(p.lastActive);
    // Tested before Boosting on purpose: a skill that falls into Cooldown in the block below would
    // otherwise have the same elapsed time taken off twice.
    if (p.state == ManagerState::Cooldown && p.remainingTime >= 1) {
        p.remainingTime = cooldownLength - elapsed;
        if (p.remainingTime > 0) {
            StartCooldown();
        } else {
            p.remainingTime = 0;
            p.state = ManagerState::Ready;
        }
    }
    if (p.state == ManagerState::Boosting && p.remainingTime >= 1) {
        // With a duration of 60, a cooldown of 300 and 100 seconds elapsed, left is -40 and the
        // cooldown resumes at 260.
        const int left = duration - elapsed;
        if (left > 0) {
            p.remainingTime = left;
            ActiveSkill();
            StartBoosting();
        } else {
            // The skill ended while nobody watched: its cooldown began when it ended, so it is
            // shorter by the time since. The stamp keeps the moment of activation.
            p.remainingTime = cooldownLength + left;
            p.state = ManagerState::Cooldown;
            if (p.remainingTime > 0) {
                StartCooldown();
            } else {
                p.remainingTime = 0;
                p.state = ManagerState::Ready;
            }
        }
    }
    SetShown(activeButton, p.state == ManagerState::Ready);
    if (managerAssign)
        managerAssign();
}

// The profile pointer is cleared last because the steps before it still read the skill and write
// the shortened phase back to the roster entry. The boosts are reset before RefreshPrices so that
// listeners see the full price.
void ManagerController::ManagerUnassign() {
    hasManager = false;
    if (boostController)
        boostController->Refresh();
    SetShown(emptyManager, true);
    SetShown(boostEffect, false);
    SetShown(targetManager, false);
    SetShown(activeButton, false);
    StopTasks();
    if (managerProfile) {
        ManagerProfile& p = *managerProfile;
        if (p.state == ManagerState::Boosting) {
            p.state = ManagerState::Cooldown;
            // Stamped now, so that placing the manager again takes off only the time since the
            // skill was cut short.
            p.lastActive = platform::NowText();
            p.remainingTime = GameProcess::Instance()->GetManagerSkillCooldown(p.experience, p.skill);
        }
        if (p.skill == ManagerSkill::UpgradeCost)
            RefreshPrices();
    }
    if (timeText)
        timeText->text.clear();
    managerProfile = nullptr;
}

void ManagerController::ManagerActivate() {
    // A skill that is running or resting is left alone, so a second press cannot restart it.
    if (!managerProfile || !hasManager || managerProfile->state != ManagerState::Ready)
        return;
    ManagerProfile& p = *managerProfile;
    SetShown(activeButton, false);
    p.state = ManagerState::Boosting;
    // Starting a skill, anywhere, is what the hand at a ready skill asks for.
    if (GameManager* gm = GameManager::Existing();
        gm && gm->database && !gm->IsDoneTutorial(TutorialGuide::kSkillStep))
        gm->TutorialDone(TutorialGuide::kSkillStep);
    p.lastActive = platform::NowText();
    p.remainingTime = GameProcess::Instance()->GetManagerSkillDuration(p.experience, p.skill);
    ActiveSkill();
    SoundManager::Instance()->Play("Boost");
    StartBoosting();
    TutorialGuide::Refresh();
}

// Values are assigned, not multiplied in, so applying the same skill twice does not stack. An
// effect of 2 sets a speed field to 2.0 in place of the neutral 1.0; for UpgradeCost it is a
// percentage.
void ManagerController::ActiveSkill() {
    if (!managerProfile || !boostController)
        return;
    const ManagerProfile& p = *managerProfile;
    const int e = GameProcess::Instance()->GetManagerSkillEffective(p.experience, p.skill);
    BoostController& b = *boostController;
    switch (p.skill) {
    case ManagerSkill::UpgradeCost:
        b.upgradeCostReduced = e;
        RefreshPrices();
        break;
    case ManagerSkill::WalkingSpeed:
        b.walkingSpeedBoost = static_cast<float>(e);
        break;
    case ManagerSkill::CookingSpeed:
        b.cookingSpeedBoost = static_cast<float>(e);
        break;
    case ManagerSkill::LoadingSpeed:
        b.loadingSpeedBoost = static_cast<float>(e);
        break;
    case ManagerSkill::MovementSpeed:
        b.movementSpeedBoost = static_cast<float>(e);
        break;
    case ManagerSkill::LoadExpansion:
        b.loadExpansionBoost = static_cast<float>(e);
        break;
    }
}

void ManagerController::RestartPhase(platform::TaskId& handle, platform::Task phase, ManagerState state) {
    if (handle)
        StopCoroutine(handle);
    // Cleared before the start, because a phase that ends at once may already have started the
    // next one. A Boosting of zero length leaves the state at Cooldown, so the test below fails
    // and the finished id is not stored.
    handle = 0;
    const platform::TaskId id = StartCoroutine(std::move(phase));
    // A phase of no length ends before StartCoroutine returns and has already cleared the handle.
    if (managerProfile && managerProfile->state == state && managerProfile->remainingTime >= 1)
        handle = id;
}

void ManagerController::StartCooldown() {
    RestartPhase(cooldown, Cooldown(), ManagerState::Cooldown);
}

void ManagerController::StartBoosting() {
    RestartPhase(boosting, Boosting(), ManagerState::Boosting);
}

void ManagerController::StopTasks() {
    if (cooldown)
        StopCoroutine(cooldown);
    if (boosting)
        StopCoroutine(boosting);
    cooldown = boosting = 0;
}

// From 3 it shows 3, 2 and 1, a second each, and ends at 0 without showing it. The profile is read
// through the member on every step, so a slot pointed at a moved roster entry keeps counting
// there.
platform::Task ManagerController::CountDown() {
    while (managerProfile && managerProfile->remainingTime >= 1) {
        ShowTime(managerProfile->remainingTime);
        co_await platform::WaitForSeconds{waitForSeconds};
        // The slot may have been emptied during the wait.
        if (!managerProfile)
            co_return;
        managerProfile->remainingTime -= 1;
    }
}

platform::Task ManagerController::Boosting() {
    SetShown(boostEffect, true);
    co_await CountDown();
    // This task is about to end, so its id is dropped before StartCooldown; StopTasks then has
    // only the cooldown to stop.
    boosting = 0;
    if (!managerProfile)
        co_return;
    ManagerProfile& p = *managerProfile;
    // Neutral values go in before RefreshPrices, or the listeners would still read the reduced
    // cost.
    if (boostController)
        boostController->Refresh();
    p.state = ManagerState::Cooldown;
    p.lastActive = platform::NowText();
    p.remainingTime = GameProcess::Instance()->GetManagerSkillCooldown(p.experience, p.skill);
    if (p.skill == ManagerSkill::UpgradeCost)
        RefreshPrices();
    StartCooldown();
}

platform::Task ManagerController::Cooldown() {
    SetShown(boostEffect, false);
    co_await CountDown();
    cooldown = 0;
    if (!managerProfile)
        co_return;
    SetShown(activeButton, true);
    managerProfile->state = ManagerState::Ready;
    if (timeText)
        timeText->text.clear();
    TutorialGuide::Refresh();
}

// Only the tasks end here; the profile keeps its state, seconds and stamp, from which a later
// ManagerAssign can settle the phase.
void ManagerController::OnDestroy() {
    StopTasks();
}
