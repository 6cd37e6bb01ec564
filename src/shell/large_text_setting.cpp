/*
 * Maps a stored on/off choice to the engine's text scale, 1.25 or 1; Choose saves and applies it,
 * Apply re-reads it through Saved.
 */
#include "shell/large_text_setting.h"

#include "platform/engine.h"
#include "shell/preference_switch.h"

namespace LargeTextSetting {

namespace {

constexpr PreferenceSwitch kSwitch{kKey, "large text"};

} // namespace

bool Saved() {
    return kSwitch.Saved();
}

void Choose(platform::Engine& engine, bool on) {
    kSwitch.Save(on);
    engine.textScale = on ? kScale : 1.0f;
}

void Apply(platform::Engine& engine) {
    engine.textScale = Saved() ? kScale : 1.0f;
}

} // namespace LargeTextSetting
