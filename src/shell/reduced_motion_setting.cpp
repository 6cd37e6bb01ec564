/*
 * Holds the choice twice, in the store and in memory; Active reads false until Apply or Choose has
 * set it.
 */
#include "shell/reduced_motion_setting.h"

#include "shell/preference_switch.h"

namespace ReducedMotionSetting {

namespace {

constexpr PreferenceSwitch kSwitch{kKey, "reduced motion"};
bool active = false;

} // namespace

bool Saved() {
    return kSwitch.Saved();
}

void Choose(bool on) {
    kSwitch.Save(on);
    active = on;
}

void Apply() {
    active = Saved();
}

bool Active() {
    return active;
}

} // namespace ReducedMotionSetting
