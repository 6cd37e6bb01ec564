// The SDL2_mixer audio on SDL's dummy driver: what each player does to the mixer's channels.
// (The dummy driver consumes sound in real time; these tests look only at the mixer's state, so
// no test waits for sound to be played.)
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/audio.h"
#include "shell/sound_bank.h"

namespace {

// Opens the real mixer on a driver without a device and reads SDL_mixer's channels directly to see
// what the player did. Channel 0 carries the music and the channels from 1 up carry effects, each
// with its own volume. Volumes given as 0 to 1 show up on the mixer's scale of 0 to 128.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the audio is opened, because SDL picks its driver then. The final 1
        // overwrites a value already in the environment, such as the one the fallback test sets.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = platform::OpenSdlAudio();
        ASSERT_EQ(audio->DriverName(), "dummy");
        SoundBank::LoadInto(*audio);
    }
    void TearDown() override { audio.reset(); }

    // The effect channels playing now, with their volumes.
    std::vector<int> EffectVolumes() const {
        // Starts at 1 to leave out the music. Passing -1 to Mix_AllocateChannels or Mix_Volume
        // only asks for the current value. The result is in channel order.
        std::vector<int> v;
        for (int ch = 1; ch < Mix_AllocateChannels(-1); ++ch)
            if (Mix_Playing(ch))
                v.push_back(Mix_Volume(ch, -1));
        return v;
    }
    std::unique_ptr<platform::Audio> audio;
};

TEST_F(SdlAudioTest, EffectsOverlapEachAtItsVolumeAndMutingSilencesThemWithoutStopping) {
    ASSERT_TRUE(audio->PlayOnce("Cash", 0.5f));
    ASSERT_TRUE(audio->PlayOnce("Cash", 1.0f));
    EXPECT_EQ(EffectVolumes(), (std::vector<int>{64, 128}));
    audio->SetMuted(platform::AudioPlayer::Effects, true);
    EXPECT_EQ(EffectVolumes(), (std::vector<int>{0, 0}));
    // An effect started while muted begins at 0 but keeps its own volume for later: 0.7 of 128 is
    // 89.6, which shows as 90 after unmuting.
    ASSERT_TRUE(audio->PlayOnce("Popup", 0.7f));
    EXPECT_EQ(EffectVolumes(), (std::vector<int>{0, 0, 0}));
    audio->SetMuted(platform::AudioPlayer::Effects, false);
    EXPECT_EQ(EffectVolumes(), (std::vector<int>{64, 128, 90}));
    // The music channel is not touched by effects.
    EXPECT_FALSE(Mix_Playing(0));
}

TEST_F(SdlAudioTest, MusicLoopsOnItsOwnChannelAndMutingKeepsItGoing) {
    ASSERT_TRUE(audio->PlayMusic(SoundBank::kMusic, 0.35f));
    EXPECT_TRUE(Mix_Playing(0));
    // 0.35 of 128 is 44.8, rounded to 45. Muting takes the channel to 0 while it keeps playing,
    // and unmuting brings back 45.
    EXPECT_EQ(Mix_Volume(0, -1), 45);
    audio->SetMuted(platform::AudioPlayer::Music, true);
    EXPECT_TRUE(Mix_Playing(0));
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    ASSERT_TRUE(audio->PlayOnce("Boost", 1.0f));
    EXPECT_EQ(EffectVolumes(), (std::vector<int>{128})); // effects are heard with the music off
    audio->SetMuted(platform::AudioPlayer::Music, false);
    EXPECT_EQ(Mix_Volume(0, -1), 45);
    audio->StopMusic();
    EXPECT_FALSE(Mix_Playing(0));
    EXPECT_EQ(audio->CurrentMusic(), "");
}

TEST_F(SdlAudioTest, InTheBackgroundTheDeviceIsLetGoAndBackTheTuneAndItsSettingsReturn) {
    ASSERT_TRUE(audio->PlayMusic(SoundBank::kMusic, 0.35f));
    audio->SetMuted(platform::AudioPlayer::Effects, true);
    audio->SetPaused(true);
    EXPECT_TRUE(audio->IsPaused());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0); // no device open
    EXPECT_TRUE(audio->PlayOnce("Cash", 1.0f));                  // a known sound, dropped
    const std::vector<std::int16_t> beep(800, 1000);
    ASSERT_TRUE(audio->LoadSound("Beep", beep, 8000)); // made when the device is back

    audio->SetPaused(false);
    EXPECT_FALSE(audio->IsPaused());
    EXPECT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    EXPECT_EQ(audio->CurrentMusic(), SoundBank::kMusic);
    EXPECT_TRUE(Mix_Playing(0));
    EXPECT_EQ(Mix_Volume(0, -1), 45);
    EXPECT_EQ(EffectVolumes(), (std::vector<int>{})); // what was asked for meanwhile is gone
    ASSERT_TRUE(audio->PlayOnce("Beep", 1.0f));
    EXPECT_EQ(EffectVolumes(), (std::vector<int>{0})); // still muted, and playing
}

TEST_F(SdlAudioTest, UnknownSoundsAndBadSamplesAreRefused) {
    EXPECT_FALSE(audio->PlayOnce("Explosion", 1.0f));
    EXPECT_FALSE(audio->PlayMusic("Explosion", 1.0f));
    const std::vector<std::int16_t> none;
    // These samples load nowhere else at fault, so the zero rate is what gets them refused.
    const std::vector<std::int16_t> some(100, 1000);
    EXPECT_FALSE(audio->LoadSound("Empty", none, 44100));
    EXPECT_FALSE(audio->LoadSound("BadRate", some, 0));
    EXPECT_TRUE(EffectVolumes().empty());
}

TEST_F(SdlAudioTest, ManyOverlappingEffectsFindChannels) {
    // SDL_mixer starts with eight channels, so forty effects at once need the player to have more
    // of them.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(audio->PlayOnce("Rewarded", 0.5f));
    EXPECT_EQ(EffectVolumes().size(), 40u);
}

TEST_F(SdlAudioTest, ReloadingASoundThatIsPlayingIsSafe) {
    // Cash is sounding on the music channel and on an effect channel when its samples are
    // replaced; the load must be accepted and the name must play again.
    ASSERT_TRUE(audio->PlayMusic("Cash", 1.0f));
    ASSERT_TRUE(audio->PlayOnce("Cash", 1.0f));
    SoundBank::Sound other = SoundBank::Make("Popup");
    ASSERT_TRUE(audio->LoadSound("Cash", other.samples, SoundBank::kSoundRate));
    EXPECT_TRUE(audio->PlayOnce("Cash", 1.0f));
}

TEST(SdlAudioFallbackTest, AMissingDeviceFallsBackToTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::unique_ptr<platform::Audio> audio = platform::OpenSdlAudio();
    EXPECT_EQ(audio->DriverName(), "dummy");
    SoundBank::LoadInto(*audio);
    EXPECT_TRUE(audio->PlayOnce("Popup", 1.0f));
    audio.reset();
    // SDL keeps hints for the whole process, so the driver hint goes back to its default before
    // other tests open audio.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

} // namespace
