// The shipped balance keeps its two promises to a new player: the first floor opens within a
// minute, and the first barrier is reached in 10 to 15 minutes.
//
// The check plays the first session on a model of the stations, driven by the shipped numbers:
// cooks walk, cook and pile their load; the cabin runs down the shaft floor by floor, loads and
// unloads; waiters fetch, carry and deliver (times the permanent online boost). Prices and loads
// follow the balance formulas (floor price, kitchen, elevator and restaurant properties, upgrade
// and manager prices, with their single-precision factors and half-to-even rounding).
//
// The player taps every idle station that has work one second after it stops, hires the cheapest
// missing manager as soon as it can, and then buys whatever raises the income most per coin;
// when the next floor costs no more than 90 seconds of income it saves for the floor instead.
//
// The scene's walking distances are not part of the balance; the model takes 2.0 units between a
// floor's two points and 2.5 between the restaurant's; a unit more of both delays the first
// barrier by well under a minute.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "state/configuration_loader.h"

namespace {

constexpr double kKitchenDistance = 2.0;
constexpr double kRestaurantDistance = 2.5;
constexpr double kFloorDistance = 2.0;
constexpr double kReaction = 1.0;  // seconds before a player taps an idle station
constexpr double kSaveWindow = 90; // seconds of income a player will save up for a floor
// The length of a simulation step in seconds, 20 steps to a second. All the timers count down by
// it, and no event is placed in time more finely than this.
constexpr double kStep = 0.05;

// Half to even, the default rounding mode.
double Round(double v) {
    // 2.5 gives 2 and 3.5 gives 4, where std::round would give 3 and 4.
    return std::nearbyint(v);
}

struct Formulas {
    // A reference, so the configuration must outlive the formulas and the session that holds them.
    const Configuration& c;

