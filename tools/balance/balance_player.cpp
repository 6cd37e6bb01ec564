#include "balance/balance_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "balance/balance_game.h"
#include "balance/balance_tracker.h"
#include "economy/elevator_controller.h"
#include "economy/game_manager.h"
#include "economy/game_process.h"
#include "economy/kitchen_controller.h"
#include "economy/restaurant_controller.h"
#include "managers/boost_controller.h"
#include "managers/manager_controller.h"
#include "rewards/barrier_controller.h"
#include "rewards/boost_manager.h"
#include "state/database.h"

namespace {

const std::string kContent = "UI/Building/Viewport/Content/";
const std::string kBarrier = kContent + "Barrier/";
const std::string kManagerPanel = "UI/ManagerPopup/Popup/Panel/";
const std::string kConfirmYes = "UI/Notification/Confirm/Panel/Yes";
// Enough for any tick: a tick that could buy more goes on at the next one.
constexpr int kMostPurchasesPerTick = 400;

std::string Floor(std::size_t i) {
    return kContent + "Kitchen_" + std::to_string(i) + "/";
}

bool Manned(const ManagerController* slot) {
    return slot && slot->hasManager;
}

int Reduce(const BoostController* b) {
    return b ? b->upgradeCostReduced : 0;
}

// A station that can be hired for, with the scene path of its seat.
struct Seat {
    std::string path;
    Location location;
};

} // namespace

BalancePlayer::BalancePlayer(BalanceGame& g, BalanceTracker& t, const BalanceOptions& o)
    : game(g), tracker(t), options(o) {
    nextAway = options.playMinutes * 60;
    if (!options.scriptOut.empty()) {
        const int minutes = static_cast<int>(options.scriptMinutes);
        recorder = std::make_unique<ScriptRecorder>(
            options.scriptOut, options.scriptMinutes * 60,
            "# The " + std::string(StrategyName(options.strategy)) + " player's first " +
                std::to_string(minutes) + " minutes, written by kt-balance --strategy " +
                StrategyName(options.strategy) + " --script-out (seed " + std::to_string(options.seed) +
                "): every tap as the player made it, after the scroll that brings it into view.\n"
                "# Play it with: kitchen-tower --headless --seed " +
                std::to_string(options.seed) + " --script FILE\n");
        if (!recorder->Open())
            std::fprintf(stderr, "kt-balance: cannot write the script %s\n", options.scriptOut.c_str());
    }
}

void BalancePlayer::CloseScript() {
    if (!recorder || scriptClosed)
        return;
    scriptClosed = true;
    GameManager& gm = game.Game();
    std::string closing = "# Here the run had " + std::to_string(gm.kitchenController.size()) +
                          " floors and " + std::to_string(static_cast<long long>(gm.database->cash)) +
                          " cash.\n";
    for (const char* shown :
         {"Barrier/Disable/Sign/Locked/Start", "Barrier/Disable/Sign/Process", "Barrier/Enable/UnlockCash"})
        if (game.Shown(kContent + shown)) {
            closing += "expect-visible " + kContent + shown + "\n";
            break;
        }
    closing += "expect-visible " + Floor(gm.kitchenController.size() - 1) + "Tap\n";
    closing += "print UI/TopBar/Cash/Value\nquit\n";
    recorder->Finish(game, closing);
}

bool BalancePlayer::Tap(const std::string& path) {
    const Database& db = *game.Game().database;
    const double cash = db.cash;
    const int diamonds = db.diamond;
    const bool recording = recorder && !scriptClosed && recorder->Recording(game.Now());
    if (!(recording ? recorder->Tap(game, path) : game.Tap(path)))
        return false;
    tracker.AfterTap(cash, diamonds);
    return true;
}

double BalancePlayer::AfterFrame(double end) {
    const double now = game.Now();
    if (recorder && !scriptClosed && (!recorder->Recording(now) || now + BalanceGame::kFrame >= end))
        CloseScript();
    // The clock sums frames of 1/60 s, which lands a hair short of a look's moment.
    if (now + 1e-6 < nextAct)
        return 0;
    // While an advert plays nothing else can be tapped; its reward lands a frame after it ends,
    // on the screen that asked for it, so the player looks again only a moment later.
    if (game.AdvertShowing() || advertSeen) {
        advertSeen = game.AdvertShowing();
        nextAct = now + 0.25;
        return 0;
    }
    nextAct = now + kActSeconds;
    if (options.strategy == BalanceStrategy::Idle && now + 1e-6 >= nextAway && options.awayMinutes > 0) {
        Tidy();
        nextAway = now + options.awayMinutes * 60 + options.playMinutes * 60;
        nextAct = now + options.awayMinutes * 60;
        return std::min(options.awayMinutes * 60, std::max(0.0, end - now));
    }
    Act();
    return 0;
}

