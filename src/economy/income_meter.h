#pragma once
// What the building has been paying per second lately: the restaurant's deliveries over the last
// minute of game time. The guidance reads it to say how long the next purchase is away.
#include <deque>
#include <string>

class IncomeMeter {
public:
    // Seconds of deliveries that the rate averages over.
    static constexpr double kWindow = 60.0;

    // A delivery of `amount` at game time `now` (seconds). Amounts of nothing or less are ignored.
    void Add(double now, double amount);
    // Cash per second at `now`: what came in over the last window, over the part of the window
    // since the first delivery (so the first minute of play does not read low). 0 before any.
    double Rate(double now) const;
    // Seconds until `cash` grows to `price` at the rate of `now`; negative when it never does at
    // that rate, 0 when it already has.
    double SecondsUntil(double now, double cash, double price) const;

private:
    struct Entry {
        double time;
        double amount;
    };
    mutable std::deque<Entry> entries;
    mutable double sum = 0;
    double first = -1;
    void Forget(double now) const;
};

// How long a purchase is away, as its button says it: "in 0:45", "in 12:05", "in 1h2m" from an
// hour on; empty when it is affordable or never comes at this rate.
std::string AffordableIn(double seconds);
