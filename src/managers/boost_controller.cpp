/*
 * Puts a station's boosts back to neutral: nothing off prices and every multiplier at 1.
 */
#include "managers/boost_controller.h"

void BoostController::Refresh() {
    upgradeCostReduced = 0;
    walkingSpeedBoost = 1.0f;
    cookingSpeedBoost = 1.0f;
    loadingSpeedBoost = 1.0f;
    loadExpansionBoost = 1.0f;
    movementSpeedBoost = 1.0f;
}
