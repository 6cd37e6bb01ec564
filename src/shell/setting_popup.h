#pragma once
// The settings screen: a row for the music and one for the sound effects, each a big toggle with
// an icon and a status label ("Music: On" / "Music: Off"), a row for the frame rate ("Frame
// rate: 60" / "Frame rate: 30"), and a close button. The rows show the saved switches; tapping a
// sound row flips it through the SoundManager, tapping the frame-rate row switches between 60
// and 30 frames a second and saves the choice (FrameRateSetting).
#include <string>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace platform {
class GameObject;
class Image;
class Text;
} // namespace platform

class SettingPopup : public platform::Behaviour {
public:
    platform::GameObject* popup = nullptr;
    platform::Text* musicStatusLabel = nullptr;
    platform::Text* soundStatusLabel = nullptr;
    platform::Text* frameRateStatusLabel = nullptr;
    platform::Image* musicIconImage = nullptr;
    platform::Image* soundIconImage = nullptr;
    platform::Image* musicButtonImage = nullptr;
    platform::Image* soundButtonImage = nullptr;
    std::string musicEnableSprite = "icon_music_on";
    std::string soundEnableSprite = "icon_sound_on";
    std::string musicDisableSprite = "icon_music_off";
    std::string soundDisableSprite = "icon_sound_off";
    std::string buttonEnableSprite = "button_green";
    std::string buttonDisableSprite = "button_grey";
    platform::Color enableOutlineColor{0.06f, 0.33f, 0.10f, 1};
    platform::Color disableOutlinecolor{0.24f, 0.24f, 0.27f, 1};

    // Opening plays "Popup"; the screen is shown or hidden.
    void Show(bool value);
    // Shows a row's state: off is true when that channel is muted.
    void MusicChange(bool off);
    void SoundChange(bool off);
    // Shows the frame-rate row's choice.
    void FrameRateChange(int framesPerSecond);

    // The saved frame rate goes to the engine as soon as the screen exists.
    void Awake() override;
};

// Builds the hidden settings screen under the canvas, with a SettingPopup on "SettingPopup":
//   SettingPopup/Popup                         the screen's root (dimmed backdrop)
//   SettingPopup/Popup/Panel/Ribbon/Title      "Settings"
//   SettingPopup/Popup/Panel/Music             the music toggle (SoundManager::MusicChange)
//   SettingPopup/Popup/Panel/Music/Icon        its icon
//   SettingPopup/Popup/Panel/Music/Label       "Music: On" / "Music: Off"
//   SettingPopup/Popup/Panel/Sound             the sound toggle (SoundManager::SoundChange), with
//                                              Icon and Label ("Sound: On" / "Sound: Off")
//   SettingPopup/Popup/Panel/FrameRate         the frame-rate toggle, with Icon and Label
//                                              ("Frame rate: 60" / "Frame rate: 30")
//   SettingPopup/Popup/Panel/Close             closes the screen
// A button elsewhere opens it with SettingPopup::Show(true); "icon_gear" is its picture.
platform::GameObject* BuildSettingPopup(platform::GameObject& canvas);
