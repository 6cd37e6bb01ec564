#pragma once
// The station formulas: floor prices, the throughput of a worker's round, the derived numbers of
// each kind of station and the level prices the level-up markers test. Holds the balance record
// it reads. Every rounding here goes half to even; where a factor is formed in single precision
// the code says so, because the results must match the balance sheets to the last unit.
#include "economy/station_properties.h"
#include "foundation/singleton.h"
#include "state/configuration.h"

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

private:
    const Configuration& Config() const;
};
