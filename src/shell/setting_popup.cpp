/*
 * Builds the settings screen and keeps its rows in step with the choices behind them. A tap on
 * music or sound only calls the SoundManager, and those rows change when MusicChange or
 * SoundChange is called with the muted state. The four other rows work out the opposite choice,
 * hand it to their setting and redraw their label within the tap. The drawing methods skip null
 * widgets, so the builder has to fill the pointers before it draws the rows.
 */
#include "shell/setting_popup.h"

#include <utility>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "shell/frame_rate_setting.h"
#include "shell/large_text_setting.h"
#include "shell/number_display_setting.h"
#include "shell/popup.h"
#include "shell/reduced_motion_setting.h"
#include "shell/save_transfer.h"
#include "shell/shell_ui.h"
#include "shell/sound_manager.h"

// No screen name is passed, so closing the settings is not reported to tracking.
void SettingPopup::Show(bool value) {
    Popup::Show(popup, value);
}

namespace {

// One flag picks the icon, the button sprite, the outline colour and the word together, so they
// cannot disagree: off with "Music: " gives the disabled icon, the grey button and "Music: Off".
// Sprites and colours are read from s at each call, so a changed field shows at the next one.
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

// Only the words change; unlike the sound rows, the button keeps its enabled sprite for either
// choice.
void ShowChoice(platform::Text* label, const char* caption, const char* choice) {
    if (label)
        label->SetText(std::string(caption) + choice);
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

// The choice is shown as a sample of the format itself rather than by a name.
void SettingPopup::NumberDisplayChange(bool scientific) {
    ShowChoice(numberDisplayStatusLabel, "Numbers: ", scientific ? "1.20e6" : "1.2M");
}

void SettingPopup::LargeTextChange(bool on) {
    ShowChoice(largeTextStatusLabel, "Large text: ", on ? "On" : "Off");
}

void SettingPopup::ReducedMotionChange(bool on) {
    ShowChoice(reducedMotionStatusLabel, "Reduced motion: ", on ? "On" : "Off");
}

// Each saved choice is first put in force, then shown. Where the labels are not set yet, the
// showing half does nothing, and the builder's own calls near its end fill them in.
void SettingPopup::Awake() {
    FrameRateSetting::Apply(engine());
    FrameRateChange(FrameRateSetting::Saved());
    NumberDisplaySetting::Apply();
    NumberDisplayChange(NumberDisplaySetting::Saved() == NumberDisplaySetting::Notation::Scientific);
    LargeTextSetting::Apply(engine());
    LargeTextChange(LargeTextSetting::Saved());
    ReducedMotionSetting::Apply();
    ReducedMotionChange(ReducedMotionSetting::Saved());
}

platform::GameObject* BuildSettingPopup(platform::GameObject& canvas) {
    using namespace ShellUi;
    platform::GameObject* holder = Fill(canvas, "SettingPopup");
    platform::GameObject* root = Backdrop(*holder, "Popup");
    const float pw = SettingPopup::kPanelWidth;
    // SaveRowTop(2) is the slot after the two save rows: 66 + 6 * 92 + 2 * 80 = 778, so Close
    // starts at 780 and the panel is 780 + 66 + 16 = 862 high.
    const float closeTop = SettingPopup::SaveRowTop(2) + 2;
    const float ph = closeTop + 66 + 16;
    platform::GameObject* panel = Panel(*root, "Panel", pw, ph, "Settings");
    auto* screen = holder->AddComponent<SettingPopup>();
    screen->popup = root;

    // Holds the addresses of the pointers to fill, so that one loop can build a row and store its
    // widgets straight into the screen's fields.
    struct Row {
        const char* name;
        platform::Image** button;
        platform::Image** icon;
        platform::Text** label;
    };
    // Four rows have no icon or button field in SettingPopup; their widgets land here, which
    // spares the loop a special case. The icons are given their pictures further down.
    platform::Image* spareButton[4] = {};
    platform::Image* spareIcon[4] = {};
    // The order here is the order on the panel, and the names are what Find looks up when the
    // listeners are added. A seventh row would start at 618, where the save rows begin, so
    // kSaveRow would have to grow with it.
    const Row rows[] = {
        {"Music", &screen->musicButtonImage, &screen->musicIconImage, &screen->musicStatusLabel},
        {"Sound", &screen->soundButtonImage, &screen->soundIconImage, &screen->soundStatusLabel},
        {"FrameRate", &spareButton[0], &spareIcon[0], &screen->frameRateStatusLabel},
        {"Numbers", &spareButton[1], &spareIcon[1], &screen->numberDisplayStatusLabel},
        {"LargeText", &spareButton[2], &spareIcon[2], &screen->largeTextStatusLabel},
        {"ReducedMotion", &spareButton[3], &spareIcon[3], &screen->reducedMotionStatusLabel}};
    int index = 0;
    for (const Row& row : rows) {
        const float bw = SettingPopup::kRowWidth, bh = SettingPopup::kRowHeight;
        // Tops run from 66 in steps of 92: the sixth row starts at 526 and ends at 614, four above
        // the save rows.
        platform::GameObject* b =
            Node(*panel, row.name, SettingPopup::kRowLeft, SettingPopup::RowTop(index++), bw, bh);
        *row.button = AddImage(*b, screen->buttonEnableSprite);
        b->AddComponent<platform::Button>();
        platform::GameObject* icon = Node(*b, "Icon", 18, 14, 56, 56);
        *row.icon = AddImage(*icon, "");
        // Two lines fit the row, so a long caption in large text wraps rather than shrinks.
        *row.label = Label(*b, "Label", {86, 2, bw - 98, bh - 10}, "",
                           {28, {1, 1, 1, 1}, true, true, platform::TextAlign::Left});
    }
    // The save on the clipboard and in a file: the two rows above the close button.
    BuildSaveTransfer(canvas, *panel,
                      {SettingPopup::kRowLeft, SettingPopup::SaveRowTop(0), SettingPopup::kRowWidth,
                       SettingPopup::kSaveRowHeight},
                      {SettingPopup::kRowLeft, SettingPopup::SaveRowTop(1), SettingPopup::kRowWidth,
                       SettingPopup::kSaveRowHeight});
    TextButton(*panel, "Close", {(pw - 200) / 2, closeTop, 200, 66}, "button", "Close", 32);
    platform::AddPopupAnimator(*panel, root);

    spareIcon[0]->sprite = "icon_gear";
    // Figures and letters say "number form" and "text size" better than a picture would; the
    // motion row shows the coin that flies.
    for (auto [icon, glyphs] : {std::pair{spareIcon[1], "123"}, std::pair{spareIcon[2], "Aa"}}) {
        // Zero alpha hides the picture but keeps its object as the parent of the glyphs. Their box
        // is 72 wide against the icon's 56, so it starts at -8 to stay centred.
        icon->color = {0, 0, 0, 0};
        Label(icon->gameObject(), "Glyphs", {-8, 0, 72, 56}, glyphs, {30, {1, 1, 1, 1}, true, true});
    }
    spareIcon[3]->sprite = "coin";
    // Until the sound object starts and shows the saved switches, the rows read "On".
    screen->MusicChange(false);
    screen->SoundChange(false);
    screen->FrameRateChange(FrameRateSetting::Saved());
    screen->NumberDisplayChange(NumberDisplaySetting::Saved() == NumberDisplaySetting::Notation::Scientific);
    screen->LargeTextChange(LargeTextSetting::Saved());
    screen->ReducedMotionChange(ReducedMotionSetting::Saved());

    // The listeners below that need the screen go through this Ref and return if it is gone.
    platform::Ref<SettingPopup> self(screen);
    panel->Find("Music")->GetComponent<platform::Button>()->AddListener(screen, [] {
        // The manager is looked up at each tap; while there is none, a tap does nothing and the
        // row stays as it is.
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
        // Anything saved other than kFull leads to kFull, so the row moves between just these two
        // rates.
        const int next = FrameRateSetting::Saved() == FrameRateSetting::kFull ? FrameRateSetting::kSaving
                                                                              : FrameRateSetting::kFull;
        FrameRateSetting::Choose(x->engine(), next);
        x->FrameRateChange(next);
    });
    panel->Find("Numbers")->GetComponent<platform::Button>()->AddListener(screen, [self] {
        SettingPopup* x = self.get();
        if (!x)
            return;
        using Notation = NumberDisplaySetting::Notation;
        // Flips the notation in force, not the saved one. If the store refused the last write,
        // Saved() would still give the old choice and each tap would pick the same notation again.
        const bool scientific = GameUtilities::Currencies::notation != Notation::Scientific;
        NumberDisplaySetting::Choose(scientific ? Notation::Scientific : Notation::ShortScale);
        x->NumberDisplayChange(scientific);
        // Called after Choose, so that figures redrawn by the callback already use the new
        // notation.
        if (x->onNumberDisplayChange)
            x->onNumberDisplayChange();
    });
    panel->Find("LargeText")->GetComponent<platform::Button>()->AddListener(screen, [self] {
        SettingPopup* x = self.get();
        if (!x)
            return;
        // The engine's own scale tells whether large text is in force: exactly 1 counts as off, so
        // the tap turns it on.
        const bool on = !(x->engine().textScale > 1.0f);
        LargeTextSetting::Choose(x->engine(), on);
        x->LargeTextChange(on);
    });
    panel->Find("ReducedMotion")->GetComponent<platform::Button>()->AddListener(screen, [self] {
        SettingPopup* x = self.get();
        if (!x)
            return;
        // Active() is the choice in force, kept in memory, so the tap flips what the player sees
        // now.
        const bool on = !ReducedMotionSetting::Active();
        ReducedMotionSetting::Choose(on);
        x->ReducedMotionChange(on);
    });
    panel->Find("Close")->GetComponent<platform::Button>()->AddListener(screen, [self] {
        if (SettingPopup* x = self.get())
            x->Show(false);
    });
    // Only the root is hidden; the holder with the SettingPopup stays active, and Show(true)
    // brings the root back.
    root->SetActive(false);
    return holder;
}
