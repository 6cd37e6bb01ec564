#include "shell/sound_manager.h"

#include "foundation/debug_log.h"
#include "platform/services.h"
#include "shell/setting_popup.h"
#include "shell/sound_bank.h"
#include "state/data_manager.h"

platform::Audio* SoundManager::Device() {
    return platform::GetServices().audio;
}

void SoundManager::Awake() {
    if (soundtrack.empty()) {
        for (const SoundBank::Sound& s : SoundBank::EffectList())
            soundtrack.push_back(Audio{s.volume, s.name});
    }
    if (musicClip.empty())
        musicClip = SoundBank::kMusic;
    platform::Audio* audio = Device();
    // SDL's dummy driver plays to nowhere: making sounds for it would be start-up time wasted.
    if (!audio || audio->DriverName() == "dummy")
        return;
    // The sounds are made once per audio device; a later game scene finds them there.
    bool missing = !audio->HasSound(musicClip);
    for (const Audio& a : soundtrack)
        missing = missing || (!a.clip.empty() && !audio->HasSound(a.clip));
    if (!missing)
        return;
    // A device that records (tests) gets them at once; a real one when the worker has made
    // them, so the first frame does not wait. Effects asked for before then are not heard.
    if (audio->DriverName() == "silent" || SoundBank::Ready()) {
        SoundBank::LoadInto(*audio);
        return;
    }
    SoundBank::Prepare();
    soundsComing = true;
    engine().AddPoller(this, [this] {
        if (!soundsComing || !SoundBank::Ready())
            return;
        soundsComing = false;
        if (platform::Audio* device = Device()) {
            SoundBank::LoadInto(*device);
            if (started && device->CurrentMusic() != musicClip)
                device->PlayMusic(musicClip, musicVolume);
        }
    });
}

void SoundManager::Start() {
    started = true;
    ApplySettings();
    platform::Audio* audio = Device();
    if (audio && audio->CurrentMusic() != musicClip)
        audio->PlayMusic(musicClip, musicVolume);
}

void SoundManager::OnDestroy() {
    engine().RemoveHooks(this);
    // The tune belongs to the game scene.
    if (platform::Audio* audio = Device(); audio && applied && audio->CurrentMusic() == musicClip)
        audio->StopMusic();
}

void SoundManager::OnApplicationPause(bool paused) {
    if (platform::Audio* audio = Device())
        audio->SetPaused(paused);
}

void SoundManager::ApplySettings() {
    if (!soundSetting)
        soundSetting = &DataManager::Instance()->database.soundSetting;
    applied = true;
    if (platform::Audio* audio = Device()) {
        audio->SetMuted(musicSource, soundSetting->music);
        audio->SetMuted(soundSource, soundSetting->sound);
    }
    ShowOnScreen();
}

void SoundManager::ShowOnScreen() {
    if (!setting)
        setting = engine().FindObjectOfType<SettingPopup>(true);
    if (!setting || !soundSetting)
        return;
    setting->MusicChange(soundSetting->music);
    setting->SoundChange(soundSetting->sound);
}

void SoundManager::Play(const std::string& audioClip) {
    // An effect asked for before the first frame still obeys the saved switch, once the save is
    // there to say.
    if (!applied && engine().FindObjectOfType<DataManager>())
        ApplySettings();
    for (const Audio& entry : soundtrack) {
        if (entry.clip != audioClip)
            continue;
        if (platform::Audio* audio = Device(); audio && !entry.clip.empty())
            audio->PlayOnce(entry.clip, entry.volume);
        return;
    }
}

void SoundManager::MusicChange() {
    if (!applied)
        ApplySettings();
    soundSetting->music = !soundSetting->music;
    if (platform::Audio* audio = Device())
        audio->SetMuted(musicSource, soundSetting->music);
    ShowOnScreen();
}

void SoundManager::SoundChange() {
    if (!applied)
        ApplySettings();
    soundSetting->sound = !soundSetting->sound;
    if (platform::Audio* audio = Device())
        audio->SetMuted(soundSource, soundSetting->sound);
    ShowOnScreen();
}
