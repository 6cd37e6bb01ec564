/*
 * Shows one manager's details and sells for half at once, or in full after a reward advert. Show
 * keeps the caller's two callbacks, not the profile; Sell picks one, and Cancel drops both and
 * closes the dialog.
 */
#include "managers/sell_manager_popup.h"

#include "economy/game_process.h"
#include "foundation/game_utilities.h"
#include "managers/manager_item.h"
#include "platform/ui.h"
#include "rewards/ads_control.h"
#include "shell/notification.h"
#include "shell/popup.h"
#include "shell/sound_manager.h"
#include "shell/tracking.h"
#include "state/database.h"

void SellManagerPopup::Show(const ManagerProfile& profile, std::function<void()> sellHalf,
                            std::function<void()> sellFull) {
    onSellHalf = std::move(sellHalf);
    onSellFull = std::move(sellFull);
    const GameProcess* gp = GameProcess::Instance();
    // Passes true whatever the manager's state, so the badge shows its ready picture.
    if (skillIamge)
        skillIamge->sprite = gp->GetManagerSkillSprite(profile.skill, true);
    if (avatarImage)
        avatarImage->sprite = gp->GetManagerAvatarSprite(profile.experience);
    // Written as "not above zero", so zero, a negative price and NaN all count as free.
    const bool hiredForNothing = !(profile.price > 0);
    if (price)
        price->SetText(hiredForNothing ? std::string("free")
                                       : GameUtilities::Currencies::Convert(profile.price));
    if (sellFullButton)
        sellFullButton->SetActive(!hiredForNothing);
    ManagerItem::ShowExperience(experience, profile.experience);
    if (duration)
        duration->SetText(ManagerItem::DurationLabel(profile));
    if (effective && static_cast<int>(profile.skill) >= 0 &&
        static_cast<int>(profile.skill) < kManagerSkillCount)
        effective->SetText(ManagerItem::EffectLabel(profile, true));
    Popup::Open(popup);
}

void SellManagerPopup::Sell(bool value) {
    if (!value) {
        // Has to run before Cancel, which clears it.
        if (onSellHalf)
            onSellHalf();
        Cancel();
        return;
    }
    AdsControl* ads = AdsControl::Instance();
    // Without a video the dialog stays open with its callbacks, so the player can try again or
    // sell for half.
    if (!ads || !ads->GetRewardAvailable()) {
        if (Notification::instance)
            Notification::instance->Warning("No available video at the moment.");
        SoundManager::Instance()->Play("Notification");
        return;
    }
    // The sale runs when the advert flow ends, whatever its outcome; the dialog closes now.
    std::function<void()> full = onSellFull;
    // Captures a copy, because the Cancel below empties onSellFull, possibly long before the
    // advert ends.
    ads->PlayDelegateRewardVideo([full](bool) {
        if (full)
            full();
        Tracking::Ads_Impress("reward", "SellManager");
    });
    Cancel();
}

void SellManagerPopup::Cancel() {
    onSellHalf = nullptr;
    onSellFull = nullptr;
    Popup::Close(popup);
}
