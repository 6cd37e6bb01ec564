/*
 * Runs the barrier that stands after a fixed number of floors, and the purchase of the next floor
 * between barriers. The state goes Locked, Process, Unlocked and back to Locked: StartProcess
 * takes cash and starts the countdown, which the timer, an advert or diamonds bring to its end in
 * ProcessDone, and UnlockBarrierFinal then opens the floors up to the next barrier. The state
 * lives in the save record and is reached through barrierData, which Initialize must set first;
 * the buttons do nothing while it is null. Refresh draws the views from that state and starts the
 * timer.
 */
#include "rewards/barrier_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "economy/game_manager.h"
#include "economy/game_process.h"
#include "economy/tutorial.h"
#include "economy/tutorial_guide.h"
#include "foundation/game_utilities.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "rewards/ads_control.h"
#include "shell/notification.h"
#include "shell/rating.h"
#include "shell/sound_manager.h"
#include "shell/tracking.h"
#include "state/data_manager.h"

namespace {

constexpr int kTutorialStep = 1;

void SetShown(platform::GameObject* object, bool shown) {
    if (object)
        object->SetActive(shown);
}

void SetLabel(platform::Text* label, std::string_view text) {
    if (label)
        GameUtilities::String::ToText(*label, text);
}

void Refuse(const std::string& text) {
    if (Notification::instance)
        Notification::instance->Warning(text);
    if (SoundManager* sound = SoundManager::Instance())
        sound->Play("Notification");
}

void Ask(std::function<void()> yes, const std::string& text) {
    if (Notification::instance)
        Notification::instance->Confirm(std::move(yes), text);
    else
        yes(); // no question box in this scene (a bare test scene): take it as a yes
}

Database& Db() {
    return DataManager::Instance()->database;
}

void LogWarning(const std::string& text) {
    platform::LogLine(platform::LogLevel::Warning, "Barrier: " + text);
}

} // namespace

// ---- derived values ---------------------------------------------------------------------------

int BarrierController::BuiltFloors() const {
    return static_cast<int>(Db().Current().kitchen.size());
}

const Configuration::Barrier& BarrierController::BarrierRow() const {
    const std::vector<Configuration::Barrier>& table = config->barrier;
    // With a step of 5, floors 5 to 9 give row 0 and 10 to 14 give row 1; fewer than 5 give -1,
    // which the clamp raises to 0. Past the end of the table the last row goes on being used, so
    // the table needs at least one row.
    const int row = BuiltFloors() / config->kitchen.barrierStep - 1;
    return table[static_cast<std::size_t>(std::clamp(row, 0, static_cast<int>(table.size()) - 1))];
}

double BarrierController::FloorPrice() const {
    return GameProcess::Instance()->GetFloorPrice(BuiltFloors());
}

int BarrierController::DiamondFloorPrice(double idleCash) const {
    return GameProcess::Instance()->GetFloorPrice(BuiltFloors(), idleCash);
}

double BarrierController::BarrierPrice() const {
    return FloorPrice() / static_cast<double>(config->kitchen.unlockBarrierFactor);
}

// Charges for the share of the time left, rounded up: 50 of 120 seconds at 10 diamonds is 4.17, so
// 5. While at least a second is left and the full price is positive, the result is at least 1; a
// duration of 0 or less costs nothing and avoids the division.
int BarrierController::ProcessDiamondPrice(int unlockRemaining, int unlockDuration, int diamondToUnlock) {
    if (unlockDuration <= 0)
        return 0;
    const float fraction = static_cast<float>(unlockRemaining) / static_cast<float>(unlockDuration);
    return static_cast<int>(std::ceil(fraction * static_cast<float>(diamondToUnlock)));
}

int BarrierController::ProcessDiamondPrice() const {
    const Configuration::Barrier& row = BarrierRow();
    return ProcessDiamondPrice(barrierData->unlockRemaining, row.unlockDuration, row.diamondToUnlock);
}

