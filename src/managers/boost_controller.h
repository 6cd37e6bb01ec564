#pragma once
// The manager-skill effects in force at one station. Only the skill of the manager in the
// station's slot ever moves a field away from its neutral value; the stations read the fields
// when each phase of a worker's round begins. It has no life of its own (the skill timers of the
// manager slot write it), so it is a plain component.
#include "platform/game_object.h"

class BoostController : public platform::Component {
public:
    int upgradeCostReduced = 0;      // percent off upgrade prices
    float walkingSpeedBoost = 1.0f;  // cooks and waiters
    float cookingSpeedBoost = 1.0f;  // cooks
    float loadingSpeedBoost = 1.0f;  // elevator and waiters
    float loadExpansionBoost = 1.0f; // elevator and waiters
    float movementSpeedBoost = 1.0f; // elevator cabin

    // Every field back to its neutral value.
    void Refresh();
};
