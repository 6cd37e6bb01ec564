#include "shell/setting_popup.h"

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "shell/frame_rate_setting.h"
#include "shell/popup.h"
#include "shell/shell_ui.h"
#include "shell/sound_manager.h"

void SettingPopup::Show(bool value) {
    Popup::Show(popup, value);
}

namespace {

void ShowRow(SettingPopup& s, bool off, platform::Image* icon, platform::Image* button, platform::Text* label,
             const std::string& enabledIcon, const std::string& disabledIcon, const char* caption) {
    if (icon)
        icon->sprite = off ? disabledIcon : enabledIcon;
    if (button)
        button->sprite = off ? s.buttonDisableSprite : s.buttonEnableSprite;
    if (label) {
        label->outlineColor = off ? s.disableOutlinecolor : s.enableOutlineColor;
        label->SetText(std::string(caption) + (off ? "Off" : "On"));
    }
}

} // namespace

void SettingPopup::MusicChange(bool off) {
    ShowRow(*this, off, musicIconImage, musicButtonImage, musicStatusLabel, musicEnableSprite,
            musicDisableSprite, "Music: ");
}

void SettingPopup::SoundChange(bool off) {
    ShowRow(*this, off, soundIconImage, soundButtonImage, soundStatusLabel, soundEnableSprite,
            soundDisableSprite, "Sound: ");
}

void SettingPopup::FrameRateChange(int framesPerSecond) {
    if (frameRateStatusLabel)
        frameRateStatusLabel->SetText("Frame rate: " + std::to_string(framesPerSecond));
}

void SettingPopup::Awake() {
    FrameRateSetting::Apply(engine());
    FrameRateChange(FrameRateSetting::Saved());
}

platform::GameObject* BuildSettingPopup(platform::GameObject& canvas) {
    using namespace ShellUi;
    platform::GameObject* holder = Fill(canvas, "SettingPopup");
    platform::GameObject* root = Backdrop(*holder, "Popup");
    const float pw = 470, ph = 548;
    platform::GameObject* panel = Panel(*root, "Panel", pw, ph, "Settings");
    auto* screen = holder->AddComponent<SettingPopup>();
    screen->popup = root;

    struct Row {
        const char* name;
        float y;
        platform::Image** button;
        platform::Image** icon;
        platform::Text** label;
    };
    platform::Image* frameRateButton = nullptr;
    platform::Image* frameRateIcon = nullptr;
    const Row rows[] = {
        {"Music", 78, &screen->musicButtonImage, &screen->musicIconImage, &screen->musicStatusLabel},
        {"Sound", 196, &screen->soundButtonImage, &screen->soundIconImage, &screen->soundStatusLabel},
        {"FrameRate", 314, &frameRateButton, &frameRateIcon, &screen->frameRateStatusLabel}};
    for (const Row& row : rows) {
        const float bw = 390, bh = 100;
        platform::GameObject* b = Node(*panel, row.name, (pw - bw) / 2, row.y, bw, bh);
        *row.button = AddImage(*b, screen->buttonEnableSprite);
        b->AddComponent<platform::Button>();
        platform::GameObject* icon = Node(*b, "Icon", 22, 14, 64, 64);
        *row.icon = AddImage(*icon, "");
        *row.label = Label(*b, "Label", {100, 6, bw - 120, bh - 22}, "",
                           {34, {1, 1, 1, 1}, true, true, platform::TextAlign::Left});
    }
    TextButton(*panel, "Close", {(pw - 200) / 2, ph - 112, 200, 80}, "button", "Close", 32);
    platform::AddPopupAnimator(*panel, root);

    frameRateIcon->sprite = "icon_gear";
    screen->frameRateStatusLabel->fontSize = 30; // its longer caption stays on one line
    // Until the sound object starts and shows the saved switches, the rows read "On".
    screen->MusicChange(false);
    screen->SoundChange(false);
    screen->FrameRateChange(FrameRateSetting::Saved());

    platform::Ref<SettingPopup> self(screen);
    panel->Find("Music")->GetComponent<platform::Button>()->AddListener(screen, [] {
        if (SoundManager* sound = SoundManager::Instance())
            sound->MusicChange();
    });
    panel->Find("Sound")->GetComponent<platform::Button>()->AddListener(screen, [] {
        if (SoundManager* sound = SoundManager::Instance())
            sound->SoundChange();
    });
    panel->Find("FrameRate")->GetComponent<platform::Button>()->AddListener(screen, [self] {
        SettingPopup* x = self.get();
        if (!x)
            return;
        const int next = FrameRateSetting::Saved() == FrameRateSetting::kFull ? FrameRateSetting::kSaving
                                                                              : FrameRateSetting::kFull;
        FrameRateSetting::Choose(x->engine(), next);
        x->FrameRateChange(next);
    });
    panel->Find("Close")->GetComponent<platform::Button>()->AddListener(screen, [self] {
        if (SettingPopup* x = self.get())
            x->Show(false);
    });
    root->SetActive(false);
    return holder;
}