// A floor can be bought when no removed barrier waits to be opened, the floors built have not
// reached the next barrier and the restaurant is not full. With the next barrier at 10, floors 5
// to 9 allow a purchase and 10 shows the barrier.
bool BarrierController::PurchaseShown() const {
    const int k = BuiltFloors();
    return barrierData->state != BarrierState::Unlocked && k != barrierData->nextBarrierFloor &&
           k < config->kitchen.maxFloor;
}

// ---- lifecycle --------------------------------------------------------------------------------

void BarrierController::Initialize() {
    config = &GameConfiguration();
    waiting = 1.0f;
    // Initialize may run more than once, and subscribing a second time would run the handlers
    // twice per change. barrierData below is taken anew on each run, since it points into the
    // current restaurant's record.
    if (!initialized) {
        GameManager* gm = GameManager::Instance();
        gm->onCashChange.Subscribe(this, [this](double cash) { OnCashChange(cash); });
        gm->onIdleCashChange.Subscribe(this, [this](double rate) { OnIdleCashChange(rate); });
        initialized = true;
    }
    Database& database = Db();
    targetRestaurant = database.targetRestaurant;
    barrierData = &database.Current().barrier;
    // The order matters: the record is repaired first, then the time away is taken off, and only
    // then does Refresh draw it and start the timer, which would otherwise begin with the old
    // remaining time.
    Sanitize();
    OfflineTimeCalculate();
    Refresh();
    TutorialGuide::Refresh();
}

void BarrierController::Sanitize() {
    // Values no running game writes are brought to the nearest valid one, so a hand-edited or
    // damaged save opens instead of showing a broken barrier.
    const int step = config->kitchen.barrierStep;
    const int state = static_cast<int>(barrierData->state);
    if (state < static_cast<int>(BarrierState::Locked) || state > static_cast<int>(BarrierState::Unlocked)) {
        const BarrierState nearest = state < 0 ? BarrierState::Locked : BarrierState::Unlocked;
        LogWarning("state " + std::to_string(state) + " is not a barrier state; set to " +
                   std::string(EnumName(nearest)));
        barrierData->state = nearest;
    }
    if (barrierData->unlockRemaining < 0) {
        LogWarning("unlockRemaining " + std::to_string(barrierData->unlockRemaining) +
                   " is negative; set to 0");
        barrierData->unlockRemaining = 0;
    }
    // The next barrier is a multiple of the step at or above the floors built (floors are never
    // opened past a standing barrier), and at most one step above the last barrier passed.
    const int n = barrierData->nextBarrierFloor;
    const int k = BuiltFloors();
    // With a step of 5, 7 floors leave only 10; exactly 10 floors allow 10 (the barrier stands) or
    // 15 (it was passed). With no floors both limits are 5.
    const int lowest = std::max(step, (k + step - 1) / step * step);
    const int highest = k / step * step + step;
    // Goes to the nearest multiple before the limits apply: with 10 floors and a step of 5, a
    // saved 12 becomes 10 and 13 becomes 15.
    int fixed = static_cast<int>(std::lround(static_cast<double>(n) / step)) * step;
    fixed = std::clamp(fixed, lowest, highest);
    if (fixed != n) {
        LogWarning("nextBarrierFloor " + std::to_string(n) + " is not a valid barrier floor for " +
                   std::to_string(k) + " floors; set to " + std::to_string(fixed));
        barrierData->nextBarrierFloor = fixed;
    }
    if (barrierData->state == BarrierState::Process) {
        const int duration = BarrierRow().unlockDuration;
        if (barrierData->unlockRemaining > duration) {
            LogWarning("unlockRemaining " + std::to_string(barrierData->unlockRemaining) +
                       " is longer than the removal; set to " + std::to_string(duration));
            barrierData->unlockRemaining = duration;
        }
    }
}

void BarrierController::OnApplicationPause(bool paused) {
    if (!paused && barrierData)
        OfflineTimeCalculate();
}

void BarrierController::OnEnable() {
    // Shown again after being hidden: the timer ended with the object, so pick it up again.
    if (barrierData)
        Refresh();
}

void BarrierController::OnDisable() {
    // The engine ends the tasks of a deactivated owner; the next Refresh starts a new one.
    processRunning = false;
    processing = 0;
}

