#include "shell/save_transfer.h"

#include "platform/animator.h"
#include "platform/clipboard.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "shell/notification.h"
#include "shell/popup.h"
#include "shell/shell_ui.h"
#include "shell/sound_manager.h"
#include "state/data_manager.h"
#include "state/outside_save.h"

const char* const SaveTransfer::kConfirmText =
    "Replace your game with the pasted save? The game you play now is kept as a backup.";

void SaveTransfer::Copy() {
    platform::Clipboard* clipboard = platform::GetServices().clipboard;
    DataManager* data = DataManager::Instance();
    if (!clipboard || !data) {
        Refuse("The save cannot be copied: this game has no clipboard.");
        return;
    }
    // Saved first, so the copy is the game as it is now (and, should the store fail, the banner
    // says so while the copy still holds everything).
    const std::string text = data->SaveForCopy();
    std::string why;
    if (!clipboard->SetText(text, &why)) {
        platform::LogLine(platform::LogLevel::Error, "SaveTransfer: the clipboard refused the save: " + why);
        Refuse("The save could not be put on the clipboard: " + why + ".");
        return;
    }
    if (Notification* n = Notification::instance)
        n->Warning("Your save is on the clipboard.");
}

void SaveTransfer::Paste() {
    platform::Clipboard* clipboard = platform::GetServices().clipboard;
    if (!clipboard) {
        Refuse("There is no save to paste: this game has no clipboard.");
        return;
    }
    std::string why;
    std::optional<std::string> text = clipboard->GetText(&why);
    if (!text) {
        Refuse("There is no save to paste: " + why + ".");
        return;
    }
    if (!ReadOutsideSave(*text, GameConfiguration(), &why)) {
        Refuse("The clipboard does not hold a save the game can use: " + why + ".");
        return;
    }
    Notification* n = Notification::instance;
    if (!n)
        return;
    platform::Ref<SaveTransfer> self(this);
    n->Confirm(
        [self, checked = std::move(*text)] {
            if (SaveTransfer* x = self.get())
                x->Take(checked);
        },
        kConfirmText);
}

void SaveTransfer::Take(const std::string& text) {
    DataManager* data = DataManager::Instance();
    std::string why = "the game has no save record";
    if (!data || !data->ReplaceSave(text, &why)) {
        Refuse("The pasted save could not be taken: " + why + ". Your game goes on as it was.");
        return;
    }
    // The game goes on from the store, built as a start builds it; nothing of the scene in play
    // is used after this.
    platform::Engine& e = engine();
    e.LoadScene(e.ActiveSceneName());
    if (Notification* n = Notification::instance)
        n->Warning("The pasted save is in play; the game before it is kept as a backup.");
}

void SaveTransfer::Refuse(const std::string& text) {
    if (message)
        message->SetText(text);
    if (SoundManager* sound = SoundManager::Instance())
        sound->Play("Notification");
    Popup::Open(popup);
}

void SaveTransfer::CloseRefusal() {
    Popup::Close(popup);
}

platform::GameObject* BuildSaveTransfer(platform::GameObject& canvas, platform::GameObject& panel,
                                        platform::Rect rect) {
    using namespace ShellUi;
    platform::GameObject* row = Node(panel, "Transfer", rect.x, rect.y, rect.w, rect.h);
    const float gap = 14, bw = (rect.w - gap) / 2;
    platform::Button* copy = TextButton(*row, "CopySave", {0, 0, bw, rect.h}, "button", "Copy save", 28);
    platform::Button* paste =
        TextButton(*row, "PasteSave", {bw + gap, 0, bw, rect.h}, "button", "Paste save", 28);

    platform::GameObject* holder = Fill(canvas, "SaveTransfer");
    platform::GameObject* root = Backdrop(*holder, "Popup");
    const float pw = 470, ph = 380;
    platform::GameObject* box = Panel(*root, "Panel", pw, ph, "Clipboard");
    auto* transfer = holder->AddComponent<SaveTransfer>();
    transfer->popup = root;
    transfer->message = Label(*box, "Text", {30, 62, pw - 60, ph - 62 - 120}, "", {24, kInk, false, false});
    platform::Button* ok = TextButton(*box, "Ok", {(pw - 200) / 2, ph - 112, 200, 80}, "button", "OK", 32);
    platform::AddPopupAnimator(*box, root);
    root->SetActive(false);

    OnClick(copy, transfer, [](SaveTransfer& t) { t.Copy(); });
    OnClick(paste, transfer, [](SaveTransfer& t) { t.Paste(); });
    OnClick(ok, transfer, [](SaveTransfer& t) { t.CloseRefusal(); });
    return holder;
}
