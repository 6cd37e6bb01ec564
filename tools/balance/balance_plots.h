#pragma once
// The plots of a balance run, drawn with cairo into PNGs:
//   cash.png    cash and away rate over time, on a log scale
//   floors.png  floors over time, with the barriers reached and removed
//   waits.png   the wait before each purchase, the longest one named, against a 3-minute line
#include <string>

#include "balance/balance_record.h"

// Writes the three files into folder; false with a message naming the file otherwise.
bool WriteBalancePlots(const BalanceRecord& record, const std::string& folder, std::string& error);
