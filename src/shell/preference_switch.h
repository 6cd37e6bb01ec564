#pragma once
// A setting of the player's that is either on or off, kept in the preference store under a key of
// its own (beside the saved game, not in it), so it outlives a restart and a new game alike.
#include <string_view>

struct PreferenceSwitch {
    const char* key;  // the store's key
    const char* what; // how log lines name it

    // The saved state; off when none was saved, when there is no store, or when the store holds
    // something other than 0 or 1 (logged).
    bool Saved() const;
    // Saves the state; a store that refuses the write is logged and the choice holds for this run.
    void Save(bool on) const;
};
