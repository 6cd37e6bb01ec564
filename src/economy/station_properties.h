#pragma once
// The derived numbers of the three kinds of station, worked out from the balance record and a
// station's level (and, for a floor, its number). They are recomputed when a station is built and
// after each upgrade, never per frame.

// One kitchen floor.
struct KitchenProperties {
    int transporter = 0;            // cooks on the floor
    float walkingSpeed = 0;         // base walking speed, scene units per second
    double workingSpeed = 0;        // load value cooked per second
    double totalExtraction = 0;     // cash per second of one cook's full round
    double transporterCapacity = 0; // cash value of one cook's load
};

// The elevator.
struct ElevatorProperties {
    double load = 0;           // cabin capacity, cash
    double loadingSpeed = 0;   // cash loaded or unloaded per second
    double transportation = 0; // cash per second of one full run
    float movementSpeed = 0;   // cabin speed, scene units per second
};

// The restaurant and its waiters.
struct RestaurantProperties {
    int waiter = 0;            // waiters
    double loadingSpeed = 0;   // cash taken or delivered per second
    double loadPerWaiter = 0;  // cash one waiter carries
    double transportation = 0; // cash per second of one waiter's round
    float walkingSpeed = 0;    // base walking speed, scene units per second
};