    // Floors count from 0, so the first costs baseUnlockPrice itself, both powers being 1. The
    // division is between integers: with a barrierStep of 5, floors 0 to 4 have no barrier factor,
    // floors 5 to 9 have it once and floors 10 to 14 twice.
    double FloorPrice(int f) const {
        const auto& k = c.kitchen;
        return Round(std::pow(static_cast<double>(k.unlockPriceFactor), f) * k.baseUnlockPrice *
                     std::pow(static_cast<double>(k.unlockBarrierFactor), f / k.barrierStep));
    }
    // Counts the thresholds already reached, the level itself included: with thresholds 10 and 50,
    // level 9 gives 0, level 10 gives 1 and level 50 gives 2. The order of the list does not
    // matter.
    static int Extra(const std::vector<int>& levels, int level) {
        return static_cast<int>(
            std::count_if(levels.begin(), levels.end(), [&](int l) { return l <= level; }));
    }
    // Cash per second that one floor really makes: every cook's full cycle.
    double KitchenRate(int f, int level, double* capacity = nullptr, double* cookTime = nullptr) const {
        const auto& k = c.kitchen;
        double base = FloorPrice(f);
        double tcf = k.transporterCapacityFactor;
        // A percentage turned into a factor, 10 becoming 1.1. It is worked out in float and
        // widened only for the power, so the float's rounding is carried into the result.
        float growth = 1 + k.upgradeBonusFactor / 100;
        // The middle term is the capacity factor to the power 1 - f. With a factor of 2, floor 0
        // carries twice its price, floor 1 exactly its price and floor 3 a quarter of it.
        double cap =
            Round(base * (tcf / std::pow(tcf, f)) * std::pow(static_cast<double>(growth), level - 1));
        // Cooking speed is rounded to whole cash per second, so the real cooking time differs a
        // little from baseCookingTime. A load of 25 over 4 s gives 6.25, rounded to 6, and cooking
        // then takes 25 / 6 = 4.17 s.
        double working = Round(cap / k.baseCookingTime);
        if (capacity)
            *capacity = cap;
        if (cookTime)
            *cookTime = cap / working;
        int cooks = 1 + Extra(k.bonusTransporterLevel, level);
        // One cycle is the cooking time and two walks, the same three phases that StepFloor plays,
        // so the estimate and the simulation agree.
        return cooks * cap / (cap / working + 2 * kKitchenDistance / k.baseWalkingSpeed);
    }
    void Elevator(int level, double& load, double& loadingSpeed, double& speed) const {
        const auto& e = c.elevator;
        // The load factor is added on top of the price here, while Restaurant takes it as a share
        // of the price. With a factor of 20 and a price of 100 the base is 120 here and 20 there.
        float base = (1 + e.loadFactor / 100) * static_cast<float>(e.baseUpgradePrice);
        float growth = 1 + e.upgradeLoadBonusFactor / 100;
        load = Round(base * std::pow(static_cast<double>(growth), level - 1));
        loadingSpeed = Round(load / e.baseLoadingTime);
        // Speed grows in a straight line, not by powers, and the level is not reduced by one: at
        // base 2 and 10 percent, level 1 already moves at 2.2. The next line rounds it to
        // hundredths.
        float s = e.baseMovementSpeed + e.baseMovementSpeed * (e.movementSpeedFactor / 100) * level;
        speed = static_cast<float>(Round(s * 100.0) / 100.0);
    }
    void Restaurant(int level, double& load, double& loadingSpeed, int& waiters) const {
        const auto& r = c.restaurant;
        float base = r.loadFactor / 100 * static_cast<float>(r.baseUpgradePrice);
        float growth = 1 + r.upgradeLoadBonusFactor / 100;
        load = Round(base * std::pow(static_cast<double>(growth), level - 1));
        loadingSpeed = Round(load / r.baseLoadingTime);
        waiters = 1 + Extra(r.bonusWaiterLevel, level);
    }
    // On paper this is base * r^level, where r is the growth factor: at 10 percent, base 100 and
    // level 2 it is 100 * (1.331 - 1.21) / 0.1 = 121. The factor must be above 0, or r - 1 is zero
    // and the division fails; the loader refuses such a file.
    static double UpgradePrice(float factor, double base, int level) {
        float r = (factor + 100) / 100;
        return Round(base *
                     (std::pow(static_cast<double>(r), level + 1) - std::pow(static_cast<double>(r), level)) /
                     static_cast<float>(r - 1));
    }
    // The factor is a plain multiplier here, not a percentage, and count is the number already
    // hired. With a base of 1000 and 1.15 the prices run 1000, 1150, 1322.
    static double ManagerPrice(int base, float factor, int count) {
        return Round(base * std::pow(static_cast<double>(factor), count));
    }
};

// Serves for cooks and waiters alike. Cooks drop their load at the end of Back, so they use
// neither Unload nor carry. The time left may fall below zero within a step; the overshoot is
// taken off the next phase.
struct Worker {
    enum Phase { Idle, Out, Load, Back, Unload } phase = Idle;
    double left = 0;
    double carry = 0;
};

struct Floor {
    int level = 1;
    double pile = 0;
    bool managed = false;
    // The time at which the player will tap this floor, or -1 while no tap is planned.
    double tapAt = -1;
    std::vector<Worker> cooks;
};

class Session {
public:
    // The stations have to be worked out before the first step, since cabin and waiters divide by
    // the speeds set there.
    explicit Session(const Configuration& c) : c(c), f{c}, cash(c.general.startCash) { RefreshStations(); }

    // Both stay at -1 until the event happens, which the test relies on to tell "never" from
    // "early".
    double firstFloorAt = -1, barrierAt = -1;

