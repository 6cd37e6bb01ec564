// Sounds by name and the two saved switches, on the settings screen and across a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui.h"
#include "shell/setting_popup.h"
#include "shell/shell_fixture.h"
#include "shell/sound_bank.h"
#include "shell/sound_manager.h"
#include "state/data_manager.h"

namespace {

// Runs the sound object, the save and the settings screen together, and checks that a switch
// flipped in one shows in the others. A flip reaches the saved record, the device's mute state and
// the row's label. RestartGame then rebuilds the scene on the same preference store, which shows
// what was really saved. The audio device is new after a restart, so its list of sounds starts
// empty again.
class SoundManagerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        BuildScene();
    }
    // The pieces of the game scene that take part: the save, the sound object, the settings.
    void BuildScene() {
        // The save comes first so that it exists when the settings and the sound object are added.
        // The frame at the end lets them start before a test looks at labels or mute states.
        AddDataManager();
        BuildSettingPopup(*canvas);
        sound = engine->CreateObject("SoundManager")->AddComponent<SoundManager>();
        Frames(1);
    }
    // Restart destroys the old engine and its objects, so pointers taken before it are dead.
    // BuildScene sets sound anew; a test must look up anything else again.
    void RestartGame() {
        Restart();
        BuildScene();
    }
    std::string Label(const std::string& row) {
        return engine->Find("Canvas/SettingPopup/Popup/Panel/" + row + "/Label")
            ->GetComponent<platform::Text>()
            ->text;
    }
    // The flags are stored the other way round from the labels: music or sound set to true means
    // switched off, and false, as in a new game, means on.
    SoundSetting& Saved() { return DataManager::Instance()->database.soundSetting; }

    SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, NewGameHearsEverythingAndTheTuneLoops) {
    EXPECT_FALSE(audio->IsMuted(platform::AudioPlayer::Music));
    EXPECT_FALSE(audio->IsMuted(platform::AudioPlayer::Effects));
    EXPECT_EQ(audio->CurrentMusic(), SoundBank::kMusic);
    EXPECT_EQ(Label("Music"), "Music: On");
    EXPECT_EQ(Label("Sound"), "Sound: On");
}

TEST_F(SoundManagerTest, EveryGameSoundPlaysAtItsOwnVolumeAndUnknownNamesAreSilent) {
    const std::vector<std::string> names{"Popup",   "Notification", "Paper",     "Boost",   "Upgrade",
                                         "Collect", "Cash",         "Purchased", "Rewarded"};
    for (const std::string& name : names)
        sound->Play(name);
    // Unknown names, including "popup" in the wrong case, add nothing: the list heard must equal
    // the nine names in order.
    sound->Play("Explosion");
    sound->Play("");
    sound->Play("popup");
    ASSERT_EQ(audio->Heard(), names);
    for (const auto& p : audio->played) {
        EXPECT_GT(p.volume, 0.0f) << p.name;
        EXPECT_LE(p.volume, 1.0f) << p.name;
    }
}

TEST_F(SoundManagerTest, EntryWithoutASoundPlaysNothing) {
    sound->soundtrack.insert(sound->soundtrack.begin(), Audio{1.0f, ""});
    // Cash now has two entries, the original at 0.45 and this one at 0.3. The expected 0.45 shows
    // that the search stops at the first match.
    sound->soundtrack.push_back(Audio{0.3f, "Cash"}); // a later entry of a name: the first one counts
    sound->Play("");
    sound->Play("Cash");
    ASSERT_EQ(audio->played.size(), 1u);
    EXPECT_FLOAT_EQ(audio->played[0].volume, 0.45f);
}

