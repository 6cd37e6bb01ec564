#pragma once
// How long one checkout page took to load: when its load began (seconds since the app started)
// and its duration (0 until it finished).
#include <string>

struct LoadUrlTime {
    std::string url;
    float start = 0;
    float end = 0;

    // "{duration with two decimals}_{address}".
    std::string ToString() const;
};
