#pragma once
// A save from outside the game's own store (an imported file, a pasted text) is held to more than
// a stored save is: besides reading as a save, it must be of a size a real save has, and hold
// only what the game itself can reach. No play gives negative cash or diamonds, a balance that is
// not a finite number, or a level or a floor count past the balance's caps; a file that holds one
// was made by hand or by a tool, and taking it would make a game that cannot be played on (or a
// debt that no screen can show). A stored save is not refused over these: the game repairs what
// it can of its own save rather than lose it.
#include <cstddef>
#include <optional>
#include <string>

#include "state/configuration.h"
#include "state/database.h"

// Far above any real save (a game of every floor with every manager is well under 100 KiB).
inline constexpr std::size_t kMaxOutsideSaveBytes = 4u << 20;

// The record, or empty with *problem (when given) naming what is wrong, with the field at fault,
// e.g. "diamond must be 0 or more, not -5".
std::optional<Database> ReadOutsideSave(const std::string& text, const Configuration& configuration,
                                        std::string* problem = nullptr);