    // The player acts before the stations move, so a purchase takes effect within the same step.
    // Times are noted after the clock has advanced, and the run ends at the first barrier or at
    // the limit, whichever comes first.
    void Play(double limit) {
        while (t < limit && barrierAt < 0) {
            Player();
            for (auto& fl : floors)
                StepFloor(fl);
            StepElevator();
            StepWaiters();
            t += kStep;
            if (firstFloorAt < 0 && !floors.empty())
                firstFloorAt = t;
            if (static_cast<int>(floors.size()) >= c.kitchen.barrierStep)
                barrierAt = t;
        }
    }

private:
    const Configuration& c;
    Formulas f;
    double t = 0, cash;
    std::vector<Floor> floors;
    int elevatorLevel = 1, restaurantLevel = 1, kitchenHires = 0;
    bool elevatorManaged = false, restaurantManaged = false;
    // All but elevatorPile are derived from the two levels by RefreshStations and are stale after
    // a level changes until it is called again. elevatorPile is real state: the cash the cabin has
    // brought and no waiter has taken yet.
    double load = 0, loadingSpeed = 0, cabinSpeed = 0, tray = 0, trayLoading = 0, elevatorPile = 0;
    int waiterCount = 1;
    std::vector<Worker> waiters;
    double elevatorTapAt = -1, restaurantTapAt = -1;
    // The cabin: the floor it is at or heading for, its phase and cargo.
    struct Cabin {
        bool running = false;
        // Down covers each trip to the next floor, the first one included. Home is the ride back
        // in one go, after which the cargo is unloaded.
        enum Phase { Down, Loading, Home, Unloading } phase = Down;
        int floor = 0;
        double left = 0, cargo = 0;
    } cabin;

    // Must follow each change of a level and each new floor. Resizing keeps the workers already on
    // their way and adds new ones as Idle, so someone still has to start them. Levels only rise,
    // so nobody is ever removed.
    void RefreshStations() {
        f.Elevator(elevatorLevel, load, loadingSpeed, cabinSpeed);
        f.Restaurant(restaurantLevel, tray, trayLoading, waiterCount);
        waiters.resize(static_cast<std::size_t>(waiterCount));
        for (auto& fl : floors)
            fl.cooks.resize(
                static_cast<std::size_t>(1 + Formulas::Extra(c.kitchen.bonusTransporterLevel, fl.level)));
    }

    double CookWalk() const { return kKitchenDistance / c.kitchen.baseWalkingSpeed; }
    double WaiterWalk() const { return kRestaurantDistance / c.restaurant.baseWalkingSpeed; }

    // Starts only the idle cooks, so calling it on a busy floor does not disturb a cycle that is
    // under way.
    void StartCooks(Floor& fl) {
        for (auto& cook : fl.cooks)
            if (cook.phase == Worker::Idle)
                cook = {Worker::Out, CookWalk(), 0};
    }
    void StepFloor(Floor& fl) {
        // The floor's number is its position in the vector, so the argument must be an element of
        // floors itself and never a copy.
        int number = static_cast<int>(&fl - floors.data());
        double cap = 0, cookTime = 0;
        f.KitchenRate(number, fl.level, &cap, &cookTime);
        for (auto& cook : fl.cooks) {
            // The timer is counted down inside the condition, and only for cooks that are not
            // idle.
            if (cook.phase == Worker::Idle || (cook.left -= kStep) > 0)
                continue;
            if (cook.phase == Worker::Out) {
                cook.phase = Worker::Load;
                // Adding to the remainder, not replacing it, keeps steps from stretching the
                // cycle: a timer at -0.02 and a cooking time of 4 s leave 3.98 s.
                cook.left += cookTime;
            } else if (cook.phase == Worker::Load) {
                cook.phase = Worker::Back;
                cook.left += CookWalk();
            } else {
                fl.pile += cap;
                cook.phase = fl.managed ? Worker::Out : Worker::Idle;
                cook.left += CookWalk();
            }
        }
    }

