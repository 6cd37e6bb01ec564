/*
 * Fills and drives the upgrade screen of a kitchen floor, the elevator or the restaurant.
 * UpgradePopup holds the common course: Refill writes the texts, bars and button, and Upgrade
 * makes the purchase, while the subclasses supply the level, discount, figures and station
 * refresh. Both get the level count from StepLevels and the cost from GetUpgradePrice, so the
 * price shown and the price charged follow the same calculation. Cash changes refill the screen
 * while it is open. A station has to be set before Level, Reduce or Values is called.
 */
#include "economy/upgrade_popup.h"

#include <algorithm>
#include <cstdio>

#include "economy/elevator_controller.h"
#include "economy/game_manager.h"
#include "economy/game_process.h"
#include "economy/kitchen_controller.h"
#include "economy/restaurant_controller.h"
#include "economy/scene_units.h"
#include "economy/sparkle.h"
#include "foundation/game_utilities.h"
#include "foundation/round_half_even.h"
#include "managers/boost_controller.h"
#include "platform/game_object.h"
#include "platform/ui.h"
#include "shell/popup.h"
#include "shell/sound_manager.h"
#include "shell/tracking.h"
#include "state/database.h"

namespace {

void SetText(platform::Text* label, std::string_view text) {
    if (label)
        label->SetText(text);
}

void SetFill(platform::Image* image, double value) {
    if (image)
        image->fillAmount = static_cast<float>(value);
}

std::string Speed(double value) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", RoundHalfEven(value, 2));
    std::string s(buf);
    // Plain decimal text: 2.50 reads 2.5 and 2.00 reads 2.
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    // The loop stops at the point, which protects the zeros before it: "10.00" becomes "10." and
    // then "10".
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    // A tiny negative value can print as "-0.00", which the trimming leaves as "-0".
    return s == "-0" ? "0" : s;
}

} // namespace

std::string UpgradePopup::FormatStat(double value, StatKind kind) {
    switch (kind) {
    case StatKind::Cash:
        return GameUtilities::Currencies::Convert(value);
    case StatKind::PerSecond:
        return GameUtilities::Currencies::Convert(value) + "/s";
    case StatKind::Count:
        return std::to_string(static_cast<long long>(value));
    case StatKind::Speed:
        return Speed(value);
    }
    return {};
}

std::string UpgradePopup::FormatGain(double gain, StatKind kind) {
    return "+" + FormatStat(gain, kind);
}

void UpgradePopup::Awake() {
    // The flag keeps a repeated Awake from subscribing twice, which would refill the screen twice
    // per cash change.
    if (!subscribed) {
        GameManager::Instance()->onCashChange.Subscribe(this, [this](double cash) { OnCashChange(cash); });
        subscribed = true;
    }
}

void UpgradePopup::OnDestroy() {
    // The subscribed callback holds this object's pointer, so it has to be removed before the
    // object goes.
    if (GameManager* gm = GameManager::Existing())
        gm->onCashChange.UnsubscribeAll(this);
}

bool UpgradePopup::IsMaxLevel() const {
    // HasStation comes first because Level reads through the station pointer. Without a station
    // the answer is false, so a caller cannot take false to mean that a station is there.
    return HasStation() && Level() == GameProcess::Instance()->GetMaxLevel(StationLocation());
}

int UpgradePopup::StepLevels(double cash) const {
    const GameProcess* gp = GameProcess::Instance();
    const Location location = StationLocation();
    int n = upgradeStep;
    // Step 0 stands for as many levels as the cash buys.
    if (n == 0)
        n = gp->GetMaxUpgradeLevel(cash, Reduce(), Level(), location, Floor());
    // At least one level, so the screen has a price to show even when nothing is affordable; at
    // most the distance from level 1 to the top, so a step of 50 with a top level of 30 gives 29.
    // The inner max keeps the upper bound from falling below the lower one, which clamp requires.
    // The current level is not considered here, so level + n can still pass the top.
    return std::clamp(n, 1, std::max(1, gp->GetMaxLevel(location) - 1));
}

