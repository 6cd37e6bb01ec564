#pragma once
// The settings screen: a row for the music and one for the sound effects, each a big toggle with
// an icon and a status label ("Music: On" / "Music: Off"), a row for the frame rate ("Frame
// rate: 60" / "Frame rate: 30"), the number display ("Numbers: 1.2M" / "Numbers: 1.20e6"),
// large text ("Large text: Off" / "On") and reduced motion ("Reduced motion: Off" / "On"), and a
// close button. The rows show the saved switches; tapping a sound row flips it through the
// SoundManager, every other row flips its choice and saves it in the preference store under a
// key of its own (FrameRateSetting, NumberDisplaySetting, LargeTextSetting, ReducedMotionSetting).
// At the foot, "Copy save" and "Paste save" move the save through the system clipboard, and
// "Save to file" and "Open file" through a file (SaveTransfer).
#include <functional>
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
    // The panel's rows, in its own pixels: row i (from 0) covers kRowLeft, RowTop(i), kRowWidth,
    // kRowHeight. Six rows of switches, then the save's two lower rows of buttons (SaveRowTop(0) and
    // (1), kSaveRowHeight high), then Close. The panel must stay short enough for its ribbon to
    // clear the top bar's cash figure.
    static constexpr float kPanelWidth = 470;
    static constexpr float kRowLeft = 30, kRowWidth = 410, kRowHeight = 88, kRowStep = 92;
    static constexpr int kSaveRow = 6;
    static constexpr float kSaveRowHeight = 74, kSaveRowStep = 80;
    static constexpr float RowTop(int i) { return 66 + kRowStep * static_cast<float>(i); }
    static constexpr float SaveRowTop(int i) {
        return RowTop(kSaveRow) + kSaveRowStep * static_cast<float>(i);
    }

    platform::GameObject* popup = nullptr;
    platform::Text* musicStatusLabel = nullptr;
    platform::Text* soundStatusLabel = nullptr;
    platform::Text* frameRateStatusLabel = nullptr;
    platform::Text* numberDisplayStatusLabel = nullptr;
    platform::Text* largeTextStatusLabel = nullptr;
    platform::Text* reducedMotionStatusLabel = nullptr;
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
    // Called after the number display changed, so every cash figure shows it at once rather
    // than at its next change (the game scene refreshes its figures).
    std::function<void()> onNumberDisplayChange;

    // Opening plays "Popup"; the screen is shown or hidden.
    void Show(bool value);
    // Shows a row's state: off is true when that channel is muted.
    void MusicChange(bool off);
    void SoundChange(bool off);
    // Shows the frame-rate row's choice.
    void FrameRateChange(int framesPerSecond);
    // Show the other rows' choices.
    void NumberDisplayChange(bool scientific);
    void LargeTextChange(bool on);
    void ReducedMotionChange(bool on);

    // The saved frame rate, number display, text size and motion are in force as soon as the
    // screen exists.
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
//   SettingPopup/Popup/Panel/Numbers           the number display, with Icon and Label
//                                              ("Numbers: 1.2M" / "Numbers: 1.20e6")
//   SettingPopup/Popup/Panel/LargeText         large text, with Icon and Label
//                                              ("Large text: Off" / "Large text: On")
//   SettingPopup/Popup/Panel/ReducedMotion     reduced motion, with Icon and Label
//                                              ("Reduced motion: Off" / "Reduced motion: On")
//   SettingPopup/Popup/Panel/Transfer/CopySave "Copy save" and .../PasteSave "Paste save": the
//                                              save on the clipboard (shell/save_transfer.h)
//   SettingPopup/Popup/Panel/Files/SaveFile    "Save to file" and .../OpenFile "Open file":
//                                              the save as a file
//   SettingPopup/Popup/Panel/Close             closes the screen
// A button elsewhere opens it with SettingPopup::Show(true); "icon_gear" is its picture.
platform::GameObject* BuildSettingPopup(platform::GameObject& canvas);