void BarrierController::OnDestroy() {
    // Existing may give null when the manager is already gone. The handlers hold this object's
    // pointer, so they must not outlive it.
    if (GameManager* gm = GameManager::Existing()) {
        gm->onCashChange.UnsubscribeAll(this);
        gm->onIdleCashChange.UnsubscribeAll(this);
    }
}

void BarrierController::OfflineTimeCalculate() {
    if (!barrierData || barrierData->state != BarrierState::Process)
        return;
    int elapsed = GameUtilities::DateTime::Offline(Db().Current().dateTime);
    // The saved stamp lies ahead of the clock. It is noted, and the time away counts as zero;
    // subtracting a negative time would lengthen the removal.
    if (elapsed < 0) {
        DataManager::Instance()->NoteStampAhead();
        elapsed = 0;
    }
    // Stops at 0 and leaves the state at Process; the next turn of the timer sees it and calls
    // ProcessDone. With 600 seconds left, 900 away give 0.
    barrierData->unlockRemaining = std::max(0, barrierData->unlockRemaining - elapsed);
}

// ---- views ------------------------------------------------------------------------------------

void BarrierController::SetFace(platform::Image* face, bool affordable) {
    if (!face)
        return;
    face->sprite = affordable ? buttonEnableSprite : buttonDisableSprite;
    if (auto* button = face->gameObject().GetComponent<platform::Button>())
        button->interactable = affordable;
}

void BarrierController::Refresh() {
    if (!barrierData)
        return;
    const int k = BuiltFloors();
    const int m = config->kitchen.maxFloor;
    const bool purchase = PurchaseShown();
    SetShown(barrierEnabled, purchase);
    SetShown(barrierDisable, k < m && !purchase);
    const double cash = Db().cash;

    if (purchase) {
        const double price = FloorPrice();
        SetLabel(kitchenPriceCashText, GameUtilities::Currencies::Convert(price));
        SetFace(unlockCashButton, !(cash < price));
        ShowEta(floorEtaText, cash, price);
        const double rate = Db().Current().idleCash;
        SetShown(unlockButtonDiamond, rate > 0);
        if (rate != 0)
            SetLabel(kitchenPriceDiamondText, std::to_string(DiamondFloorPrice(rate)));
        return;
    }
    if (k >= m)
        return;

    const Configuration::Barrier& row = BarrierRow();
    switch (barrierData->state) {
    case BarrierState::Locked: {
        SetShown(lockedContent, true);
        SetShown(processContent, false);
        SetShown(unlocked, false);
        const double price = BarrierPrice();
        SetLabel(barrierPriceText, GameUtilities::Currencies::Convert(price));
        SetLabel(processTimeText, GameUtilities::DateTime::Convert(row.unlockDuration));
        SetFace(unlockButtonImage, !(cash < price));
        ShowEta(barrierEtaText, cash, price);
        break;
    }
    case BarrierState::Process:
        SetShown(lockedContent, false);
        SetShown(processContent, true);
        SetShown(unlocked, false);
        SetLabel(reduceTimeText, "-" + GameUtilities::DateTime::Convert(row.reduceProcessTime));
        // A second timer would count the same time down twice as fast, and a hidden object cannot
        // keep one running; OnEnable calls Refresh again when it is shown.
        if (!processRunning && gameObject().ActiveInHierarchy())
            processing = StartCoroutine(Processing());
        break;
    case BarrierState::Unlocked:
        SetShown(lockedContent, false);
        SetShown(processContent, false);
        SetShown(unlocked, true);
        break;
    }
}

void BarrierController::OnCashChange(double cash) {
    if (!barrierData)
        return;
    // Updates only what depends on cash, without a full Refresh. The panel on screen decides which
    // button is meant; a scene without that panel falls back on PurchaseShown.
    if (barrierEnabled ? barrierEnabled->ActiveSelf() : PurchaseShown()) {
        SetFace(unlockCashButton, !(FloorPrice() > cash));
        ShowEta(floorEtaText, cash, FloorPrice());
    } else if ((barrierDisable ? barrierDisable->ActiveSelf() : true) &&
               barrierData->state == BarrierState::Locked && BuiltFloors() < config->kitchen.maxFloor) {
        SetFace(unlockButtonImage, !(BarrierPrice() > cash));
        ShowEta(barrierEtaText, cash, BarrierPrice());
    }
}

