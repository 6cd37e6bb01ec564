// The frame-rate row of the settings screen: its label, the engine's drawing rate, and the choice
// kept across a restart.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui.h"
#include "shell/frame_rate_setting.h"
#include "shell/setting_popup.h"
#include "shell/shell_fixture.h"

namespace {

// Opens the settings screen in the shell fixture, taps the frame-rate row and compares its label
// with the rate the engine draws at. The choice is kept under FrameRateSetting::kKey in the
// preferences. Each test that calls Restart builds the scene again before looking, since the saved
// value is applied by then.
class FrameRateSettingTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        BuildScene();
    }
    void BuildScene() {
        BuildSettingPopup(*canvas);
        engine->FindObjectOfType<SettingPopup>(true)->Show(true);
        Frames(30);
    }
    std::string Label() {
        return engine->Find("Canvas/SettingPopup/Popup/Panel/FrameRate/Label")
            ->GetComponent<platform::Text>()
            ->text;
    }
    bool TapRow() {
        // The result is kept so that a frame can run after the tap, before the caller reads the
        // label.
        bool ok = Tap("Canvas/SettingPopup/Popup/Panel/FrameRate");
        Frames(1);
        return ok;
    }
};

TEST_F(FrameRateSettingTest, ANewGameDrawsSixtyFramesASecond) {
    EXPECT_EQ(Label(), "Frame rate: 60");
    EXPECT_EQ(engine->displayFrameRate, 60);
    // Showing the default must not store it.
    EXPECT_FALSE(prefs->HasKey(FrameRateSetting::kKey)); // nothing chosen yet
}

TEST_F(FrameRateSettingTest, TheRowSwitchesBetweenSixtyAndThirtyAndTheChoiceOutlivesARestart) {
    ASSERT_TRUE(TapRow());
    EXPECT_EQ(Label(), "Frame rate: 30");
    EXPECT_EQ(engine->displayFrameRate, 30);
    Restart();
    BuildScene();
    EXPECT_EQ(Label(), "Frame rate: 30");
    EXPECT_EQ(engine->displayFrameRate, 30);
    ASSERT_TRUE(TapRow());
    EXPECT_EQ(Label(), "Frame rate: 60");
    EXPECT_EQ(engine->displayFrameRate, 60);
    // Had the switch back not been stored, the 30 saved earlier would return here.
    Restart();
    BuildScene();
    EXPECT_EQ(engine->displayFrameRate, 60);
}

TEST_F(FrameRateSettingTest, ASavedRateOtherThanSixtyOrThirtyCountsAsSixtyWithAWarning) {
    // Neither of the two rates the row offers, and stored before the restart so that the new scene
    // meets it.
    prefs->SetInt(FrameRateSetting::kKey, 45);
    Restart();
    BuildScene();
    EXPECT_EQ(Label(), "Frame rate: 60");
    EXPECT_EQ(engine->displayFrameRate, 60);
    bool warned = false;
    // Other messages may be logged too, so one warning that names the bad value is enough.
    for (const auto& [level, text] : logged)
        warned = warned || (level == platform::LogLevel::Warning && text.find("45") != std::string::npos);
    EXPECT_TRUE(warned);
}

} // namespace
