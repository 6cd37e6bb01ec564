#pragma once
// What a run that records or replays a session starts from: the wall clock, the random seed and
// the time zone, and the checks that a replay can come out exactly as the recording did.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/recording_header.h"

struct CommandLine;
struct ScriptCommand;
namespace platform {
class Prefs;
}

struct SessionPlan {
    bool recording = false;
    bool replaying = false;          // the script has a recording's head
    std::optional<double> startTime; // wall clock at the game scene's first frame
    std::optional<std::uint32_t> seed;
    std::string timeZone;   // a fixed offset, set for the whole run
    RecordingHeader header; // what a recording writes at its head
};

// The plan for this run, from the store of the data folder as it is now (the save under saveKey,
// the purchase ledger, the device settings). False with the reason when a replay cannot be exact
// (other content, another starting save or ledger, a card it lacks); warning tells what may differ
// without stopping it (another version of the game, a checkout page).
bool PlanSession(const CommandLine& cl, const std::vector<ScriptCommand>& commands,
                 const std::string& contentDir, const platform::Prefs& store, const std::string& saveKey,
                 double now, SessionPlan& plan, std::string& error, std::string& warning);

// A replay puts the device settings back as the recording found them; false when the store
// refused a write.
bool ApplyRecordedSettings(const RecordingHeader& header, platform::Prefs& store);

// Sets the process's time zone (TZ) so local stamps read the same on every machine.
void ApplyTimeZone(const std::string& timeZone);

// What --fill-card types into the card field at path: the sandbox's test card, an expiry three
// years after the game's date, and made-up names. Nothing for a field it does not know.
std::optional<std::string> TestCardFor(const std::string& path, double unixTime);