// Whatever a screen left open is closed, and what asks to be collected is collected.
void BalancePlayer::Tidy() {
    Tap("UI/OfflinePopup/Popup/Panel/Collect");
    Tap("UI/Rating/Popup/Panel/Later");
    Tap("UI/Notification/Warning/Close");
    Tap("UI/Notification/Confirm/Panel/No");
    for (const char* popup : {"UI/KitchenPopup", "UI/ElevatorPopup", "UI/RestaurantPopup"})
        Tap(std::string(popup) + "/Popup/Panel/Close");
    Tap(kManagerPanel + "Close");
    Tap("UI/BoostPopup/Popup/Panel/Close");
}

void BalancePlayer::Act() {
    Tidy();
    TapStations();
    if (options.strategy == BalanceStrategy::Active)
        StartSkills();
    else if (options.strategy == BalanceStrategy::Greedy)
        FollowTheHand();
    for (int i = 0; i < kMostPurchasesPerTick && BuyOne(); ++i) {
    }
    // What the cash could not buy, an advert may (and it shortens a removal just started).
    if (options.ads)
        Adverts();
}

void BalancePlayer::TapStations() {
    GameManager& gm = game.Game();
    for (std::size_t i = 0; i < gm.kitchenController.size(); ++i)
        if (!Manned(gm.kitchenController[i]->managerController))
            Tap(Floor(i) + "Tap");
    if (gm.elevator && !Manned(gm.elevator->managerController))
        Tap(kContent + "Elevator/Tap");
    if (gm.restaurant && !Manned(gm.restaurant->managerController))
        Tap(kContent + "Restaurant/Tap");
}

void BalancePlayer::StartSkills() {
    GameManager& gm = game.Game();
    for (std::size_t i = 0; i < gm.kitchenController.size(); ++i)
        Tap(Floor(i) + "Manager/Activate");
    Tap(kContent + "Elevator/Manager/Activate");
    Tap(kContent + "Restaurant/Manager/Activate");
}

// The greedy player starts no skill of its own accord, but does what the pointing hand shows:
// after the tutorial it points once at a ready skill.
void BalancePlayer::FollowTheHand() {
    GameManager& gm = game.Game();
    std::vector<std::string> seats;
    for (std::size_t i = 0; i < gm.kitchenController.size(); ++i)
        seats.push_back(Floor(i) + "Manager/");
    seats.push_back(kContent + "Elevator/Manager/");
    seats.push_back(kContent + "Restaurant/Manager/");
    for (const std::string& seat : seats)
        if (game.Shown(seat + "SkillHand") && Tap(seat + "Activate"))
            return;
}

namespace {

// The seats without a manager, in the order a player fills them: the first floor, the elevator
// and the restaurant (which together earn while away), then the other floors from the top.
std::vector<Seat> EmptySeats(GameManager& gm) {
    std::vector<Seat> seats;
    const auto& floors = gm.kitchenController;
    if (!floors.empty() && !Manned(floors[0]->managerController))
        seats.push_back({Floor(0) + "Manager", Location::Kitchen});
    if (!floors.empty() && gm.elevator && !Manned(gm.elevator->managerController))
        seats.push_back({kContent + "Elevator/Manager", Location::Elevator});
    if (!floors.empty() && gm.restaurant && !Manned(gm.restaurant->managerController))
        seats.push_back({kContent + "Restaurant/Manager", Location::Restaurant});
    for (std::size_t i = 1; i < floors.size(); ++i)
        if (!Manned(floors[i]->managerController))
            seats.push_back({Floor(i) + "Manager", Location::Kitchen});
    return seats;
}

double HirePrice(GameManager& gm, Location location) {
    const Restaurant& r = gm.database->Current();
    const int hired = location == Location::Kitchen    ? r.kitchenRecruitment
                      : location == Location::Elevator ? r.elevatorRecruitment
                                                       : r.restaurantRecruitment;
    return GameProcess::Instance()->GetManagerPrice(hired, location);
}

} // namespace

bool BalancePlayer::Adverts() {
    GameManager& gm = game.Game();
    Database& db = *gm.database;
    // Today's gift comes first: the adverts for diamonds are offered once it is taken.
    Tap("UI/FreeDiamond/Gift");
    // Diamonds buy the income boost whenever they reach its price and the boost has room.
    const Configuration::Boost& boost = game.Config().boost;
    if (db.diamond >= BoostManager::kBoostPrice &&
        db.Current().boost.boostRemaining + boost.boostIncomeDuration <= boost.boostIncomeMaxDuration) {
        if (Tap("UI/TopBar/Boost") && Tap("UI/BoostPopup/Popup/Panel/Enable/Buy"))
            Tap(kConfirmYes);
        Tap("UI/BoostPopup/Popup/Panel/Close");
    }
    if (!game.AdvertReady())
        return false;
    // A running removal first: every advert takes its minutes off.
    if (Tap(kBarrier + "Disable/Sign/Process/Reduce"))
        return true;
    // A manager the cash does not reach yet is hired for an advert (the screen stays open until
    // the advert ends, as the hire lands there).
    const std::vector<Seat> seats = EmptySeats(gm);
    if (!seats.empty() && HirePrice(gm, seats.front().location) > db.cash) {
        if (Tap(seats.front().path) && Tap(kManagerPanel + "HireFree"))
            return true;
        Tap(kManagerPanel + "Close");
    }
    if (game.Shown("UI/FreeDiamond/WatchAds/Label") && Tap("UI/FreeDiamond/WatchAds"))
        return true;
    return false;
}

