/*
 * Carries the save's text out to the clipboard or a file and brings one back in. Going out, the
 * game is saved through DataManager first and the text it returns is handed over. Coming in, both
 * sources meet in Check, which tests the text and asks the player, and a yes leads to Take, which
 * replaces the stored save and loads the scene again. Clipboard reads and file transfers answer
 * through callbacks, so these hold a Ref to the component and do nothing once it is gone.
 */
#include "shell/save_transfer.h"

#include <cstdio>

#include "platform/animator.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/engine.h"
#include "platform/file_transfer.h"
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

const char* const SaveTransfer::kFileConfirmText =
    "Replace your game with the save from the file? The game you play now is kept as a backup.";

// Zero padding keeps the fields at a fixed width, so names sort by local time, and the time has no
// colons, which some file systems refuse: 23:10:05 becomes 231005.
std::string SaveTransfer::FileName(double unixTime) {
    const platform::LocalDateTime t = platform::ToLocal(unixTime);
    // A four-digit year gives 17 characters and the terminator; snprintf would cut a longer stamp
    // rather than run past the buffer.
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return std::string("kitchen-tower-save-") + stamp + ".json";
}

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
    // On a refusal, why holds the clipboard's reason, which goes both to the log and into the box
    // the player sees.
    if (!clipboard->SetText(text, &why)) {
        platform::LogLine(platform::LogLevel::Error, "SaveTransfer: the clipboard refused the save: " + why);
        Refuse("The save could not be put on the clipboard: " + why + ".");
        return;
    }
    // The notice is optional: without a Notification the copy is still on the clipboard.
    if (Notification* n = Notification::instance)
        n->Warning("Your save is on the clipboard.");
}

void SaveTransfer::Paste() {
    platform::Clipboard* clipboard = platform::GetServices().clipboard;
    if (!clipboard) {
        Refuse("There is no save to paste: this game has no clipboard.");
        return;
    }
    // The answer may come after this component was destroyed, for instance by a scene load, so the
    // callback holds a Ref instead of this and checks it before use.
    platform::Ref<SaveTransfer> self(this);
    clipboard->ReadText([self](const std::optional<std::string>& text, const std::string& why) {
        SaveTransfer* x = self.get();
        if (!x)
            return;
        // No value means that the read failed, for the reason in why. An empty text is a value and
        // goes on to Check like any other.
        if (!text) {
            x->Refuse("There is no save to paste: " + why + ".");
            return;
        }
        // The braces fill Source by position: notUsable, question, notTaken, inPlay. All four are
        // strings, so a swapped pair would compile and show the wrong sentence.
        x->Check(*text, {"The clipboard does not hold a save the game can use", kConfirmText,
                         "The pasted save could not be taken",
                         "The pasted save is in play; the game before it is kept as a backup."});
    });
}

void SaveTransfer::SaveToFile() {
    platform::FileTransfer* files = platform::GetServices().files;
    DataManager* data = DataManager::Instance();
    if (!files || !data) {
        Refuse("The save cannot be kept in a file: this game cannot hand files over.");
        return;
    }
    // Saved first, as for a copy: the file is the game as it is now.
    std::string text = data->SaveForCopy();
    platform::Ref<SaveTransfer> self(this);
    std::string why;
    // A refusal to start returns false and leaves its reason in why, shown below; the result of
    // the transfer itself comes to the callback. The text is moved into the call, so it must not
    // be used afterwards.
    const bool taken = files->Offer(
        FileName(engine().clock().UnixTime()), "application/json", std::move(text),
        [self](const platform::FileTransferResult& r) {
            SaveTransfer* x = self.get();
            if (!x)
                return;
            if (!r.ok()) {
                platform::LogLine(platform::LogLevel::Error,
                                  "SaveTransfer: the save was not kept in a file: " + r.error);
                x->Refuse("The save could not be kept in a file: " + r.error + ".");
                return;
            }
            if (Notification* n = Notification::instance)
                n->Warning("Your save is in " + r.where + ".");
        },
        &why);
    if (!taken)
        Refuse("The save cannot be kept in a file: " + why + ".");
}

void SaveTransfer::OpenFile() {
    platform::FileTransfer* files = platform::GetServices().files;
    if (!files) {
        Refuse("No save file can be opened: this game cannot open files.");
        return;
    }
    platform::Ref<SaveTransfer> self(this);
    std::string why;
    // The size bound is passed along with the accepted types, and the callback then hands the
    // bytes to Check, as a paste does with its text.
    const bool taken = files->Open(
        ".json,application/json,text/plain", kMaxOutsideSaveBytes,
        [self](const platform::FileTransferResult& r) {
            SaveTransfer* x = self.get();
            // Backing out of the file choice is no error, so it ends here, before the ok() test
            // could lead to the refusal box.
            if (!x || r.outcome == platform::FileTransferResult::Outcome::Cancelled)
                return;
            if (!r.ok()) {
                x->Refuse("The file cannot be opened: " + r.error + ".");
                return;
            }
            x->Check(r.bytes, {r.name + " is not a save the game can use", kFileConfirmText,
                               "The save from the file could not be taken",
                               "The save from the file is in play; the game before it is kept as a backup."});
        },
        &why);
    if (!taken)
        Refuse("No save file can be opened: " + why + ".");
}

