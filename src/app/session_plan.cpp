/*
 * Settles, before the game starts, whether a run is plain, recorded or a replay, and what it
 * starts from. PlanSession compares the content, save and purchases at hand with the recording's
 * head, refuses a replay that could not match, and fills the plan with clock, seed and time zone.
 * The other functions put parts of it into effect: the recorded settings go into the store, the
 * zone into the process. TestCardFor supplies values for card fields, which a recording holds only
 * as counts.
 */
#include "app/session_plan.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <random>

#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "app/script_runner.h"
#include "platform/datetime.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "purchase/purchase_ledger.h"

namespace {

// Only orders in flight change what a run does (they are settled at the start); a ledger of
// settled orders alone counts as none.
std::string LedgerDigest(const std::optional<std::string>& text) {
    if (!text)
        return "new";
    // Text that is not JSON fails the object test and is digested as it stands, so a damaged
    // ledger still counts as different from none.
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_object() && j.contains("orders") && j["orders"].is_array() && j["orders"].empty())
        return "new";
    return SaveDigest(text);
}

} // namespace

// Returns false only with error set; a warning leaves the plan usable. A run can be both recording
// and replaying, and then the replayed head is the one carried on. A plain run returns early with
// just the seed from the command line, without reading the content or the store.
bool PlanSession(const CommandLine& cl, const std::vector<ScriptCommand>& commands,
                 const std::string& contentDir, const platform::Prefs& store, const std::string& saveKey,
                 double now, SessionPlan& plan, std::string& error, std::string& warning) {
    plan = SessionPlan{};
    plan.recording = !cl.recordFile.empty();
    const std::optional<RecordingHeader> recorded = HeaderOf(commands);
    plan.replaying = recorded.has_value();
    if (!plan.recording && !plan.replaying) {
        plan.seed = cl.seed;
        return true;
    }

    std::string why;
    const std::string content = ContentDigest(contentDir, why);
    if (content.empty()) {
        error = why;
        return false;
    }
    const std::string save = SaveDigest(store.GetString(saveKey));
    const std::string ledger = LedgerDigest(store.GetString(PurchaseLedger::kPrefsKey));
    if (plan.replaying) {
        const RecordingHeader& h = *recorded;
        const std::string replay = "the replay of " + cl.scriptFile + " cannot be exact: ";
        // Checked ahead of the comparisons, as an empty entry would otherwise be reported as other
        // content or another save.
        if (h.content.empty() || h.startTime.empty() || h.save.empty()) {
            error = replay + "its head lacks recorded " +
                    (h.content.empty()     ? "content"
                     : h.startTime.empty() ? "start-time"
                                           : "save");
            return false;
        }
        if (h.content != content) {
            error = replay + "it was recorded with other content (" + h.content + ", here " + content +
                    "); record it again with this content";
            return false;
        }
        if (h.save != save) {
            error =
                replay + (h.save == "new" ? "it began a new game, and the data folder holds a save"
                          : save == "new" ? "it began from a save, and the data folder holds none"
                                          : "it began from another save than the one the data folder holds");
            return false;
        }
        if (h.ledger != ledger) {
            error = replay + "it began with other purchases in flight than the data folder holds";
            return false;
        }
        // A clock or seed given by hand is refused and not quietly ignored, since the recorded one
        // has to win for the frames to match.
        if (cl.startTime) {
            error = replay + "--start-time would move its clock; the recording sets its own";
            return false;
        }
        if (cl.seed) {
            error = replay + "--seed would change its draws; the recording sets its own";
            return false;
        }
        // Found out here, before the first frame; otherwise the replay would run up to the card
        // field and fail there.
        if (!cl.fillCard)
            for (const ScriptCommand& c : commands)
                if (c.verb == "fill-card") {
                    error = cl.scriptFile + ":" + std::to_string(c.line) +
                            ": card fields are recorded as counts only; replay with --fill-card";
                    return false;
                }
        // One warning is enough, so the loop stops at the first such command. It only warns,
        // because the page may still load in time.
        for (const ScriptCommand& c : commands)
            if (c.verb == "web-click" || c.verb == "web-wait") {
                warning = cl.scriptFile + ":" + std::to_string(c.line) +
                          ": the recording went through a checkout page, which loads in its own time: the "
                          "replay needs kt-sandbox and Chromium and may leave the recorded frames";
                break;
            }
        // Other content is an error, but another version is only a warning, joined with "; " to
        // the one about the checkout page if there is one.
        if (h.version != platform::kAppVersion)
            warning += std::string(warning.empty() ? "" : "; ") + "the recording was made by version " +
                       h.version + " of the game, this is " + platform::kAppVersion +
                       "; the replay may differ";
        plan.header = h;
    } else {
        // A new recording: the clock starts on a whole second, so its head says it exactly.
        const double start = cl.startTime ? *platform::ParseDateTime(*cl.startTime) : std::floor(now);
        // The start is stored as text and read back from it below, so this run begins at the very
        // time a later replay will read. A clock at 1000.7 was already cut to 1000.
        plan.header.startTime = platform::FormatDateTime(start);
        // A seed drawn at random goes into the head, which is what lets a replay repeat the same
        // draws.
        plan.header.seed = cl.seed ? *cl.seed : std::random_device{}();
    }
    // For a replay this replaces the recorded version with the running one; content, save and
    // ledger were just found equal, so setting them changes nothing.
    plan.header.version = platform::kAppVersion;
    plan.header.content = content;
    plan.header.save = save;
    plan.header.ledger = ledger;
    if (!plan.replaying)
        for (const char* key : kSettingKeys) {
            const std::optional<std::int64_t> v = store.GetInt(key);
            // "none" keeps an unset key apart from one set to 0, so that a replay can remove it
            // again. A replay skips this loop and keeps the settings of its head.
            plan.header.settings.emplace_back(key, v ? std::to_string(*v) : "none");
        }
    plan.header.cardsCounted = false;
    // Recording and replay both take clock, seed and zone from the head, so the two cannot drift
    // apart here.
    plan.startTime = platform::ParseDateTime(plan.header.startTime);
    plan.seed = plan.header.seed;
    plan.timeZone = FixedTimeZone(plan.header.startTime);
    return true;
}

