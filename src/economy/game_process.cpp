/*
 * Turns the configuration into the numbers of the economy: prices, station speeds and loads, and
 * how many levels a balance can buy. The price of a floor is the root of the kitchen's figures,
 * feeding both its transporter capacity and its upgrade prices. Each station's properties are
 * worked out in a chain, load first, then loading speed, then the overall rate from
 * GetTotalPerformance, and the rounding of one step carries into the next. Results depend on the
 * arguments and the configuration; the only state kept is the configuration pointer and two memos
 * of costly powers and logarithms.
 */
#include "economy/game_process.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/round_half_even.h"
#include "state/data_manager.h"

const Configuration& GameProcess::Config() const {
    // Taken when first needed: the scene's objects may be made before the record is loaded.
    if (!configuration)
        configuration = &GameConfiguration();
    return *configuration;
}

// The price grows by unlockPriceFactor per floor and by unlockBarrierFactor per barrierStep
// floors. With a base of 100, factors 2 and 3 and a step of 5, floor 5 costs 32 * 100 * 3 = 9600.
double GameProcess::GetFloorPrice(int floor) const {
    const Configuration::Kitchen& k = Config().kitchen;
    constexpr int kMemoFloors = 256;
    FloorPriceMemo* memo = nullptr;
    if (floor >= 0 && floor < kMemoFloors) {
        if (floorPriceMemo.size() <= static_cast<std::size_t>(floor))
            floorPriceMemo.resize(static_cast<std::size_t>(floor) + 1);
        memo = &floorPriceMemo[static_cast<std::size_t>(floor)];
        // An entry counts only while the four configuration values it was computed from are
        // unchanged, so a changed configuration is picked up by itself. Any new input to the price
        // must be added to this comparison and to the entry. Floors outside 0 to 255 are computed
        // on every call.
        if (memo->valid && memo->base == k.baseUnlockPrice && memo->step == k.barrierStep &&
            memo->factor == k.unlockPriceFactor && memo->barrier == k.unlockBarrierFactor)
            return memo->price;
    }
    const double growth = std::pow(static_cast<double>(k.unlockPriceFactor), floor);
    const double barriers = std::pow(static_cast<double>(k.unlockBarrierFactor), floor / k.barrierStep);
    const double price = RoundHalfEven(growth * k.baseUnlockPrice * barriers);
    if (memo)
        *memo = {k.baseUnlockPrice, k.barrierStep, k.unlockPriceFactor, k.unlockBarrierFactor, price, true};
    return price;
}

// One remembered logarithm per location, recomputed when r differs from the last one. Because the
// slots are separate, asking for the stations in turn does not make them displace each other.
double GameProcess::LogOfFactor(float r, Location location) const {
    const int i = std::clamp(static_cast<int>(location), 0, 2);
    LogMemo& m = logMemo[i];
    if (m.r != r) {
        m.r = r;
        m.log = std::log(static_cast<double>(r));
    }
    return m.log;
}

// Divides the floor's price by the idle rate and by 60, then holds the result between the two
// configured limits. A price of 9600 at a rate of 2 gives 80. A rate of 0 cannot be divided by and
// takes the upper limit.
int GameProcess::GetFloorPrice(int floor, double idleCash) const {
    const Configuration::Kitchen& k = Config().kitchen;
    if (idleCash == 0)
        return k.maxSuperCashUnlock;
    const double q = std::trunc(GetFloorPrice(floor) / idleCash / 60.0);
    // Clamped as a double first: the quotient can be far outside an int, or not a number.
    if (!(q > k.minSuperCashUnlock))
        return k.minSuperCashUnlock;
    if (q > k.maxSuperCashUnlock)
        return k.maxSuperCashUnlock;
    return static_cast<int>(q);
}

