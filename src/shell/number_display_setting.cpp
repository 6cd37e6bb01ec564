#include "shell/number_display_setting.h"

#include "shell/preference_switch.h"

namespace NumberDisplaySetting {

namespace {

// Stored as 1 for scientific notation, 0 (or nothing) for the short scale.
constexpr PreferenceSwitch kScientific{kKey, "number display"};

} // namespace

Notation Saved() {
    return kScientific.Saved() ? Notation::Scientific : Notation::ShortScale;
}

void Choose(Notation notation) {
    kScientific.Save(notation == Notation::Scientific);
    GameUtilities::Currencies::notation = notation;
}

void Apply() {
    GameUtilities::Currencies::notation = Saved();
}

} // namespace NumberDisplaySetting