    void StartCabin() {
        if (!cabin.running && !floors.empty())
            cabin = {true, Cabin::Down, 0, kFloorDistance / cabinSpeed, 0};
    }
    void StepElevator() {
        if (!cabin.running || (cabin.left -= kStep) > 0)
            return;
        // A loop, because a short phase can end within the overshoot of the one before, so a
        // single step may pass through several.
        while (cabin.running && cabin.left <= 0) {
            Floor& fl = floors[static_cast<std::size_t>(cabin.floor)];
            // Takes the whole pile or the room left in the cabin, whichever is less. It is asked
            // twice: on arrival for the loading time, and at the end for the amount, which
            // includes what cooks added in between.
            auto take = [&] { return cabin.cargo + fl.pile <= load ? fl.pile : load - cabin.cargo; };
            bool leave = false;
            if (cabin.phase == Cabin::Down) {
                if (fl.pile > 0) {
                    cabin.phase = Cabin::Loading;
                    cabin.left += take() / loadingSpeed;
                } else {
                    leave = true;
                }
            } else if (cabin.phase == Cabin::Loading) {
                double taken = take();
                fl.pile -= taken;
                // The cap catches rounding: cargo plus the room left may come out slightly above
                // load.
                cabin.cargo = std::min(cabin.cargo + taken, load);
                leave = true;
            } else if (cabin.phase == Cabin::Home) {
                cabin.phase = Cabin::Unloading;
                cabin.left += cabin.cargo / loadingSpeed;
            } else {
                elevatorPile += cabin.cargo;
                cabin.running = false;
                if (elevatorManaged)
                    StartCabin();
            }
            if (leave) {
                // A full cabin skips the floors further down, so lower floors wait while upper
                // ones fill it. The way home is counted from floor 0 at one distance: from floor 2
                // it is 3 * 2.0 = 6 units.
                if (cabin.cargo >= load || cabin.floor + 1 >= static_cast<int>(floors.size())) {
                    cabin.phase = Cabin::Home;
                    cabin.left += kFloorDistance * (cabin.floor + 1) / cabinSpeed;
                } else {
                    cabin.phase = Cabin::Down;
                    ++cabin.floor;
                    cabin.left += kFloorDistance / cabinSpeed;
                }
            }
        }
    }

    void StartWaiters() {
        for (auto& w : waiters)
            if (w.phase == Worker::Idle)
                w = {Worker::Out, WaiterWalk(), 0};
    }
    void StepWaiters() {
        for (auto& w : waiters) {
            if (w.phase == Worker::Idle || (w.left -= kStep) > 0)
                continue;
            // A waiter who finds nothing walks back with empty hands and unloads in no time, as
            // carry is 0.
            if (w.phase == Worker::Out) {
                w.phase = elevatorPile > 0 ? Worker::Load : Worker::Back;
                w.left += elevatorPile > 0 ? std::min(elevatorPile, tray) / trayLoading : WaiterWalk();
            } else if (w.phase == Worker::Load) {
                // Measured again at the end of loading, since another waiter may have taken from
                // the same pile meanwhile. This keeps the pile from going below zero.
                w.carry = std::min(elevatorPile, tray);
                elevatorPile -= w.carry;
                w.phase = Worker::Back;
                w.left += WaiterWalk();
            } else if (w.phase == Worker::Back) {
                w.phase = Worker::Unload;
                w.left += w.carry / trayLoading;
            } else {
                // The only place where cash comes in; what lies in the piles or in the cabin
                // cannot be spent.
                cash += w.carry * c.boost.onlineBoostEffective;
                w.carry = 0;
                w.phase = restaurantManaged ? Worker::Out : Worker::Idle;
                w.left += restaurantManaged ? WaiterWalk() : 0;
            }
        }
    }

    // Steady income with every station managed: the slowest of the three stages.
    double Income(int addFloor = 0, int kitchenUp = -1, int elevatorUp = 0, int restaurantUp = 0) const {
        double kitchen = 0;
        int count = static_cast<int>(floors.size()) + addFloor;
        for (int i = 0; i < count; ++i) {
            // A floor that is not bought yet counts at level 1.
            int level = i < static_cast<int>(floors.size()) ? floors[static_cast<std::size_t>(i)].level : 1;
            kitchen += f.KitchenRate(i, level + (i == kitchenUp ? 1 : 0));
        }
        double eLoad, eSpeed, eCabin, rLoad, rSpeed;
        int rWaiters;
        f.Elevator(elevatorLevel + elevatorUp, eLoad, eSpeed, eCabin);
        f.Restaurant(restaurantLevel + restaurantUp, rLoad, rSpeed, rWaiters);
        // A round trip with a full cabin: loading and unloading, then the way down to the last
        // floor and back. At least one floor is assumed, so the distance is never zero.
        double elevator = eLoad / (2 * eLoad / eSpeed + 2 * kFloorDistance * std::max(count, 1) / eCabin);
        double restaurant = rWaiters * rLoad / (2 * rLoad / rSpeed + 2 * WaiterWalk());
        // The slowest stage decides: at 30, 12 and 20 the income is 12 times the boost. An upgrade
        // of either of the other two stages then gains nothing, which is how Spend finds the
        // bottleneck.
        return std::min({kitchen, elevator, restaurant}) * c.boost.onlineBoostEffective;
    }