double GameProcess::GetInstantCash(double idleCash) const {
    const Configuration::General& g = Config().general;
    const double x = RoundHalfEven(g.instantCoinTime * idleCash);
    // The base amount steps in when there is no idle income, and also when the product rounds to
    // 0, as 0.5 does under half-to-even rounding.
    return x > 0 ? x : g.baseInstantCoin;
}

// Capacity divided by the time of one round: the handling time, counted loop times, plus the walk
// there and back. A capacity of 100 at a working speed of 50, over a distance of 3 at speed 2,
// takes 2 + 3 = 5 and gives 20; with loop 2 it takes 7 and gives 14.
double GameProcess::GetTotalPerformance(int loop, float distance, float movementSpeed, double workingSpeed,
                                        double capacity) const {
    const float walk = 2.0f * distance / movementSpeed; // single precision, as the balance sheets
    return RoundHalfEven(capacity / (capacity / workingSpeed * loop + static_cast<double>(walk)));
}

namespace {

// The list need not be sorted, and a level listed twice counts twice. For 10, 25 and 50, level 25
// gives 2.
int CountReached(const std::vector<int>& levels, int level) {
    return static_cast<int>(
        std::count_if(levels.begin(), levels.end(), [level](int l) { return l <= level; }));
}

} // namespace

KitchenProperties GameProcess::GetKitchenProperties(float distance, int floor, int level) const {
    const Configuration::Kitchen& k = Config().kitchen;
    KitchenProperties p;
    const double base = GetFloorPrice(floor);
    const float growth = 1.0f + k.upgradeBonusFactor / 100.0f;
    const double factor = static_cast<double>(k.transporterCapacityFactor);
    // The middle term equals factor to the power 1 - floor: factor on floor 0, 1 on floor 1, 1 /
    // factor on floor 2. It offsets part of the price growth in base. Level 1 has exponent 0 and
    // so no upgrade bonus.
    p.transporterCapacity = RoundHalfEven(base * (factor / std::pow(factor, floor)) *
                                          std::pow(static_cast<double>(growth), level - 1));
    p.workingSpeed = RoundHalfEven(p.transporterCapacity / static_cast<double>(k.baseCookingTime));
    p.transporter = 1 + CountReached(k.bonusTransporterLevel, level);
    p.walkingSpeed = k.baseWalkingSpeed;
    p.totalExtraction =
        GetTotalPerformance(1, distance, k.baseWalkingSpeed, p.workingSpeed, p.transporterCapacity);
    return p;
}

ElevatorProperties GameProcess::GetElevatorProperties(float distance, int level) const {
    const Configuration::Elevator& e = Config().elevator;
    ElevatorProperties p;
    const float base = (1.0f + e.loadFactor / 100.0f) * static_cast<float>(e.baseUpgradePrice);
    const float growth = 1.0f + e.upgradeLoadBonusFactor / 100.0f;
    p.load = RoundHalfEven(static_cast<double>(base) * std::pow(static_cast<double>(growth), level - 1));
    p.loadingSpeed = RoundHalfEven(p.load / static_cast<double>(e.baseLoadingTime));
    // Speed rises linearly while the load grows by a power, and level 1 already includes one step:
    // a base of 2 with a factor of 10 gives 2.2 at level 1 and 3 at level 5.
    const float speed = e.baseMovementSpeed +
                        e.baseMovementSpeed * (e.movementSpeedFactor / 100.0f) * static_cast<float>(level);
    p.movementSpeed = static_cast<float>(RoundHalfEven(static_cast<double>(speed), 2));
    p.transportation = GetTotalPerformance(1, distance, p.movementSpeed, p.loadingSpeed, p.load);
    return p;
}

