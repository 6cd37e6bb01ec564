#pragma once
// One balance run: the game, the player of the chosen strategy and the tracker, frame by frame for
// the hours asked, then the record of what happened.
#include <functional>

#include "balance/balance_options.h"
#include "balance/balance_record.h"

// Plays the run. progress (may be empty) hears the share of the run done, from 0 to 1, now and
// then. Throws std::exception with a message when the content cannot be read.
BalanceRecord RunBalance(const BalanceOptions& options, const std::function<void(double)>& progress = {});