void BarrierController::ShowEta(platform::Text* label, double cash, double price) {
    if (!label)
        return;
    // Without a manager, or when AffordableIn has nothing to say, the text is empty and the label
    // is hidden instead of showing an old estimate.
    GameManager* gm = GameManager::Existing();
    const std::string text =
        gm ? AffordableIn(gm->earnings.SecondsUntil(engine().clock().GameTime(), cash, price))
           : std::string();
    SetShown(&label->gameObject(), !text.empty());
    if (!text.empty())
        SetLabel(label, text);
}

void BarrierController::OnIdleCashChange(double idleCash) {
    if (!barrierData)
        return;
    if (barrierEnabled ? barrierEnabled->ActiveSelf() : PurchaseShown()) {
        SetShown(unlockButtonDiamond, idleCash > 0);
        SetLabel(kitchenPriceDiamondText, std::to_string(DiamondFloorPrice(idleCash)));
    }
}

// ---- buttons ----------------------------------------------------------------------------------

void BarrierController::UnlockKitchenWithCoin() {
    if (!barrierData || !PurchaseShown())
        return;
    GameManager* gm = GameManager::Instance();
    // Taken before UnlockKitchen, because FloorPrice goes by the floors built and would quote the
    // following floor afterwards.
    const double price = FloorPrice();
    if (gm->database->cash < price)
        return;
    gm->UnlockKitchen();
    gm->SetCash(-price);
    if (!gm->IsDoneTutorial(kTutorialStep))
        Tutorial::Complete(kTutorialStep);
}

void BarrierController::UnlockKitchenWithDiamond() {
    if (!barrierData || !PurchaseShown())
        return;
    GameManager* gm = GameManager::Instance();
    const int d = DiamondFloorPrice(Db().Current().idleCash);
    if (gm->database->diamond < d) {
        Refuse("Not Enough Diamond");
        return;
    }
    const int floors = BuiltFloors();
    Ask(
        [this, d, floors] {
            GameManager* manager = GameManager::Instance();
            // Only the floor that was quoted, and only if the diamonds are still there.
            if (!barrierData || BuiltFloors() != floors || !PurchaseShown() || manager->database->diamond < d)
                return;
            manager->UnlockKitchen();
            manager->SetDiamond(-d);
        },
        "Do you want to unlock kitchen for <color=#00B5FFFF>" + std::to_string(d) + "</color> " +
            GameUtilities::String::Plural(d, "diamond", "diamonds") + "?");
}

void BarrierController::StartProcess() {
    if (!barrierData || barrierData->state != BarrierState::Locked || PurchaseShown() ||
        BuiltFloors() >= config->kitchen.maxFloor)
        return;
    GameManager* gm = GameManager::Instance();
    const double price = BarrierPrice();
    if (gm->database->cash < price)
        return;
    gm->SetCash(-price);
    // The remaining time is set before Refresh starts the timer, which would end the removal on
    // its first turn if it found 0.
    barrierData->unlockRemaining = BarrierRow().unlockDuration;
    barrierData->state = BarrierState::Process;
    Refresh();
}

void BarrierController::ReduceProcess() {
    if (!barrierData || barrierData->state != BarrierState::Process)
        return;
    AdsControl* ads = AdsControl::Instance();
    if (!ads || !ads->GetRewardAvailable()) {
        Refuse("No available video at the moment.");
        return;
    }
    // The advert ends later and this object may be gone by then; the Ref then gives null, where a
    // plain this would dangle.
    platform::Ref<BarrierController> self(this);
    ads->PlayDelegateRewardVideo([self](bool) {
        BarrierController* b = self.get();
        // The removal may have ended while the advert played (the timer keeps running).
        if (!b || !b->barrierData || b->barrierData->state != BarrierState::Process)
            return;
        const Configuration::Barrier& row = b->BarrierRow();
        b->barrierData->unlockRemaining =
            std::max(0, b->barrierData->unlockRemaining - row.reduceProcessTime);
        SetLabel(b->remainingText, GameUtilities::DateTime::Convert(b->barrierData->unlockRemaining));
        // When the cut uses up the rest (1200 left, 1800 to take off), the removal ends now and
        // not at the timer's next turn.
        if (b->barrierData->unlockRemaining == 0) {
            b->StopProcessing();
            b->ProcessDone();
        }
        Tracking::Ads_Impress("reward", "ReduceBarrierProcess");
    });
}