double BalancePlayer::Reserve() const {
    GameManager& gm = game.Game();
    const double cash = gm.database->cash;
    const bool greedy = options.strategy == BalanceStrategy::Greedy;
    double goal = std::numeric_limits<double>::infinity();
    const std::vector<Seat> seats = EmptySeats(gm);
    // The greedy player saves for nothing but the way to the next floor.
    if (!seats.empty() && !greedy)
        goal = std::min(goal, HirePrice(gm, seats.front().location));
    if (BarrierController* b = gm.barrier; b && b->barrierData) {
        if (b->PurchaseShown())
            goal = std::min(goal, b->FloorPrice());
        else if (b->barrierData->state == BarrierState::Locked &&
                 b->BuiltFloors() < game.Config().kitchen.maxFloor)
            goal = std::min(goal, b->BarrierPrice());
    }
    if (!std::isfinite(goal))
        return 0;
    const double rate = tracker.IncomeRate();
    const double within = greedy ? kGreedySaveSeconds : kSaveSeconds;
    if (goal <= cash || (rate > 0 && (goal - cash) / rate <= within))
        return goal;
    return 0;
}

bool BalancePlayer::BuyOne() {
    GameManager& gm = game.Game();
    const double cash = gm.database->cash;
    if (Tap(kBarrier + "Disable/Sign/Unlocked/Confirm"))
        return true;
    const std::vector<Seat> seats = EmptySeats(gm);
    if (!seats.empty() && HirePrice(gm, seats.front().location) <= cash) {
        const bool hired = Tap(seats.front().path) && Tap(kManagerPanel + "Hire");
        Tap(kManagerPanel + "Close");
        if (hired)
            return true;
    }
    if (Tap(kBarrier + "Enable/UnlockCash"))
        return true;
    if (Tap(kBarrier + "Disable/Sign/Locked/Start"))
        return true;
    if (options.strategy == BalanceStrategy::Idle)
        return false;
    return BuyUpgrade(Reserve());
}

bool BalancePlayer::BuyUpgrade(double reserve) {
    GameManager& gm = game.Game();
    const GameProcess* gp = GameProcess::Instance();
    const double cash = gm.database->cash;
    if (gm.kitchenController.empty() || !gm.elevator || !gm.restaurant)
        return false;
    // What each part of the road moves per second, as the level screens show it.
    double cooks = 0;
    for (const KitchenController* k : gm.kitchenController)
        cooks += k->kitchenProperties.totalExtraction * k->kitchenProperties.transporter;
    const double cabin = gm.elevator->elevatorProperties.transportation;
    const double waiters =
        gm.restaurant->restaurantProperties.transportation * gm.restaurant->restaurantProperties.waiter;
    // The greedy player does not look for what holds the flow back: every station is a candidate.
    const double least = options.strategy == BalanceStrategy::Greedy ? std::numeric_limits<double>::infinity()
                                                                     : std::min({cooks, cabin, waiters});

    std::string path;
    double price = std::numeric_limits<double>::infinity();
    auto consider = [&](const std::string& button, int level, Location location, int floor, int reduce) {
        if (level >= gp->GetMaxLevel(location))
            return;
        const double p = gp->GetUpgradePrice(level, 1, reduce, location, floor);
        if (p < price) {
            price = p;
            path = button;
        }
    };
    if (cooks <= least)
        for (std::size_t i = 0; i < gm.kitchenController.size(); ++i) {
            const KitchenController* k = gm.kitchenController[i];
            consider(Floor(i) + "LevelButton", k->kitchenData->level, Location::Kitchen,
                     k->kitchenData->floor, Reduce(k->boostController));
        }
    if (cabin <= least)
        consider(kContent + "Elevator/LevelButton", gm.elevator->elevatorData->level, Location::Elevator, 0,
                 Reduce(gm.elevator->boostController));
    if (waiters <= least)
        consider(kContent + "Restaurant/LevelButton", gm.restaurant->restaurantData->level,
                 Location::Restaurant, 0, Reduce(gm.restaurant->boostController));
    if (path.empty() || !(price <= cash - reserve))
        return false;
    if (!Tap(path))
        return false;
    // The level screen that button opened: one level, bought, closed.
    std::string screen = "UI/KitchenPopup";
    if (path.find("/Elevator/") != std::string::npos)
        screen = "UI/ElevatorPopup";
    else if (path.find("/Restaurant/") != std::string::npos)
        screen = "UI/RestaurantPopup";
    const std::string panel = screen + "/Popup/Panel/";
    Tap(panel + "Steps/Step1");
    const double before = gm.database->cash;
    Tap(panel + "Upgrade");
    Tap(panel + "Close");
    return gm.database->cash < before;
}
