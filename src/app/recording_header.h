#pragma once
// The head of a recorded session: what a replay needs to come out exactly as the session did.
// In the script it is a block of `recorded KEY VALUE` lines before every other command:
//   recorded version 1.0.0                       the game that recorded it
//   recorded content sha256:…                    the digest of the content folder's three files
//   recorded start-time 2027-01-03 20:10:00 +0000   the wall clock at the game scene's first frame
//   recorded seed 123456789                      the random generator's seed
//   recorded save new | sha256:…                 the save the session started from
//   recorded ledger new | sha256:…               the purchases in flight it started with
//   recorded setting KEY VALUE | none            a device setting the game plays by (reduced motion…)
//   recorded cards counted                       card fields hold counts only: replay with --fill-card
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ScriptCommand;

struct RecordingHeader {
    std::string version;
    std::string content;   // "sha256:<hex>"
    std::string startTime; // "YYYY-MM-DD HH:MM:SS +HHMM"
    std::uint32_t seed = 0;
    std::string save;           // "new" or "sha256:<hex>"
    std::string ledger = "new"; // the purchase ledger's digest, "new" when there is none
    // The device's settings (kept in the store beside the save, not in it), in the order of
    // kSettingKeys; "none" for one never set.
    std::vector<std::pair<std::string, std::string>> settings;
    bool cardsCounted = false; // some card field was typed: the replay needs --fill-card
};

// The preference keys a replay sets as the recording found them: the player's display and motion
// choices, and the counters adverts and the first session keep.
inline constexpr const char* kSettingKeys[] = {"FrameRate",     "NumberDisplay", "LargeText",
                                               "ReducedMotion", "AdsCounter",    "first_session"};

// The header's lines, each "recorded KEY VALUE".
std::vector<std::string> HeaderLines(const RecordingHeader& header);
// Checks one `recorded` line's key and value; false with the reason.
bool CheckHeaderLine(const std::string& key, const std::string& value, std::string& why);
// The header of a parsed script (empty when it has none: a script written by hand).
std::optional<RecordingHeader> HeaderOf(const std::vector<ScriptCommand>& commands);

// "sha256:<hex>" of a text.
std::string Sha256Digest(const std::string& text);
// The digest of the content folder: its three files' names and bytes. "" with why when one
// cannot be read.
std::string ContentDigest(const std::string& contentDir, std::string& why);
// The digest a recording names a save by: "new" when there is no save.
std::string SaveDigest(const std::optional<std::string>& storedSave);

// The POSIX time zone that keeps the offset of a start time ("+0200" gives "<+0200>-02:00"), so a
// replay renders the same local stamps on any machine; "" when the text has no offset.
std::string FixedTimeZone(const std::string& startTime);
