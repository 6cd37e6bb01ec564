#pragma once
// The station formulas: floor prices, the throughput of a worker's round, the derived numbers of
// each kind of station and the level prices the level-up markers test. Holds the balance record
// it reads. Every rounding here goes half to even; where a factor is formed in single precision
// the code says so, because the results must match the balance sheets to the last unit.
#include "economy/station_properties.h"
#include "foundation/singleton.h"
#include "state/configuration.h"
#include "state/database.h"

#include <limits>
#include <string>

class GameProcess : public Singleton<GameProcess> {
public:
    // The balance record; the one loaded for the run unless set before first use.
    mutable const Configuration* configuration = nullptr;

    // Cash price of opening floor number `floor` (0 for the first).
    double GetFloorPrice(int floor) const;
    // Diamond price of opening that floor when the idle income is idleCash per second, within
    // the kitchen's diamond bounds; no idle income gives the highest price.
    int GetFloorPrice(int floor, double idleCash) const;
    // Cash per second of one worker's round: `loop` loading actions of capacity at workingSpeed
    // plus a walk of distance there and back at movementSpeed.
    double GetTotalPerformance(int loop, float distance, float movementSpeed, double workingSpeed,
                               double capacity) const;

    KitchenProperties GetKitchenProperties(float distance, int floor, int level) const;
    ElevatorProperties GetElevatorProperties(float distance, int level) const;
    RestaurantProperties GetRestaurantProperties(float distance, int level) const;

    // Price of `step` levels from `level`, lowered by `reduce` percent. The kitchen's price is
    // built on the floor price of `floor`; the other stations ignore `floor`.
    double GetUpgradePrice(int level, int step, int reduce, Location location, int floor) const;
    // How many levels cash buys from `level`, never past the location's highest level.
    int GetMaxUpgradeLevel(double cash, int reduce, int level, Location location, int floor) const;
    int GetMaxLevel(Location location) const;

    // Level milestones. The highest milestone reached, 0 below the first and at or past the last.
    int GetLastBonusAtLevel(int level, Location location) const;
    // The first milestone above level; kNoBonus at or past the last.
    int GetNextBonusAtLevel(int level, Location location) const;
    // Diamonds paid by the milestones passed when going from currentLevel to nextLevel.
    int GetDiamondBonus(int nextLevel, int currentLevel, Location location) const;
    static constexpr int kNoBonus = 2147483647;

    // Managers: the hire price of the next one when count were hired for that kind of station.
    double GetManagerPrice(int count, Location position) const;
    // A new manager drawn for location (unassigned, ready); noJunior skips the first grade.
    ManagerProfile GetManagerProfile(Location location, double price, bool noJunior) const;
    int GetManagerSkillDuration(Experience experience, ManagerSkill skill) const;
    int GetManagerSkillCooldown(Experience experience, ManagerSkill skill) const;
    int GetManagerSkillEffective(Experience experience, ManagerSkill skill) const;
    std::string GetManagerAvatarSprite(Experience experience) const;
    platform::Color GetManagerTextColor(Experience experience) const;
    platform::Color GetManagerBorderColor(Experience experience) const;
    std::string GetManagerSkillSprite(ManagerSkill skill, bool value) const;

    // One unit of the shop's cash bundles: instantCoinTime seconds of idleCash (halves to even),
    // or baseInstantCoin when that comes to nothing.
    double GetInstantCash(double idleCash) const;

private:
    const Configuration& Config() const;
    // The level-up markers ask for prices of every floor on each cash change: a floor's price and
    // the logarithm of a price factor are kept with the balance values they came from, so a
    // changed record is never answered from an old entry.
    struct FloorPriceMemo {
        int base = 0, step = 0;
        float factor = 0, barrier = 0;
        double price = 0;
        bool valid = false;
    };
    mutable std::vector<FloorPriceMemo> floorPriceMemo;
    struct LogMemo {
        float r = std::numeric_limits<float>::quiet_NaN(); // matches no factor

        double log = 0;
    };
    mutable LogMemo logMemo[3];
    double LogOfFactor(float r, Location location) const;
    const std::vector<Configuration::NextBonusLevel>& Bonus(Location location) const;
    const Configuration::SkillEffective* SkillRow(Experience experience, ManagerSkill skill) const;
    const Configuration::ExperienceRate* ExperienceRow(Experience experience) const;
};
