#pragma once
// The player's reduced-motion choice: payouts go straight into the balance instead of flying
// there as coins, and deliveries add to the cash figure without a rising amount over the counter.
// The sums are the same either way. It lives in the preference store under its own key, so it
// outlives a restart.
namespace ReducedMotionSetting {

constexpr const char* kKey = "ReducedMotion";

// The saved choice; off when none was saved.
bool Saved();
// Saves the choice and makes it the one in force.
void Choose(bool on);
// Makes the saved choice the one in force.
void Apply();
// The choice in force (read by the coin pool and the restaurant at every payout, so it is kept
// in memory rather than read from the store each time).
bool Active();

} // namespace ReducedMotionSetting
