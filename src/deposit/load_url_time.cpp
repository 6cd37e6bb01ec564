/*
 * Joins duration and address: 1.5 seconds gives "1.50_" before the address.
 */
#include "deposit/load_url_time.h"

#include <cstdio>

std::string LoadUrlTime::ToString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(end));
    return std::string(buf) + "_" + url;
}