RestaurantProperties GameProcess::GetRestaurantProperties(float distance, int level) const {
    const Configuration::Restaurant& r = Config().restaurant;
    RestaurantProperties p;
    const float base = (r.loadFactor / 100.0f) * static_cast<float>(r.baseUpgradePrice);
    const float growth = 1.0f + r.upgradeLoadBonusFactor / 100.0f;
    p.loadPerWaiter =
        RoundHalfEven(static_cast<double>(base) * std::pow(static_cast<double>(growth), level - 1));
    p.loadingSpeed = RoundHalfEven(p.loadPerWaiter / static_cast<double>(r.baseLoadingTime));
    p.waiter = 1 + CountReached(r.bonusWaiterLevel, level);
    p.walkingSpeed = r.baseWalkingSpeed;
    // The 2 counts the handling time twice per round, where the kitchen and the elevator count it
    // once.
    p.transportation = GetTotalPerformance(2, distance, r.baseWalkingSpeed, p.loadingSpeed, p.loadPerWaiter);
    return p;
}

double GameProcess::GetUpgradePrice(int level, int step, int reduce, Location location, int floor) const {
    const Configuration& c = Config();
    double base = 0;
    float factor = 0;
    switch (location) {
    case Location::Elevator:
        base = c.elevator.baseUpgradePrice;
        factor = c.elevator.upgradePriceFactor;
        break;
    case Location::Restaurant:
        base = c.restaurant.baseUpgradePrice;
        factor = c.restaurant.upgradePriceFactor;
        break;
    default:
        base = GetFloorPrice(floor);
        factor = c.kitchen.upgradePriceFactor;
        break;
    }
    const float r = (factor + 100.0f) / 100.0f;
    const float rMinusOne = r - 1.0f;
    const double rd = static_cast<double>(r);
    // Closed form of the sum of base * r^n for n from level to level + step - 1. With base 100, r
    // = 2, level 1 and step 3 it is 100 * (16 - 2) / 1 = 1400, the same as 200 + 400 + 800. A
    // reduce of 25 then takes off 350, leaving 1050.
    const double q = RoundHalfEven(base * (std::pow(rd, level + step) - std::pow(rd, level)) /
                                   static_cast<double>(rMinusOne));
    return q + (q / -100.0) * reduce;
}

int GameProcess::GetMaxLevel(Location location) const {
    const Configuration& c = Config();
    switch (location) {
    case Location::Elevator:
        return c.elevator.maxLevel;
    case Location::Restaurant:
        return c.restaurant.maxLevel;
    default:
        return c.kitchen.maxLevel;
    }
}

int GameProcess::GetMaxUpgradeLevel(double cash, int reduce, int level, Location location, int floor) const {
    const Configuration& c = Config();
    const int maxLevel = GetMaxLevel(location);
    const double one = GetUpgradePrice(level, 1, reduce, location, floor);
    float factor = c.kitchen.upgradePriceFactor;
    if (location == Location::Elevator)
        factor = c.elevator.upgradePriceFactor;
    else if (location == Location::Restaurant)
        factor = c.restaurant.upgradePriceFactor;
    const float r = (factor + 100.0f) / 100.0f;
    // Solves the price sum of GetUpgradePrice for the number of steps, with the discount already
    // contained in one. If one level costs 200, r is 2 and cash is 1500, x is 8.5, its logarithm
    // to base 2 is about 3.09, and 3 levels are affordable.
    const double x = (cash / one) * static_cast<double>(r - 1.0f) + 1.0;
    double k = std::trunc(std::log(x) / LogOfFactor(r, location));
    // A balance below zero (or a price of nothing) leaves the logarithm without a whole answer:
    // nothing is affordable, or everything up to the top level is.
    if (std::isnan(k))
        k = 0;
    // Half the int range keeps the conversion defined and leaves room for levels + level below,
    // which could otherwise overflow. An infinite k also ends here and is then cut to the levels
    // left up to maxLevel.
    k = std::clamp(k, static_cast<double>(std::numeric_limits<int>::min() / 2),
                   static_cast<double>(std::numeric_limits<int>::max() / 2));
    const int levels = static_cast<int>(k);
    return levels + level <= maxLevel ? levels : maxLevel - level;
}