TEST_F(SoundManagerTest, MusicOffSoundOnStaysSoAfterARestart) {
    // Calls the platform function directly, because the fixture's Tap would record a test failure
    // when the button can't be reached.
    EXPECT_FALSE(
        platform::TapButtonAtPath(*engine, "Canvas/SettingPopup/Popup/Panel/Music")); // screen closed
    engine->FindObjectOfType<SettingPopup>(true)->Show(true);
    ASSERT_TRUE(Tap("Canvas/SettingPopup/Popup/Panel/Music"));
    // True here means the music is off; the sound flag must stay untouched.
    EXPECT_TRUE(Saved().music);
    EXPECT_FALSE(Saved().sound);
    EXPECT_TRUE(audio->IsMuted(platform::AudioPlayer::Music));
    EXPECT_FALSE(audio->IsMuted(platform::AudioPlayer::Effects));
    EXPECT_EQ(Label("Music"), "Music: Off");

    RestartGame();
    EXPECT_TRUE(Saved().music);
    EXPECT_TRUE(audio->IsMuted(platform::AudioPlayer::Music));
    EXPECT_FALSE(audio->IsMuted(platform::AudioPlayer::Effects));
    EXPECT_EQ(Label("Music"), "Music: Off");
    EXPECT_EQ(Label("Sound"), "Sound: On");
    sound->Play("Cash");
    // The Popup sound from opening the settings went to the old device, so Cash stands alone here.
    EXPECT_EQ(audio->Heard(), (std::vector<std::string>{"Cash"}));
}

TEST_F(SoundManagerTest, SoundOffMutesEffectsButNotTheMusicAndFlipsBack) {
    // The screen has not been opened, yet its label must follow the change.
    sound->SoundChange();
    sound->Play("Upgrade");
    EXPECT_TRUE(audio->IsMuted(platform::AudioPlayer::Effects));
    EXPECT_FALSE(audio->IsMuted(platform::AudioPlayer::Music));
    // Heard leaves out what was played while effects were muted, so Upgrade is missing here and
    // appears once after the switch is turned back.
    EXPECT_TRUE(audio->Heard().empty());
    EXPECT_EQ(Label("Sound"), "Sound: Off");

    RestartGame();
    EXPECT_TRUE(audio->IsMuted(platform::AudioPlayer::Effects));
    sound->SoundChange();
    EXPECT_FALSE(Saved().sound);
    sound->Play("Upgrade");
    EXPECT_EQ(audio->Heard(), (std::vector<std::string>{"Upgrade"}));
    EXPECT_EQ(Label("Sound"), "Sound: On");
}

TEST_F(SoundManagerTest, SettingsRowsShowIconFaceAndOutlineOfTheirState) {
    auto* screen = engine->FindObjectOfType<SettingPopup>(true);
    ASSERT_NE(screen, nullptr);
    // Flips the music alone, so one row must show the disabled look while the other keeps the
    // enabled one.
    sound->MusicChange();
    EXPECT_EQ(screen->musicIconImage->sprite, screen->musicDisableSprite);
    EXPECT_EQ(screen->musicButtonImage->sprite, screen->buttonDisableSprite);
    EXPECT_EQ(screen->musicStatusLabel->outlineColor, screen->disableOutlinecolor);
    EXPECT_EQ(screen->soundIconImage->sprite, screen->soundEnableSprite);
    EXPECT_EQ(screen->soundButtonImage->sprite, screen->buttonEnableSprite);
    EXPECT_EQ(screen->soundStatusLabel->outlineColor, screen->enableOutlineColor);
    // If the two colours were equal, the outline checks above could not tell the states apart.
    EXPECT_NE(screen->enableOutlineColor, screen->disableOutlinecolor);
}

TEST_F(SoundManagerTest, SettingsOpenWithTheSoundAndCloseWithTheirButton) {
    auto* screen = engine->FindObjectOfType<SettingPopup>(true);
    platform::GameObject* root = engine->Find("Canvas/SettingPopup/Popup");
    EXPECT_FALSE(root->ActiveSelf());
    screen->Show(true);
    EXPECT_TRUE(root->ActiveSelf());
    EXPECT_EQ(audio->Heard(), (std::vector<std::string>{"Popup"}));
    ASSERT_TRUE(Tap("Canvas/SettingPopup/Popup/Panel/Close"));
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_EQ(audio->Heard().size(), 1u); // closing is quiet
}

// The test loads no samples itself; they must have been put on the device while the scene was
// built and ran its first frame.
TEST_F(SoundManagerTest, TheGameSoundsAreLoadedIntoTheDevice) {
    for (const SoundBank::Sound& s : SoundBank::Effects())
        EXPECT_GT(audio->SampleCount(s.name), 0u) << s.name;
    EXPECT_GT(audio->SampleCount(SoundBank::kMusic), 0u);
}

} // namespace