// The text is tested before the question is asked, so the player is only asked about a save that
// could be used. It is passed on exactly as it came in.
void SaveTransfer::Check(const std::string& text, const Source& source) {
    std::string why;
    if (!ReadOutsideSave(text, GameConfiguration(), &why)) {
        Refuse(source.notUsable + ": " + why + ".");
        return;
    }
    Notification* n = Notification::instance;
    // Without a Notification nobody can be asked, and without a yes nothing is replaced.
    if (!n)
        return;
    platform::Ref<SaveTransfer> self(this);
    // The answer comes later, when the caller's text and Source may be gone, so the closure keeps
    // its own copies of both.
    n->Confirm(
        [self, checked = text, source] {
            if (SaveTransfer* x = self.get())
                x->Take(checked, source);
        },
        source.question);
}

void SaveTransfer::Take(const std::string& text, const Source& source) {
    DataManager* data = DataManager::Instance();
    // Stands as the reason when there is no DataManager: the test below then stops before
    // ReplaceSave, which would otherwise set its own.
    std::string why = "the game has no save record";
    if (!data || !data->ReplaceSave(text, &why)) {
        Refuse(source.notTaken + ": " + why + ". Your game goes on as it was.");
        return;
    }
    // The game goes on from the store, built as a start builds it; nothing of the scene in play
    // is used after this.
    platform::Engine& e = engine();
    // Only after ReplaceSave has succeeded: a refused save returns above and leaves the scene
    // running.
    e.LoadScene(e.ActiveSceneName());
    if (Notification* n = Notification::instance)
        n->Warning(source.inPlay);
}

// The text is set before the box opens. Popup::Open also lifts the box's layer above the settings
// screen and plays its own sound after this one. A second refusal while the box is open replaces
// the text.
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
                                        platform::Rect rect, platform::Rect fileRect) {
    using namespace ShellUi;
    // Two equal buttons with the gap between them: a width of 410 gives 198 each, the second
    // starting at 212 and ending at 410.
    const float gap = 14, bw = (rect.w - gap) / 2;
    platform::GameObject* row = Node(panel, "Transfer", rect.x, rect.y, rect.w, rect.h);
    platform::Button* copy = TextButton(*row, "CopySave", {0, 0, bw, rect.h}, "button", "Copy save", 28);
    platform::Button* paste =
        TextButton(*row, "PasteSave", {bw + gap, 0, bw, rect.h}, "button", "Paste save", 28);
    platform::GameObject* fileRow = Node(panel, "Files", fileRect.x, fileRect.y, fileRect.w, fileRect.h);
    platform::Button* saveFile =
        TextButton(*fileRow, "SaveFile", {0, 0, bw, fileRect.h}, "button", "Save to file", 28);
    platform::Button* openFile =
        TextButton(*fileRow, "OpenFile", {bw + gap, 0, bw, fileRect.h}, "button", "Open file", 28);

    // The box hangs under the canvas rather than in the settings panel, so it is a layer of its
    // own that can be brought to the front. The component sits on the holder, which stays active
    // while only the backdrop below it is shown and hidden.
    platform::GameObject* holder = Fill(canvas, "SaveTransfer");
    platform::GameObject* root = Backdrop(*holder, "Popup");
    // With these sizes the text covers 62 to 260 and the OK button 268 to 348, which leaves 32 at
    // the foot.
    const float pw = 470, ph = 380;
    platform::GameObject* box = Panel(*root, "Panel", pw, ph, "Your save");
    auto* transfer = holder->AddComponent<SaveTransfer>();
    transfer->popup = root;
    transfer->message = Label(*box, "Text", {30, 62, pw - 60, ph - 62 - 120}, "", {24, kInk, false, false});
    platform::Button* ok = TextButton(*box, "Ok", {(pw - 200) / 2, ph - 112, 200, 80}, "button", "OK", 32);
    platform::AddPopupAnimator(*box, root);
    root->SetActive(false);

    // The buttons sit in the settings panel, but their clicks go to the component on the holder.
    OnClick(copy, transfer, [](SaveTransfer& t) { t.Copy(); });
    OnClick(paste, transfer, [](SaveTransfer& t) { t.Paste(); });
    OnClick(saveFile, transfer, [](SaveTransfer& t) { t.SaveToFile(); });
    OnClick(openFile, transfer, [](SaveTransfer& t) { t.OpenFile(); });
    OnClick(ok, transfer, [](SaveTransfer& t) { t.CloseRefusal(); });
    return holder;
}
