#pragma once
// One flying coin: it follows its path node by node and pays its share into the balance when it
// reaches the end, then goes back to the object pool.
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

class CoinItem : public platform::Behaviour {
public:
    double cash = 0;
    int nodeIndex = 0;
    bool movement = false;
    std::vector<platform::Vec3> path; // world positions
    float movementSpeed = 6.0f;       // how quickly it closes in on the next node

    // Starts the flight.
    void Init(std::vector<platform::Vec3> nodes, double coinCash);
    void Update(float dt) override;
    void OnDisable() override;
};

// Spherical interpolation between two positions taken as vectors: the direction turns evenly
// and the length changes evenly, so the path bends.
platform::Vec3 Slerp(platform::Vec3 from, platform::Vec3 to, float t);
