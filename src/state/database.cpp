/*
 * Builds the starting values of a new game: NewDatabase takes its money from the configuration and
 * nests one new restaurant and one gift record, all stamped with the same nowText.
 */
#include "state/database.h"

FreeCoinData NewFreeCoinData(const std::string& nowText) {
    FreeCoinData data;
    data.free = true;
    data.watchAds = 0;
    data.lastTimeWatchAd = nowText;
    data.lastTimeGetFree = nowText;
    return data;
}

Restaurant NewRestaurant(const Configuration& configuration, const std::string& nowText) {
    Restaurant r;
    r.idleCash = 0;
    r.dateTime = nowText;
    // No kitchen floor yet: the first one is bought through the barrier view.
    r.elevator.level = 1;
    r.elevator.cash = 0;
    r.restaurant.level = 1;
    r.barrier.state = BarrierState::Locked;
    r.barrier.unlockRemaining = 0;
    // With a barrierStep of 5, the first barrier stands once five floors are built.
    r.barrier.nextBarrierFloor = configuration.kitchen.barrierStep;
    return r;
}

Database NewDatabase(const Configuration& configuration, int userId, const std::string& nowText) {
    Database d;
    d.cash = configuration.general.startCash;
    d.diamond = configuration.general.startDiamond;
    d.targetRestaurant = 0;
    d.freeCashData = NewFreeCoinData(nowText);
    // This is entry 0, the one targetRestaurant names; without it Current() would index an empty
    // vector.
    d.restaurant.push_back(NewRestaurant(configuration, nowText));
    d.userId = userId;
    return d;
}
