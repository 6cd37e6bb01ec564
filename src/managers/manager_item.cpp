/*
 * Binds a card to one roster entry, shows its state and turns taps into calls on the open
 * ManagerPopup. The card holds a pointer into the roster, so a flag it writes changes the saved
 * entry itself. Initialize runs again whenever a pooled card is handed another manager. Assign and
 * Unassign set the flag, let the popup put another card in the opposite list, then hide this one.
 * Update keeps the Activate button in step with the skill afterwards.
 */
#include "managers/manager_item.h"

#include "economy/game_process.h"
#include "foundation/game_utilities.h"
#include "managers/manager_controller.h"
#include "managers/manager_popup.h"
#include "platform/ui.h"
#include "shell/tracking.h"
#include "state/database.h"

namespace {

// Switching the card off must come before Arrange, which skips inactive children; the other way
// round the card would still be given a place. An inactive card is also free for CreateProfileItem
// to reuse.
void Hide(ManagerItem& card) {
    platform::GameObject& o = card.gameObject();
    o.SetActive(false);
    ManagerPopup::Arrange(o.Parent()); // the cards left in the list close the gap
}

} // namespace

std::string ManagerItem::DurationLabel(const ManagerProfile& p) {
    return "Duration: " + GameUtilities::DateTime::Convert(
                              GameProcess::Instance()->GetManagerSkillDuration(p.experience, p.skill));
}

std::string ManagerItem::EffectLabel(const ManagerProfile& p, bool saleDialog) {
    const std::string e =
        std::to_string(GameProcess::Instance()->GetManagerSkillEffective(p.experience, p.skill));
    // With a value that prints as 20, UpgradeCost reads "-20% Upgrade Cost" on a card, while the
    // other skills listed are multipliers, such as "x20 Walking Speed".
    switch (p.skill) {
    case ManagerSkill::UpgradeCost:
        return "-" + e + (saleDialog ? " Upgrade Cost" : "% Upgrade Cost");
    case ManagerSkill::WalkingSpeed:
        return "x" + e + " Walking Speed";
    case ManagerSkill::CookingSpeed:
        return "x" + e + " Cooking Speed";
    case ManagerSkill::LoadingSpeed:
        return "x" + e + " Loading Speed";
    case ManagerSkill::MovementSpeed:
        return "x" + e + " Movement Speed";
    case ManagerSkill::LoadExpansion:
        return "x" + e + " Load Expansion";
    }
    return {};
}

void ManagerItem::ShowExperience(platform::Text* label, Experience experience) {
    if (!label)
        return;
    const GameProcess* gp = GameProcess::Instance();
    label->SetText(EnumName(experience));
    label->color = gp->GetManagerTextColor(experience);
    label->outline = true;
    label->outlineColor = gp->GetManagerBorderColor(experience);
}

// A null target still clears the card's pointer but leaves its widgets as they were.
void ManagerItem::Initialize(ManagerProfile* target) {
    profile = target;
    if (!profile)
        return;
    const GameProcess* gp = GameProcess::Instance();
    if (assignedLayout)
        assignedLayout->SetActive(profile->assign);
    if (unassignLayout)
        unassignLayout->SetActive(!profile->assign);
    if (avatarImage)
        avatarImage->sprite = gp->GetManagerAvatarSprite(profile->experience);
    if (skillImage)
        skillImage->sprite = gp->GetManagerSkillSprite(profile->skill, profile->state == ManagerState::Ready);
    if (activateButton)
        activateButton->interactable = profile->state == ManagerState::Ready;
    ShowExperience(experienceText, profile->experience);
    if (durationText)
        durationText->SetText(DurationLabel(*profile));
    // A skill this build does not know leaves the label as it was.
    if (effectiveText && static_cast<int>(profile->skill) >= 0 &&
        static_cast<int>(profile->skill) < kManagerSkillCount)
        effectiveText->SetText(EffectLabel(*profile));
}

// The flag goes first because the new card's Initialize picks its face from it. This card stays
// active until the popup is done; otherwise the pool could hand back this very card, and Hide
// would then switch off the new face.
void ManagerItem::Assign() {
    ManagerPopup* popup = ManagerPopup::instance;
    if (!profile || !popup)
        return;
    profile->assign = true;
    popup->Assign(profile);
    Hide(*this);
    Tracking::UI_Interaction("ManagerPopup", "AssignManager");
}

void ManagerItem::Unassign() {
    ManagerPopup* popup = ManagerPopup::instance;
    if (!profile || !popup)
        return;
    profile->assign = false;
    popup->Unassign(profile);
    Hide(*this);
    Tracking::UI_Interaction("ManagerPopup", "UnassignManager");
}

void ManagerItem::Sell() {
    if (ManagerPopup* popup = ManagerPopup::instance; popup && profile)
        popup->SellConfirm(profile, this);
    Tracking::UI_Interaction("ManagerPopup", "SellManager");
}

void ManagerItem::Activate() {
    ManagerPopup* popup = ManagerPopup::instance;
    if (!profile || !popup || !profile->assign || profile->state != ManagerState::Ready)
        return;
    if (ManagerController* slot = popup->SlotOf(*profile))
        slot->ManagerActivate();
    if (skillImage)
        skillImage->sprite = GameProcess::Instance()->GetManagerSkillSprite(profile->skill, false);
    // The state is read again here, since activating the skill may have changed it.
    if (activateButton)
        activateButton->interactable = profile->state == ManagerState::Ready;
    Tracking::UI_Interaction("ManagerPopup", "ActiveManager");
}

// Acts only when button and state disagree, so the sprite is not looked up on every frame.
void ManagerItem::Update(float) {
    if (!activateButton || !profile)
        return;
    const bool ready = profile->state == ManagerState::Ready;
    if (activateButton->interactable != ready) {
        activateButton->interactable = ready;
        if (skillImage)
            skillImage->sprite = GameProcess::Instance()->GetManagerSkillSprite(profile->skill, ready);
    }
}