void UpgradePopup::Refill() {
    if (!HasStation())
        return;
    const GameProcess* gp = GameProcess::Instance();
    const Location location = StationLocation();
    const double cash = GameManager::Instance()->database->cash;
    const int level = Level();
    const int maxLevel = gp->GetMaxLevel(location);

    const std::string heading = std::string(TitlePrefix()) + std::to_string(level);
    SetText(title, heading);
    // The ribbon's plate holds about 14 characters at its own size: "Restaurant Lv.1" steps down.
    if (title)
        title->fontSize = heading.size() <= 14 ? 34 : heading.size() <= 16 ? 30 : 26;
    SetText(currentLevel, "Level " + std::to_string(level));
    const int last = gp->GetLastBonusAtLevel(level, location);
    const int next = gp->GetNextBonusAtLevel(level, location);
    const bool noMore = next == GameProcess::kNoBonus;
    SetText(nextLevel,
            noMore ? std::string("Boost maximum.") : "Next boost at level " + std::to_string(next));
    // The share of the way from the last bonus to the next: level 15 between 10 and 25 fills 5 /
    // 15, a third. With no further bonus, next is only a marker and must not enter the division.
    SetFill(currentLevelFill, noMore ? 1.0 : static_cast<double>(level - last) / (next - last));

    const std::vector<double> now = CurrentValues();
    for (std::size_t i = 0; i < stats.size() && i < now.size(); ++i)
        SetText(stats[i].current, FormatStat(now[i], stats[i].kind));

    if (IsMaxLevel()) {
        for (const Stat& s : stats)
            SetText(s.next, "Max");
        SetText(levelNumber, "Max");
        SetText(upgradePrice, "0");
        if (upgradeButton)
            upgradeButton->sprite = disableSprite;
        SetFill(nextLevelFill, 1.0);
        if (bonusDiamond && bonusDiamond->gameObject().Parent())
            bonusDiamond->gameObject().Parent()->SetActive(false);
    } else {
        const int n = StepLevels(cash);
        const std::vector<double> then = Values(level + n);
        for (std::size_t i = 0; i < stats.size() && i < now.size() && i < then.size(); ++i)
            SetText(stats[i].next, FormatGain(then[i] - now[i], stats[i].kind));
        const double price = gp->GetUpgradePrice(level, n, Reduce(), location, Floor());
        SetText(levelNumber, "Level Up x" + std::to_string(n));
        SetText(upgradePrice, GameUtilities::Currencies::Convert(price));
        // A fixed step may reach past the top: level 95 with a step of 10 and a top level of 100
        // aims at 105. This only changes the picture; Upgrade makes the same two checks itself.
        if (upgradeButton)
            upgradeButton->sprite = (cash < price || level + n > maxLevel) ? disableSprite : enableSprite;
        // The same bar with the chosen levels added: level 15 between 10 and 25 with n = 5 fills
        // 10 / 15, two thirds.
        SetFill(nextLevelFill, noMore ? 1.0 : static_cast<double>(level - last + n) / (next - last));
        const int d = gp->GetDiamondBonus(level + n, level, location);
        SetText(bonusDiamond, "+" + std::to_string(d));
        if (bonusDiamond && bonusDiamond->gameObject().Parent())
            bonusDiamond->gameObject().Parent()->SetActive(d > 0);
    }
    // Opened last, so the screen appears already filled, and only if it is not active, so
    // refilling an open screen does not open it again.
    if (popup && !popup->ActiveSelf())
        Popup::Open(popup);
}

void UpgradePopup::SelectUpgradeStep(int value) {
    upgradeStep = value;
    // The index follows the order of the buttons: 1, 10, 50 and then 0. A value other than these
    // lands on the first.
    int index = 0;
    if (value == 10)
        index = 1;
    else if (value == 50)
        index = 2;
    else if (value == 0)
        index = 3;
    if (handle && static_cast<std::size_t>(index) < selection.size() && selection[index]) {
        // The marker sits under the chosen step's button.
        const platform::GameObject* target = selection[static_cast<std::size_t>(index)];
        // Centres the marker on the button: with the button at x = 100 and 80 wide, a marker 60
        // wide goes to 100 + (80 - 60) / 2 = 110.
        handle->localPosition.x = target->localPosition.x + (target->size.x - handle->size.x) * 0.5f;
    }
    if (!IsMaxLevel())
        Refill();
    Tracking::UI_Interaction(ScreenName(), "SelectUpgradeStep");
}

// Cost and level count are worked out afresh from the current cash rather than taken from the
// labels. Everything that can refuse the purchase comes before the first change, so a refused one
// leaves the cash, diamonds and level as they were.
void UpgradePopup::Upgrade() {
    if (!HasStation() || IsMaxLevel())
        return;
    GameManager* gm = GameManager::Instance();
    const GameProcess* gp = GameProcess::Instance();
    const Location location = StationLocation();
    const double cash = gm->database->cash;
    const int level = Level();
    const int n = StepLevels(cash);
    const double price = gp->GetUpgradePrice(level, n, Reduce(), location, Floor());
    // Written as a negation so that a price that is not a number is refused too.
    if (!(price <= cash) || level + n > gp->GetMaxLevel(location))
        return;
    gm->SetDiamond(gp->GetDiamondBonus(level + n, level, location));
    // The level and the station's figures change before the cash does, so a refill set off by the
    // cash change already reads the new level.
    AddLevels(n);
    RefreshStation();
    // The level button bursts; seen once this screen closes (the building holds still under it).
    if (platform::Text* label = StationLevelText(); label && label->gameObject().Parent())
        Sparkle::Play(label->gameObject().Parent()->Find("LevelFX"));
    // The price goes in as a negative change, not as a new total.
    gm->SetCash(-price);
    gm->IdleCashCompute();
    SoundManager::Instance()->Play("Upgrade");
    // Needed even though cash changes refill the screen: OnCashChange skips a station at its top
    // level, so this call is what shows "Max" after the last purchase.
    Refill();
    Tracking::UI_Interaction(ScreenName(), "Upgrade");
}

void UpgradePopup::Close() {
    Popup::Close(popup);
    Tracking::UI_Interaction(ScreenName(), "ClosePopup");
}