void BarrierController::UnlockBarrierWithDiamond() {
    if (!barrierData || barrierData->state != BarrierState::Process)
        return;
    GameManager* gm = GameManager::Instance();
    // The price asked is the price charged, though the timer runs on while the question is open
    // and the remaining time could cost less by then.
    const int d = ProcessDiamondPrice();
    if (gm->database->diamond < d) {
        Refuse("Not Enough Diamond");
        return;
    }
    Ask(
        [this, d] {
            GameManager* manager = GameManager::Instance();
            // The timer may have finished the removal while the question was open: then there is
            // nothing left to pay for.
            if (!barrierData || barrierData->state != BarrierState::Process || manager->database->diamond < d)
                return;
            manager->SetDiamond(-d);
            // The timer must stop before ProcessDone: left running, it would wake to a remaining
            // time of 0, call ProcessDone again and move nextBarrierFloor a second step.
            StopProcessing();
            ProcessDone();
        },
        "Do you want to remove barrier for <color=#00B5FFFF>" + std::to_string(d) + "</color> " +
            GameUtilities::String::Plural(d, "diamond", "diamonds") + "?");
}

// Moves the next barrier on at once, but the state Unlocked keeps PurchaseShown false until the
// player opens it in UnlockBarrierFinal. With a step of 5 and 5 floors, the next barrier goes from
// 5 to 10, and floors can be bought again after that.
void BarrierController::ProcessDone() {
    barrierData->nextBarrierFloor += config->kitchen.barrierStep;
    barrierData->state = BarrierState::Unlocked;
    barrierData->unlockRemaining = 0;
    processRunning = false;
    Refresh();
}

void BarrierController::UnlockBarrierFinal() {
    if (!barrierData || barrierData->state != BarrierState::Unlocked)
        return;
    barrierData->state = BarrierState::Locked;
    SetShown(unlocked, false);
    Refresh();
    // Holds after the first barrier, which moved the number from one step to two (5 to 10 with a
    // step of 5), so later barriers do not bring up the rating box.
    if (barrierData->nextBarrierFloor == 2 * config->kitchen.barrierStep) {
        if (!rating)
            rating = engine().FindObjectOfType<Rating>(true);
        if (rating)
            rating->Show(true);
    }
}

// ---- the removal timer ------------------------------------------------------------------------

void BarrierController::StopProcessing() {
    if (processRunning && processing != 0)
        StopCoroutine(processing);
    processing = 0;
    processRunning = false;
}

// Time taken off by an advert or by an absence is picked up on the next turn, because the loop
// reads the remaining time from the record and keeps no copy.
platform::Task BarrierController::Processing() {
    processRunning = true;
    const Configuration::Barrier& row = BarrierRow();
    const int total = row.unlockDuration;
    const int diamonds = row.diamondToUnlock;
    while (true) {
        if (barrierData->unlockRemaining < 1) {
            processing = 0;
            ProcessDone();
            co_return;
        }
        const float fraction = static_cast<float>(barrierData->unlockRemaining) / static_cast<float>(total);
        SetLabel(remainingText, GameUtilities::DateTime::Convert(barrierData->unlockRemaining));
        SetLabel(diamondText,
                 std::to_string(ProcessDiamondPrice(barrierData->unlockRemaining, total, diamonds)));
        if (processFillBar)
            processFillBar->fillAmount = std::clamp(fraction, 0.0f, 1.0f);
        // Taken off after the labels are drawn and before the wait, so during the pause the record
        // holds one second less than the screen shows. From 2, the turns show 2, then 1, and the
        // third ends the removal.
        --barrierData->unlockRemaining;
        co_await platform::WaitForSeconds{waiting};
    }
}