// Stops at the first setting that cannot be stored; those before it stay changed. For "none", a
// key that is already absent counts as done.
bool ApplyRecordedSettings(const RecordingHeader& header, platform::Prefs& store) {
    for (const auto& [key, value] : header.settings) {
        const bool done = value == "none" ? (!store.HasKey(key) || store.DeleteKey(key))
                                          : store.SetInt(key, std::strtoll(value.c_str(), nullptr, 10));
        if (!done)
            return false;
    }
    return true;
}

// An empty zone leaves the machine's own in force. Setting TZ acts on the whole process, so call
// this before other threads may read the environment; tzset makes the C library take up the new
// value.
void ApplyTimeZone(const std::string& timeZone) {
    if (timeZone.empty())
        return;
    ::setenv("TZ", timeZone.c_str(), 1);
    ::tzset();
}

// Goes by the last part of the path. Without a slash, find_last_of gives npos, which plus 1 wraps
// to 0, so the whole path is the name. Other names give nothing.
std::optional<std::string> TestCardFor(const std::string& path, double unixTime) {
    const std::string field = path.substr(path.find_last_of('/') + 1);
    if (field == "InputField_Number")
        return "4242424242424242";
    // December three years after the given time, so the card has not expired on the run's clock
    // even when that was moved: a year of 2025 gives "122028".
    if (field == "InputField_Date") // typed as digits: the field puts in the slash itself
        return "12" + std::to_string(platform::ToLocal(unixTime).year + 3);
    if (field == "InputField_CVC")
        return "123";
    if (field == "InputField_First")
        return "Ada";
    if (field == "InputField_Last")
        return "Cook";
    if (field == "InputField_Email")
        return "ada@example.com";
    return std::nullopt;
}
