#pragma once
// Customers in the restaurant hall. Each delivery the waiters bring to the counter lets one more
// customer in, while a seat is free: the customer walks in from the street door, stays at a table
// for a while and walks out again, so the hall fills as fast as the restaurant serves and empties
// when it stops. The visit is a decoration (it poses at the decorative rate and holds while out of
// sight or under a screen); with reduced motion no one comes in.
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace platform {
class Animator;
class Figure;
class GameObject;
} // namespace platform

class HallLife : public platform::Behaviour {
public:
    // Seconds from the door to a seat and out again.
    static constexpr float kVisitSeconds = 10.0f;

    struct Customer {
        platform::GameObject* object = nullptr;
        platform::Figure* figure = nullptr;
        platform::Animator* animator = nullptr;
        platform::Vec3 seat; // where the visit's moves are counted from
        int phase = -1;      // 0 coming in, 1 seated, 2 going out; -1 away
    };
    std::vector<Customer> customers; // one per seat, hidden while away

    // A delivery: one more customer comes in when a seat is free.
    void Welcome();
    // Customers in the hall now.
    int Present() const;

    void Update(float dt) override;
};

// Builds the customers (hidden) under parent, at their seats, and the HallLife that leads them.
HallLife* BuildHallCustomers(platform::GameObject& parent);
