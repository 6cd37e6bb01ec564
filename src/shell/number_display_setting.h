#pragma once
// The player's number display: cash in the short scale ("1.2M", "3aa", the default) or in
// scientific notation ("1.20e6"). It lives in the preference store under its own key, so it
// outlives a restart, and goes to the cash formatter, which every cash figure goes through.
#include "foundation/game_utilities.h"

namespace NumberDisplaySetting {

constexpr const char* kKey = "NumberDisplay";
using Notation = GameUtilities::Currencies::Notation;

// The saved choice; the short scale when none was saved.
Notation Saved();
// Saves the choice and hands it to the cash formatter.
void Choose(Notation notation);
// Hands the saved choice to the cash formatter.
void Apply();

} // namespace NumberDisplaySetting