    // Called every step. The first step that sees idle work sets the tap one second ahead, later
    // steps wait for it, and it is dropped if the work goes away before then.
    void Tap(bool idleWithWork, double& tapAt, void (Session::*start)()) {
        if (!idleWithWork) {
            tapAt = -1;
            return;
        }
        if (tapAt < 0)
            tapAt = t + kReaction;
        if (t >= tapAt) {
            (this->*start)();
            tapAt = -1;
        }
    }

    void BuyFloor() {
        // The price is taken before the floor is added, while the size is still the new floor's
        // number.
        cash -= f.FloorPrice(static_cast<int>(floors.size()));
        // May move all the floors in memory, so no reference to a floor may be held across this
        // call.
        floors.emplace_back();
        RefreshStations();
        if (floors.size() == 1 && elevatorManaged)
            StartCabin();
    }

    void Player() {
        for (auto& fl : floors) {
            // A floor is tapped only when all its cooks have stopped. Cooking needs no input, so
            // there is no check for work as at the other two stations.
            bool idle = std::all_of(fl.cooks.begin(), fl.cooks.end(),
                                    [](auto& w) { return w.phase == Worker::Idle; });
            if (!fl.managed && idle) {
                if (fl.tapAt < 0)
                    fl.tapAt = t + kReaction;
                if (t >= fl.tapAt)
                    StartCooks(fl), fl.tapAt = -1;
            }
        }
        bool anyPile = std::any_of(floors.begin(), floors.end(), [](auto& fl) { return fl.pile > 0; });
        if (!elevatorManaged)
            Tap(!cabin.running && anyPile, elevatorTapAt, &Session::StartCabin);
        bool waitersIdle =
            std::all_of(waiters.begin(), waiters.end(), [](auto& w) { return w.phase == Worker::Idle; });
        if (!restaurantManaged)
            Tap(waitersIdle && elevatorPile > 0, restaurantTapAt, &Session::StartWaiters);
        Spend();
    }

