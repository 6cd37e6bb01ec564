#pragma once
// The saved game: one plain record holding the whole progress of a player, kept in memory by
// DataManager and written as one JSON text (database_json.h). Every field starts at zero, false
// or empty, which is also what a field missing from a stored text reads as; a new game gets its
// starting values from NewDatabase.
#include <string>
#include <vector>

#include "state/configuration.h"
#include "state/enumerations.h"

// A boost item held in the inventory; items with the same effective and duration share one.
struct Item {
    int duration = 0;  // seconds of boost one item grants
    int effective = 0; // income multiplier
    int itemCount = 0;
    bool operator==(const Item&) const = default;
};

struct FreeCoinData {
    bool free = false;           // today's gift can be collected
    int watchAds = 0;            // adverts watched toward the limit
    std::string lastTimeWatchAd; // date-time text: the advert limit was last reached
    std::string lastTimeGetFree; // date-time text: the last gift
    bool operator==(const FreeCoinData&) const = default;
};

// true means muted.
struct SoundSetting {
    bool sound = false;
    bool music = false;
    bool operator==(const SoundSetting&) const = default;
};

// A running boost from an item.
struct Boost {
    int duration = 0;  // seconds granted by one use
    int effective = 0; // income multiplier
    int remaining = 0; // seconds left
    bool operator==(const Boost&) const = default;
};

struct BoostData {
    int boostRemaining = 0; // seconds left of the bought income boost
    std::vector<Boost> boosts;
    bool operator==(const BoostData&) const = default;
};

struct BarrierData {
    BarrierState state = BarrierState::Locked;
    int unlockRemaining = 0;  // seconds left of a running removal
    int nextBarrierFloor = 0; // number of built floors at which the next barrier stands
    bool operator==(const BarrierData&) const = default;
};

struct ElevatorData {
    int level = 0;
    double cash = 0; // brought up, waiting for the waiters
    bool operator==(const ElevatorData&) const = default;
};

struct RestaurantData {
    int level = 0;
    bool operator==(const RestaurantData&) const = default;
};

// One kitchen floor; entry i of Restaurant::kitchen is floor i.
struct KitchenData {
    int level = 0;
    int floor = 0;   // 0 for the first floor; screens show floor + 1
    double cash = 0; // piled at the drop-off, waiting for the elevator
    bool operator==(const KitchenData&) const = default;
};

struct ManagerProfile {
    bool assign = false; // sits in a station's slot
    double price = 0;    // paid at hire
    int kitchenFloor = 0;
    int remainingTime = 0;  // seconds left of the current boost or cooldown
    std::string lastActive; // date-time text: the current phase began
    Location location = Location::Kitchen;
    ManagerSkill skill = ManagerSkill::UpgradeCost;
    ManagerState state = ManagerState::Ready;
    Experience experience = Experience::Junior;
    bool operator==(const ManagerProfile&) const = default;
};

// One restaurant building with its stations (the save record, not the balance table).
struct Restaurant {
    double idleCash = 0;  // cash per second earned while away
    std::string dateTime; // date-time text of the last save
    BoostData boost;
    BarrierData barrier;
    ElevatorData elevator;
    RestaurantData restaurant;
    std::vector<KitchenData> kitchen;
    std::vector<ManagerProfile> profile;
    int kitchenRecruitment = 0;
    int elevatorRecruitment = 0;
    int restaurantRecruitment = 0;
    bool operator==(const Restaurant&) const = default;
};

struct Database {
    double cash = 0;
    int diamond = 0;
    int targetRestaurant = 0; // the active entry of restaurant; always 0
    std::vector<Item> item;
    FreeCoinData freeCashData;
    SoundSetting soundSetting;
    std::vector<Restaurant> restaurant;
    std::vector<int> tutorialCompleted; // tutorial steps done, in the order they were done
    int userId = 0;
    bool operator==(const Database&) const = default;

    // The active restaurant. Callers rely on a loaded record always having it (the store makes
    // sure of that).
    Restaurant& Current() { return restaurant[static_cast<std::size_t>(targetRestaurant)]; }
    const Restaurant& Current() const { return restaurant[static_cast<std::size_t>(targetRestaurant)]; }
};

// The lowest and one past the highest player number a new game draws.
inline constexpr int kUserIdFirst = 10000;
inline constexpr int kUserIdEnd = 20000;

// A new game. userId is the player number drawn by the caller from the shared random source in
// [kUserIdFirst, kUserIdEnd); nowText is the current date-time text.
Database NewDatabase(const Configuration& configuration, int userId, const std::string& nowText);
Restaurant NewRestaurant(const Configuration& configuration, const std::string& nowText);
FreeCoinData NewFreeCoinData(const std::string& nowText);
