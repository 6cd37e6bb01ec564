// The number display, large text and reduced motion rows of the settings screen: each a switch
// with its label, its effect, and its own key in the preference store that outlives a restart.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/game_utilities.h"
#include "platform/ui.h"
#include "shell/large_text_setting.h"
#include "shell/number_display_setting.h"
#include "shell/reduced_motion_setting.h"
#include "shell/setting_popup.h"
#include "shell/shell_fixture.h"

namespace {

struct SwitchRow {
    const char* name;
    const char* row;                                      // under the panel
    const char* key;                                      // in the preference store
    const char* off;                                      // the label while off
    const char* on;                                       // the label while on
    std::function<bool(const platform::Engine&)> inForce; // the choice the game goes by
};

class DisplaySetting : public ShellTest, public ::testing::WithParamInterface<SwitchRow> {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        BuildScene();
    }
    void TearDown() override {
        // The cash formatter and the motion switch outlive an engine; the next test starts plain.
        ForgetChoicesInMemory();
        ShellTest::TearDown();
    }
    void BuildScene() {
        BuildSettingPopup(*canvas);
        engine->FindObjectOfType<SettingPopup>(true)->Show(true);
        Frames(30);
    }
    std::string Panel() const { return "Canvas/SettingPopup/Popup/Panel/"; }
    std::string Label() const {
        return engine->Find(Panel() + GetParam().row + "/Label")->GetComponent<platform::Text>()->text;
    }
    bool TapRow() {
        const bool ok = Tap(Panel() + GetParam().row);
        Frames(1);
        return ok;
    }
    bool InForce() const { return GetParam().inForce(*engine); }
    std::optional<std::int64_t> Stored() const { return prefs->GetInt(GetParam().key); }
    // A new process starts plain: what only the store remembers must come back from it.
    void ForgetChoicesInMemory() {
        platform::GetServices().prefs = nullptr;
        NumberDisplaySetting::Apply();
        ReducedMotionSetting::Apply();
        platform::GetServices().prefs = prefs.get();
    }
};

TEST_P(DisplaySetting, ANewGameHasItOffAndNothingStored) {
    EXPECT_EQ(Label(), GetParam().off);
    EXPECT_FALSE(InForce());
    EXPECT_FALSE(prefs->HasKey(GetParam().key));
}

TEST_P(DisplaySetting, TheRowSwitchesItAndTheChoiceOutlivesARestart) {
    ASSERT_TRUE(TapRow());
    EXPECT_EQ(Label(), GetParam().on);
    EXPECT_TRUE(InForce());
    EXPECT_EQ(Stored(), 1);
    Restart();
    ForgetChoicesInMemory();
    ASSERT_FALSE(InForce());
    BuildScene();
    EXPECT_EQ(Label(), GetParam().on);
    EXPECT_TRUE(InForce());
    ASSERT_TRUE(TapRow());
    EXPECT_EQ(Label(), GetParam().off);
    EXPECT_FALSE(InForce());
    EXPECT_EQ(Stored(), 0);
    Restart();
    BuildScene();
    EXPECT_EQ(Label(), GetParam().off);
    EXPECT_FALSE(InForce());
}

TEST_P(DisplaySetting, AStoredValueOtherThanZeroOrOneCountsAsOffWithAWarning) {
    prefs->SetInt(GetParam().key, 7);
    Restart();
    BuildScene();
    EXPECT_EQ(Label(), GetParam().off);
    EXPECT_FALSE(InForce());
    bool warned = false;
    for (const std::string& w : Warnings())
        warned = warned || w.find(" 7 ") != std::string::npos;
    EXPECT_TRUE(warned);
}

const SwitchRow kRows[] = {
    {"NumberDisplay", "Numbers", NumberDisplaySetting::kKey, "Numbers: 1.2M", "Numbers: 1.20e6",
     [](const platform::Engine&) {
         return GameUtilities::Currencies::notation == GameUtilities::Currencies::Notation::Scientific &&
                GameUtilities::Currencies::Convert(1.2e6) == "1.20e6";
     }},
    {"LargeText", "LargeText", LargeTextSetting::kKey, "Large text: Off", "Large text: On",
     [](const platform::Engine& e) { return e.textScale == LargeTextSetting::kScale; }},
    {"ReducedMotion", "ReducedMotion", ReducedMotionSetting::kKey, "Reduced motion: Off",
     "Reduced motion: On", [](const platform::Engine&) { return ReducedMotionSetting::Active(); }},
};

INSTANTIATE_TEST_SUITE_P(Rows, DisplaySetting, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<SwitchRow>& row) { return row.param.name; });

} // namespace