    // Makes at most one purchase a step, in a fixed order of priority: the first floor, missing
    // managers, a floor within reach, then the best upgrade. Each return without a purchase means
    // saving for that goal and buying nothing else.
    void Spend() {
        int count = static_cast<int>(floors.size());
        if (count == 0) {
            if (cash >= f.FloorPrice(0))
                BuyFloor();
            return;
        }
        // Managers first, the cheapest missing one.
        double best = -1;
        int which = -2; // -1 elevator, -3 restaurant, else a floor
        for (int i = 0; i < count; ++i)
            if (!floors[static_cast<std::size_t>(i)].managed) {
                // The price depends on how many kitchen managers are hired, not on the floor, so
                // all floors cost the same here and the strict comparison picks the lowest number.
                double p = Formulas::ManagerPrice(c.kitchen.baseManagerPrice, c.kitchen.hireManagerFactor,
                                                  kitchenHires);
                if (best < 0 || p < best)
                    best = p, which = i;
            }
        if (!elevatorManaged) {
            double p = Formulas::ManagerPrice(c.elevator.baseManagerPrice, c.elevator.hireManagerFactor, 0);
            if (best < 0 || p < best)
                best = p, which = -1;
        }
        if (!restaurantManaged) {
            double p =
                Formulas::ManagerPrice(c.restaurant.baseManagerPrice, c.restaurant.hireManagerFactor, 0);
            if (best < 0 || p < best)
                best = p, which = -3;
        }
        if (best >= 0) {
            // Holds back every other purchase until this manager can be paid.
            if (cash < best)
                return;
            cash -= best;
            // A hire also starts the station, because a managed station is no longer tapped and
            // would otherwise stand still. If it is already running, the start changes nothing.
            if (which == -1)
                elevatorManaged = true, StartCabin();
            else if (which == -3)
                restaurantManaged = true, StartWaiters();
            else
                floors[static_cast<std::size_t>(which)].managed = true, ++kitchenHires,
                StartCooks(floors[static_cast<std::size_t>(which)]);
            return;
        }

        // Reached only when every station has its manager, which is what Income assumes.
        double income = Income();
        bool floorOpen = count < c.kitchen.barrierStep && count < c.kitchen.maxFloor;
        // At an income of 10 per second the player saves for any floor up to 900. A dearer floor
        // is not ruled out; it competes with the upgrades below.
        if (floorOpen && f.FloorPrice(count) <= kSaveWindow * income) {
            if (cash >= f.FloorPrice(count))
                BuyFloor();
            return;
        }
        // Otherwise the single purchase with the best gain per coin.
        double bestGain = -1, price = 0;
        int choice = -9;
        auto consider = [&](double gain, double p, int what) {
            // The best gain starts at -1, so a purchase that gains nothing can still be chosen
            // when nothing does better. On equal terms the first one considered wins.
            if (gain / p > bestGain)
                bestGain = gain / p, price = p, choice = what;
        };
        if (floorOpen)
            consider(Income(1) - income, f.FloorPrice(count), -2);
        for (int i = 0; i < count; ++i)
            if (floors[static_cast<std::size_t>(i)].level < c.kitchen.maxLevel)
                consider(Income(0, i) - income,
                         Formulas::UpgradePrice(c.kitchen.upgradePriceFactor, f.FloorPrice(i),
                                                floors[static_cast<std::size_t>(i)].level),
                         i);
        if (elevatorLevel < c.elevator.maxLevel)
            consider(Income(0, -1, 1) - income,
                     Formulas::UpgradePrice(c.elevator.upgradePriceFactor, c.elevator.baseUpgradePrice,
                                            elevatorLevel),
                     -1);
        if (restaurantLevel < c.restaurant.maxLevel)
            consider(Income(0, -1, 0, 1) - income,
                     Formulas::UpgradePrice(c.restaurant.upgradePriceFactor, c.restaurant.baseUpgradePrice,
                                            restaurantLevel),
                     -3);
        // Waits for the best purchase and does not settle for a cheaper one. Income depends only
        // on levels and floors, so the choice stays the same until something is bought.
        if (choice == -9 || cash < price)
            return;
        if (choice == -2) {
            // Pays for itself, so it has to return before the price is taken off below.
            BuyFloor();
            return;
        }
        cash -= price;
        if (choice == -1)
            ++elevatorLevel;
        else if (choice == -3)
            ++restaurantLevel;
        else
            ++floors[static_cast<std::size_t>(choice)].level;
        // Workers added by the upgrade start at once where a manager runs the station.
        RefreshStations();
        for (auto& fl : floors)
            if (fl.managed)
                StartCooks(fl);
        if (restaurantManaged)
            StartWaiters();
    }
};

TEST(BalancePacing, FirstFloorWithinAMinuteFirstBarrierInTenToFifteenMinutes) {
    Configuration c = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
    Session session(c);
    session.Play(3600);
    // Checked first because the -1 of a floor that never opened would pass the upper limit.
    EXPECT_GE(session.firstFloorAt, 0);
    EXPECT_LE(session.firstFloorAt, 60.0);
    // Ends the test here, as the limits below mean nothing for a barrier that was not reached.
    ASSERT_GE(session.barrierAt, 0) << "the first barrier is not reached within an hour";
    EXPECT_GE(session.barrierAt, 10 * 60.0);
    EXPECT_LE(session.barrierAt, 15 * 60.0);
    // Puts the measured times into the test report, so a shift in pacing can be seen even while
    // the test passes.
    RecordProperty("first_floor_seconds", std::to_string(session.firstFloorAt));
    RecordProperty("first_barrier_seconds", std::to_string(session.barrierAt));
    std::printf("first floor after %.1f s, first barrier after %.1f s (%.1f min)\n", session.firstFloorAt,
                session.barrierAt, session.barrierAt / 60);
}

} // namespace
