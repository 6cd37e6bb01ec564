#pragma once
// Where two saves part: the first field, in the save's own order, whose value differs.
#include <string>

// "" when the texts hold the same save; otherwise the first differing field with both values,
// e.g. "restaurant[0].kitchen[1].level is 12, the recording has 13". A text that is not JSON
// is named as such.
std::string FirstSaveDifference(const std::string& replayed, const std::string& recorded);
