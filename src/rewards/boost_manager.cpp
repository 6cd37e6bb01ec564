/*
 * Keeps the income multiplier and the timers behind it: one bought period, paid for with diamonds,
 * and a list of items that each have a multiplier and a time left. Both live in the current save,
 * which Initialize binds, repairs and ages by the time spent away; until then the other methods
 * mostly return early. A change to the timers is followed by TotalEffectiveCompute, which derives
 * the multiplier, redraws the labels and slots, and starts the countdown if none is running. The
 * Boosting task then takes the timers down together and calls TotalEffectiveCompute again whenever
 * the shortest one runs out.
 */
#include "rewards/boost_manager.h"

#include <algorithm>

#include "economy/game_manager.h"
#include "foundation/game_utilities.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "rewards/shop_manager.h"
#include "shell/notification.h"
#include "shell/popup.h"
#include "shell/sound_manager.h"
#include "shell/tracking.h"
#include "state/data_manager.h"

namespace {

// Scene references may be left unset; the helpers here skip a null one, so callers need no checks.
void SetShown(platform::GameObject* object, bool shown) {
    if (object)
        object->SetActive(shown);
}

void SetLabel(platform::Text* label, std::string_view text) {
    if (label)
        GameUtilities::String::ToText(*label, text);
}

void Warn(const std::string& text) {
    if (Notification::instance)
        Notification::instance->Warning(text);
}

void PlaySound(const std::string& name) {
    if (SoundManager* sound = SoundManager::Instance())
        sound->Play(name);
}

} // namespace

// The first manager to wake becomes the instance; a later one destroys its own object and leaves
// the pointer alone.
void BoostManager::Awake() {
    if (instance && instance != this) {
        engine().Destroy(&gameObject());
        return;
    }
    instance = this;
}

// Only the registered instance clears the pointer, so the end of a duplicate does not unregister
// the real one.
void BoostManager::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

// Acts on the return to the foreground only: the time away is taken off the timers first, then the
// multiplier is worked out from what is left.
void BoostManager::OnApplicationPause(bool paused) {
    if (paused || !boostData)
        return;
    OfflineTimeCalculate();
    TotalEffectiveCompute();
}

// The order matters. Sanitize needs both pointers and must precede the ageing, which expects valid
// timers; the multiplier and the popup are then drawn from the aged values.
void BoostManager::Initialize() {
    Database& database = DataManager::Instance()->database;
    // Points into the save itself, so each change to a timer is a change to the save data and
    // needs no copying back.
    boostData = &database.Current().boost;
    configuration = &GameConfiguration();
    Sanitize();
    OfflineTimeCalculate();
    TotalEffectiveCompute();
    AdBoostPopupDisplay();
}

void BoostManager::Sanitize() {
    // A save edited by hand or written by an older build may hold values no running game makes;
    // each is brought to the nearest one that is valid, so the timers and the multiplier stay sane.
    auto warn = [](const std::string& what) {
        platform::LogLine(platform::LogLevel::Warning, "Boosts: " + what);
    };
    const int cap = configuration->boost.boostIncomeMaxDuration;
    if (boostData->boostRemaining < 0) {
        warn("boostRemaining " + std::to_string(boostData->boostRemaining) + " is negative; set to 0");
        boostData->boostRemaining = 0;
    } else if (boostData->boostRemaining > cap) {
        warn("boostRemaining " + std::to_string(boostData->boostRemaining) + " is above the cap; set to " +
             std::to_string(cap));
        boostData->boostRemaining = cap;
    }
    // Rebuilds the list with one entry per multiplier, the rule AddBoostItem also keeps. The
    // repairs come before the search, so an item of x0 becomes x1 and can then merge with an
    // existing x1. Merging adds the times: x2 with 30 and x2 with 50 become x2 with 80.
    std::vector<Boost> kept;
    for (Boost b : boostData->boosts) {
        if (b.effective < 1) {
            warn("an item multiplier of " + std::to_string(b.effective) + " is set to 1");
            b.effective = 1;
        }
        if (b.remaining < 0) {
            warn("an item's remaining " + std::to_string(b.remaining) + " is negative; set to 0");
            b.remaining = 0;
        }
        auto same = std::find_if(kept.begin(), kept.end(),
                                 [&](const Boost& k) { return k.effective == b.effective; });
        if (same != kept.end()) {
            warn("two items of x" + std::to_string(b.effective) + " are merged into one");
            same->remaining += b.remaining;
        } else {
            kept.push_back(b);
        }
    }
    boostData->boosts = std::move(kept);
}

