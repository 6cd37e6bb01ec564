#pragma once
// The text form of the saved game. One JSON object whose keys are the record's field names in
// declaration order; nested records are objects, lists are always arrays (also when empty),
// enumerations are integers and date-times are their stored texts.
//
// Numbers: doubles are written in the shortest form that reads back to the very same value
// (1000000000000000.5, 1.5e+300); JSON has no infinities or NaN, so those are written as the
// texts "Infinity", "-Infinity" and "NaN" and read back as such.
//
// Reading: a key that is absent, or null, leaves the field at its zero value; unknown keys are
// ignored; an enumeration takes any integer. A value of the wrong kind (a text where a number
// belongs, a fraction where a whole number belongs, an object where a list belongs) makes the
// whole text unreadable, with an error naming the field: guessing a value for it would quietly
// change the player's progress, while an unreadable text is kept aside by the store.
#include <optional>
#include <string>

#include "state/database.h"

std::string DatabaseToJson(const Database& database);
// The record, or empty with *error (when given) naming the field at fault, e.g.
// "restaurant[0].kitchen[2].cash must be a number, not a text".
std::optional<Database> DatabaseFromJson(const std::string& text, std::string* error = nullptr);