void UpgradePopup::OnCashChange(double) {
    // Refill opens a screen that is closed, so without the ActiveSelf check a cash change would
    // bring the screen up by itself.
    if (popup && popup->ActiveSelf() && HasStation() && !IsMaxLevel())
        Refill();
}

// ---- Kitchen ----

void KitchenPopup::Show(KitchenController& kitchen) {
    // Set before Refill, which reads the level, discount and figures through it.
    kitchenController = &kitchen;
    Refill();
}

void KitchenPopup::Close() {
    UpgradePopup::Close();
    // From here on Floor and StationLevelText answer 0 and null, but Level, Reduce and Values
    // still dereference the pointer and must not be called until the next Show.
    kitchenController = nullptr;
}

int KitchenPopup::Level() const {
    return kitchenController->kitchenData->level;
}
void KitchenPopup::AddLevels(int n) {
    kitchenController->kitchenData->level += n;
}
int KitchenPopup::Floor() const {
    return kitchenController ? kitchenController->kitchenData->floor : 0;
}
int KitchenPopup::Reduce() const {
    const BoostController* b = kitchenController->boostController;
    return b ? b->upgradeCostReduced : 0;
}

std::vector<double> KitchenPopup::Values(int level) const {
    const KitchenController& k = *kitchenController;
    // Measured between the two points when both exist, otherwise the distance stored in the
    // controller.
    const float distance = (k.gatheringPoint && k.exploitedPoint)
                               ? SceneUnits::Distance(*k.gatheringPoint, *k.exploitedPoint)
                               : k.distance;
    const KitchenProperties p =
        GameProcess::Instance()->GetKitchenProperties(distance, k.kitchenData->floor, level);
    // Refill pairs these with the rows of stats and with CurrentValues by index, so the order has
    // to be the same in all three.
    return {p.totalExtraction, static_cast<double>(p.transporter), p.transporterCapacity, p.workingSpeed,
            static_cast<double>(p.walkingSpeed)};
}

void KitchenPopup::RefreshStation() {
    kitchenController->Upgrade();
}

// ---- Elevator ----

void ElevatorPopup::Show() {
    Refill();
}

int ElevatorPopup::Level() const {
    return elevatorController->elevatorData->level;
}
void ElevatorPopup::AddLevels(int n) {
    elevatorController->elevatorData->level += n;
}
int ElevatorPopup::Reduce() const {
    const BoostController* b = elevatorController->boostController;
    return b ? b->upgradeCostReduced : 0;
}

std::vector<double> ElevatorPopup::Values(int level) const {
    const auto* floors = elevatorController->kitchenController;
    // Two scene units for each floor, so three floors give 6; without a floor list the distance is
    // 0.
    const float distance = 2.0f * static_cast<float>(floors ? floors->size() : 0);
    const ElevatorProperties p = GameProcess::Instance()->GetElevatorProperties(distance, level);
    return {p.transportation, p.load, p.loadingSpeed, static_cast<double>(p.movementSpeed)};
}

std::vector<double> ElevatorPopup::CurrentValues() const {
    // Taken from the elevator's own figures instead of being worked out for the level, so after a
    // purchase RefreshStation has to run before Refill.
    const ElevatorProperties& p = elevatorController->elevatorProperties;
    return {p.transportation, p.load, p.loadingSpeed, static_cast<double>(p.movementSpeed)};
}

void ElevatorPopup::RefreshStation() {
    elevatorController->Upgrade();
}

// ---- Restaurant ----

void RestaurantPopup::Show() {
    Refill();
}

int RestaurantPopup::Level() const {
    return restaurantController->restaurantData->level;
}
void RestaurantPopup::AddLevels(int n) {
    restaurantController->restaurantData->level += n;
}
int RestaurantPopup::Reduce() const {
    const BoostController* b = restaurantController->boostController;
    return b ? b->upgradeCostReduced : 0;
}

std::vector<double> RestaurantPopup::Values(int level) const {
    const RestaurantController& r = *restaurantController;
    const float distance = (r.gatheringPoint && r.exploitedPoint)
                               ? SceneUnits::Distance(*r.gatheringPoint, *r.exploitedPoint)
                               : r.distance;
    const RestaurantProperties p = GameProcess::Instance()->GetRestaurantProperties(distance, level);
    return {p.transportation, static_cast<double>(p.waiter), p.loadPerWaiter, p.loadingSpeed,
            static_cast<double>(p.walkingSpeed)};
}

void RestaurantPopup::RefreshStation() {
    // Upgrade has already raised the level through AddLevels when it gets here; this call lets the
    // station catch up with it.
    restaurantController->Upgrade();
}

platform::Text* KitchenPopup::StationLevelText() const {
    return kitchenController ? kitchenController->levelText : nullptr;
}

platform::Text* ElevatorPopup::StationLevelText() const {
    return elevatorController ? elevatorController->levelText : nullptr;
}

platform::Text* RestaurantPopup::StationLevelText() const {
    // A null label, here or in the other two popups, only makes Upgrade skip the burst; the
    // purchase goes through.
    return restaurantController ? restaurantController->levelText : nullptr;
}