// Takes the seconds since the saved stamp off every timer, stopping at zero: after 120 seconds
// away, 300 becomes 180 and 90 becomes 0. Items at zero are dropped from the list, while the
// bought period just stays at 0.
void BoostManager::OfflineTimeCalculate() {
    if (!boostData)
        return;
    const std::string& stamp = DataManager::Instance()->database.Current().dateTime;
    int elapsed = GameUtilities::DateTime::Offline(stamp);
    if (elapsed < 0) {
        // The clock was set back: no time passed as far as the timers are concerned (they would
        // otherwise grow).
        DataManager::Instance()->NoteStampAhead();
        elapsed = 0;
    }
    boostData->boostRemaining = std::max(0, boostData->boostRemaining - elapsed);
    for (Boost& b : boostData->boosts)
        b.remaining = std::max(0, b.remaining - elapsed);
    std::erase_if(boostData->boosts, [](const Boost& b) { return b.remaining == 0; });
}

// Items add up, then multiply with the online factor and the bought factor. Items of x2 and x3
// with an online factor of 2 and a bought factor of 2 give (2 + 3) * 2 * 2 = 20. It can be called
// at any time, since everything is derived afresh from the stored timers.
void BoostManager::TotalEffectiveCompute() {
    if (!boostData || !configuration)
        return;
    const Configuration::Boost& cfg = configuration->boost;
    const std::vector<Boost>& items = boostData->boosts;

    int itemSum = 0;
    for (const Boost& b : items)
        itemSum += b.effective;
    // With no items the sum is 0, which would wipe out the whole product, so it counts as 1.
    const int itemFactor = itemSum == 0 ? 1 : itemSum;
    const int boughtFactor = boostData->boostRemaining >= 1 ? cfg.boostIncomeEffective : 1;
    totalEffective = itemFactor * cfg.onlineBoostEffective * boughtFactor;

    for (std::size_t i = 0; i < boostItem.size(); ++i) {
        platform::GameObject* slot = boostItem[i];
        if (!slot)
            continue;
        // Slots are filled in list order and the spare ones hidden. Items beyond the last slot
        // still count in the multiplier, they are just not drawn.
        const bool shown = i < items.size();
        slot->SetActive(shown);
        if (!shown || slot->ChildCount() < 2)
            continue;
        // A slot's child 1 is the icon and child 2, if present, the multiplier text; changing the
        // order of the children breaks this lookup.
        platform::GameObject* icon = slot->Child(1);
        auto* image = icon->GetComponent<platform::Image>();
        if (!image)
            continue;
        auto match = std::find_if(spriteBoost.begin(), spriteBoost.end(),
                                  [&](const SpriteBoost& s) { return s.effective == items[i].effective; });
        image->sprite = match != spriteBoost.end() ? match->sprite : std::string();
        if (match != spriteBoost.end())
            icon->size = match->size;
        // A multiplier with no entry in spriteBoost gets a fully transparent icon; its text is
        // still written.
        image->color.a = match != spriteBoost.end() ? 1.0f : 0.0f;
        if (slot->ChildCount() > 2)
            if (auto* times = slot->Child(2)->GetComponent<platform::Text>())
                GameUtilities::String::ToText(*times, "x" + std::to_string(items[i].effective));
    }

    SetShown(noItemHint, items.empty());

    const bool bought = boostData->boostRemaining > 0;
    SetShown(boostBorder, bought);
    SetShown(boostVFX, bought);
    if (mainScreenEffective) {
        // Switches the label's parent, so whatever surrounds the text disappears with it at x1.
        SetShown(mainScreenEffective->gameObject().Parent(), totalEffective > 1);
        // Gold while a bought period or an item runs; the always-on online factor alone shows
        // pale, so it does not read as a boost the player has.
        const bool timed = bought || !items.empty();
        mainScreenEffective->color =
            timed ? platform::Color{1.0f, 0.776f, 0.18f, 1} : platform::Color{0.7f, 0.76f, 0.86f, 1};
    }
    const std::string times = "x" + std::to_string(totalEffective);
    SetLabel(inventoryEffective, times);
    SetLabel(mainScreenEffective, times);

    // The countdown shows the first timer to run out. Only timers still running count: a timer
    // that ran out (or a stale count left from an earlier timer) must not hold the labels.
    int next = 0;
    // With items at 90 and 40 and a bought period of 60, next ends up as 40. Zero means nothing
    // found yet, hence the test for it beside the comparison.
    for (const Boost& b : items)
        if (b.remaining >= 1 && (next == 0 || b.remaining < next))
            next = b.remaining;
    if (boostData->boostRemaining >= 1 && (next == 0 || boostData->boostRemaining < next))
        next = boostData->boostRemaining;
    totalRemaining = next;

    if (totalRemaining == 0) {
        SetLabel(mainScreenRemaining, "BOOST");
        SetLabel(inventoryRemaining, "Unlimited");
    } else {
        const std::string left = GameUtilities::DateTime::Convert(totalRemaining);
        SetLabel(mainScreenRemaining, left);
        SetLabel(inventoryRemaining, left);
    }
    // The flag prevents a second countdown, which would take the time off twice as fast. While the
    // object is inactive no task is started; OnEnable comes back here for that.
    if (totalRemaining > 0 && !boosting && gameObject().ActiveInHierarchy())
        boostingTask = StartCoroutine(Boosting());

    SetShown(enablePanel, true);
    SetShown(disablePanel, false);
}

