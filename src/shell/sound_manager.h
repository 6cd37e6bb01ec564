#pragma once
// Sound effects by name and the two switches (music, sound) that the player keeps in the save.
// When the game scene starts, the saved switches mute the music player and the effects player;
// the settings screen shows them and flips them.
#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "platform/audio.h"

class SettingPopup;
struct SoundSetting;

// One soundtrack entry: a sound named by its asset and how loud it plays.
struct Audio {
    float volume = 1.0f;
    std::string clip; // the sound's name; empty for an entry without a sound
};

class SoundManager : public Singleton<SoundManager> {
public:
    SoundSetting* soundSetting = nullptr; // the saved switches (true = muted)
    SettingPopup* setting = nullptr;      // found in the scene when not set
    platform::AudioPlayer musicSource = platform::AudioPlayer::Music;
    platform::AudioPlayer soundSource = platform::AudioPlayer::Effects;
    std::vector<Audio> soundtrack; // the game's effects unless set before Awake
    std::string musicClip;         // the background tune
    float musicVolume = 0.35f;

    // Plays the first soundtrack entry named audioClip once on the effects player; a name without
    // an entry plays nothing.
    void Play(const std::string& audioClip);
    // The two switch buttons: flip the saved flag, mute or unmute its player, refresh the screen.
    void MusicChange();
    void SoundChange();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // In the background the game is silent and lets go of the sound device.
    void OnApplicationPause(bool paused) override;

private:
    void ApplySettings();
    void ShowOnScreen();
    static platform::Audio* Device();
    bool applied = false;
    bool started = false;
    bool soundsComing = false; // the worker is making the sounds; a poller loads them
};
