#include "economy/income_meter.h"

#include <algorithm>
#include <cmath>

#include "foundation/game_utilities.h"

void IncomeMeter::Add(double now, double amount) {
    if (!(amount > 0))
        return;
    if (first < 0)
        first = now;
    entries.push_back({now, amount});
    sum += amount;
    Forget(now);
}

void IncomeMeter::Forget(double now) const {
    while (!entries.empty() && entries.front().time <= now - kWindow) {
        sum -= entries.front().amount;
        entries.pop_front();
    }
    if (entries.empty())
        sum = 0; // no drift from the subtractions
}

double IncomeMeter::Rate(double now) const {
    Forget(now);
    if (first < 0 || entries.empty())
        return 0;
    // At least a few seconds: one early delivery is not a rate of its whole amount per instant.
    const double span = std::clamp(now - first, 5.0, kWindow);
    return sum / span;
}

double IncomeMeter::SecondsUntil(double now, double cash, double price) const {
    if (cash >= price)
        return 0;
    const double rate = Rate(now);
    if (!(rate > 0))
        return -1;
    return (price - cash) / rate;
}

std::string AffordableIn(double seconds) {
    if (!(seconds > 0))
        return {};
    // Rounded up: "in 0:00" would be a purchase that is not there yet.
    const long long s = static_cast<long long>(std::min(std::ceil(seconds), 359999.0));
    if (s >= 3600)
        return "in " + GameUtilities::DateTime::Convert(static_cast<int>(s));
    std::string out = "in " + std::to_string(s / 60) + ":";
    if (s % 60 < 10)
        out += '0';
    return out + std::to_string(s % 60);
}