// An item with a known multiplier extends that entry's time instead of adding to the sum: a second
// x2 lasts longer but does not make x4. Unlike the bought period, item time has no cap here.
void BoostManager::AddBoostItem(Boost boost) {
    if (!boostData)
        return;
    auto same = std::find_if(boostData->boosts.begin(), boostData->boosts.end(),
                             [&](const Boost& b) { return b.effective == boost.effective; });
    if (same != boostData->boosts.end())
        same->remaining += boost.remaining;
    else
        boostData->boosts.push_back(boost);
    TotalEffectiveCompute();
}

// Sells the bought period for diamonds. A balance that is too low leads to the shop offer;
// otherwise the player is asked first, or the purchase runs straight away when there is no
// Notification to ask with.
void BoostManager::WatchAdBoost() {
    GameManager* gm = GameManager::Instance();
    if (!boostData || !gm || !gm->database)
        return;
    if (!(gm->database->diamond > 49)) {
        PlaySound("Notification");
        OfferDiamonds();
        return;
    }
    auto buy = [this] {
        GameManager* manager = GameManager::Instance();
        // The balance may have changed while the question was open.
        if (!boostData || !manager || manager->database->diamond < kBoostPrice) {
            Warn("Not Enough Diamond");
            PlaySound("Notification");
            return;
        }
        const Configuration::Boost& cfg = configuration->boost;
        manager->SetDiamond(-kBoostPrice);
        // The new time is added to what is left and cut at the cap: 6000 left plus 1800 under a
        // cap of 7200 gives 7200.
        boostData->boostRemaining =
            std::min(boostData->boostRemaining + cfg.boostIncomeDuration, cfg.boostIncomeMaxDuration);
        // Raises the multiplier at once and restarts the countdown if it had stopped.
        TotalEffectiveCompute();
        AdBoostPopupDisplay();
        Tracking::Ads_Impress("reward", "BoostIncome");
        Tracking::UI_Interaction("BoostPopup", "WatchAdsBoost");
        Warn("success");
    };
    if (Notification::instance)
        Notification::instance->Confirm(
            buy, "Do you want to buy x" + std::to_string(configuration->boost.boostIncomeEffective) +
                     " income for <color=#00B5FFFF>" + std::to_string(kBoostPrice) + "</color> " +
                     GameUtilities::String::Plural(kBoostPrice, "diamond", "diamonds") + "?");
    else
        buy();
}

