/*
 * Works out what the restaurant earned while the player was away and pays it out once. Show
 * computes offlineCashGain and opens the panel, or leaves that to Start when the scene has not
 * begun yet. Close and DoubleReward end the visit: both pay from offlineCashGain, which Close sets
 * back to zero.
 */
#include "economy/offline_popup.h"

#include <string>

#include "economy/coin_item_pool.h"
#include "economy/game_manager.h"
#include "foundation/game_utilities.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "shell/notification.h"
#include "shell/popup.h"
#include "shell/sound_manager.h"
#include "shell/tracking.h"
#include "state/data_manager.h"

void OfflinePopup::Show() {
    if (!config)
        config = &GameConfiguration();
    const Restaurant& restaurant = DataManager::Instance()->database.Current();
    int away = GameUtilities::DateTime::Offline(restaurant.dateTime);
    if (away < 0) {
        // A clock set back is no time away; it must not take cash from the player either.
        DataManager::Instance()->NoteStampAhead();
        return;
    }
    if (away == 0)
        return;
    if (restaurant.idleCash == 0 || away < config->general.minOfflineTime)
        return;
    if (away > config->general.maxOfflineTime)
        away = config->general.maxOfflineTime;

    // Effects add up rather than multiply: boosts of 2 and 3 give 5, not 6. The sum starts at 0 so
    // that a single boost of 2 counts as 2; with none, it becomes 1 to keep the reward from
    // vanishing.
    int items = 0;
    for (const Boost& b : restaurant.boost.boosts)
        items += b.effective;
    if (items == 0)
        items = 1;
    const int bought = restaurant.boost.boostRemaining != 0 ? config->boost.boostIncomeEffective : 1;

    // For example, a rate of 10 over 600 seconds, with an offline factor of 1, items 5 and bought
    // 2, gives 60000.
    offlineCashGain = restaurant.idleCash * static_cast<double>(away) *
                      static_cast<double>(config->boost.offlineBoostEffective) * static_cast<double>(items) *
                      static_cast<double>(bought);
    if (offlineCash)
        GameUtilities::String::ToText(*offlineCash, GameUtilities::Currencies::Convert(offlineCashGain));
    if (rewardedCash)
        GameUtilities::String::ToText(*rewardedCash, GameUtilities::Currencies::Convert(offlineCashGain * 2));
    // Before Start the opening is only noted; after it, a panel that is already open just gets the
    // new figures.
    if (!begun)
        openOnStart = true;
    else if (popup && !popup->ActiveSelf())
        Popup::Open(popup);
}

void OfflinePopup::Start() {
    begun = true;
    if (openOnStart && offlineCashGain > 0 && popup && !popup->ActiveSelf())
        Popup::Open(popup);
    openOnStart = false;
}

// The gain is cleared before anything is paid, so a second tap on a button finds 0 and pays
// nothing.
void OfflinePopup::Close(int factor) {
    const double pay = offlineCashGain * factor;
    offlineCashGain = 0;
    openOnStart = false;
    if (popup)
        popup->SetActive(false);
    if (pay <= 0)
        return;
    if (coinItemPool)
        coinItemPool->Pool(targetCoinLabel, pay);
    else if (GameManager* gm = GameManager::Instance())
        gm->SetCash(pay);
}

void OfflinePopup::DoubleReward() {
    GameManager* gm = GameManager::Instance();
    // Exactly kDoublePrice diamonds is enough and leaves 0.
    if (gm && gm->database && gm->database->diamond >= kDoublePrice) {
        gm->SetDiamond(-kDoublePrice);
        Close(2);
        Tracking::Ads_Impress("reward", "DoubleOfflineCoin");
        if (Notification::instance)
            Notification::instance->Warning("success");
        return;
    }
    if (Notification::instance)
        Notification::instance->Warning("Not Enough Diamond");
    if (SoundManager* sound = SoundManager::Instance())
        sound->Play("Notification");
}

void OfflinePopup::OnApplicationPause(bool paused) {
    if (!paused)
        Show();
}
