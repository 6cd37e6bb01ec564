/*
 * Keeps the frame-rate choice in the preference store and the engine in step. Choose writes both,
 * Apply copies the stored value to the engine, and Valid turns whatever is neither rate into the
 * full one on both paths.
 */
#include "shell/frame_rate_setting.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"

namespace FrameRateSetting {

namespace {

// Takes long long so that a stored 64-bit value is compared whole: 4294967326 narrowed to int
// would pass for 30.
int Valid(long long fps) {
    return fps == kSaving ? kSaving : kFull;
}

} // namespace

int Saved() {
    platform::Prefs* prefs = platform::GetServices().prefs;
    if (!prefs)
        return kFull;
    std::optional<std::int64_t> v = prefs->GetInt(kKey);
    if (!v)
        return kFull;
    if (*v != kFull && *v != kSaving)
        platform::LogLine(platform::LogLevel::Warning, std::string("FrameRateSetting: saved frame rate ") +
                                                           std::to_string(*v) +
                                                           " is neither 60 nor 30; using 60");
    return Valid(*v);
}

void Choose(platform::Engine& engine, int framesPerSecond) {
    const int fps = Valid(framesPerSecond);
    if (platform::Prefs* prefs = platform::GetServices().prefs)
        prefs->SetInt(kKey, fps);
    engine.displayFrameRate = fps;
}

void Apply(platform::Engine& engine) {
    engine.displayFrameRate = Saved();
}

} // namespace FrameRateSetting