void BoostManager::OfferDiamonds() {
    // The refusal, with a way to the diamonds: yes closes this screen and opens the shop at them.
    platform::Ref<BoostManager> self(this);
    // The answer may come after this manager is gone, so the callback holds a Ref and looks the
    // shop up only when it runs. If either is missing it does nothing, and this popup stays open.
    auto toShop = [self] {
        BoostManager* m = self.get();
        platform::GameObject* holder = m ? m->engine().Find("UI/ShopPopup") : nullptr;
        auto* shop = holder ? holder->GetComponent<ShopManager>() : nullptr;
        if (!m || !shop)
            return;
        m->ShowPopup(false);
        shop->ShowPopup(true);
        shop->MoveToBoth(holder->Find("Popup/Panel/Diamonds"));
    };
    if (Notification::instance)
        Notification::instance->Confirm(toShop, "Not Enough Diamond\nGet more diamonds in the shop?");
}

// The texts and bars are brought up to date before the popup opens; closing needs no redraw.
void BoostManager::ShowPopup(bool value) {
    if (value)
        AdBoostPopupDisplay();
    Popup::Show(targetPopup, value, "BoostPopup");
}

void BoostManager::AdBoostPopupDisplay() {
    if (!boostData || !configuration)
        return;
    const Configuration::Boost& cfg = configuration->boost;
    // The time a purchase would really add, limited by the room under the cap: with 6000 of 7200
    // used and a duration of 1800 it shows 1200.
    const int add = std::min(cfg.boostIncomeMaxDuration - boostData->boostRemaining, cfg.boostIncomeDuration);
    SetLabel(boostDescription, "<color=#009FD6FF>x" + std::to_string(cfg.boostIncomeEffective) +
                                   " income</color> for additional " + GameUtilities::DateTime::Convert(add));
    const float max = static_cast<float>(cfg.boostIncomeMaxDuration);
    auto fill = [max](platform::Image* bar, int seconds) {
        if (bar && max > 0)
            bar->fillAmount = std::clamp(static_cast<float>(seconds) / max, 0.0f, 1.0f);
    };
    // This bar previews the level after a purchase, the other shows the present one. Near the cap
    // the sum can pass the maximum, which the clamp in fill turns into a full bar.
    fill(nextBoostFill, cfg.boostIncomeDuration + boostData->boostRemaining);
    fill(currentBoostFill, boostData->boostRemaining);
    GameManager* gm = GameManager::Existing();
    if (buyFace && gm && gm->database)
        buyFace->sprite = gm->database->diamond < kBoostPrice ? "button_grey" : "button_green";
}

// Each pass takes one second off the timers and then waits, so a boost keeps its effect through
// the wait that follows its last second. From 2 the labels show 1, wait, show 0, wait, and only
// then is the multiplier worked out again.
platform::Task BoostManager::Boosting() {
    boosting = true;
    while (true) {
        if (totalRemaining < 1) {
            // Cleared before the task ends, so the next TotalEffectiveCompute with a running timer
            // can start a new one.
            boosting = false;
            co_return;
        }
        if (boostData->boostRemaining >= 1)
            --boostData->boostRemaining;
        // All timers run side by side, not one after the other; totalRemaining follows the
        // shortest.
        for (Boost& b : boostData->boosts)
            if (b.remaining > 0)
                --b.remaining;
        --totalRemaining;
        AdBoostPopupDisplay();
        const std::string left = GameUtilities::DateTime::Convert(totalRemaining);
        SetLabel(mainScreenRemaining, left);
        SetLabel(inventoryRemaining, left);
        co_await platform::WaitForSeconds{waitForSeconds};
        if (totalRemaining <= 0) {
            // Spent items must go before the multiplier is computed, because the sum counts each
            // listed item whatever its time. The flag is still set, so no second task starts; this
            // loop carries on with the next shortest timer or ends if there is none.
            std::erase_if(boostData->boosts, [](const Boost& b) { return b.remaining == 0; });
            TotalEffectiveCompute();
        }
    }
}

void BoostManager::OnDisable() {
    // The engine ends the owner's tasks when it is deactivated; the flag must follow.
    boosting = false;
}

void BoostManager::OnEnable() {
    // Back from being hidden: the countdown was ended with the object, so pick it up again.
    if (boostData)
        TotalEffectiveCompute();
}
