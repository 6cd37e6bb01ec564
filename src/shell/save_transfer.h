#pragma once
// The save carried out of the game and back, from the two rows of buttons at the foot of the
// settings screen: through the system clipboard and as a file.
//
// "Copy save" saves the game first, so the copy is the game as it is now, puts the save's text on
// the clipboard and says so in a warning. "Save to file" does the same into a file handed to the
// player (a download in the browser, their downloads folder on the desktop), named after the game
// and the moment. "Paste save" reads the clipboard and "Open file" the file the player
// picks; either runs on what it got the very checks a stored save passes when the game loads it,
// and holds it to what the game itself can reach (ReadOutsideSave, the 4 MiB bound included). A
// text that fails them is refused in a box of its own naming what is wrong; a good one is only
// taken after a yes to a question saying that the game in play will be replaced and kept as a
// backup. Then the game in play goes into a backup slot, the new save (stamped now) into the
// store, and the scene is built anew over it, as a start of the game would build it.
#include <string>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace platform {
class GameObject;
class Text;
} // namespace platform

class SaveTransfer : public platform::Behaviour {
public:
    platform::GameObject* popup = nullptr; // the refusal box, over a dimmed backdrop
    platform::Text* message = nullptr;     // what is wrong

    void Copy();
    void Paste();
    void SaveToFile();
    void OpenFile();
    // Shows the refusal box with text; nothing was replaced.
    void Refuse(const std::string& text);
    void CloseRefusal();

    // The question asked before a pasted save replaces the game.
    static const char* const kConfirmText;
    // The same for a save from a file.
    static const char* const kFileConfirmText;
    // The name a save is handed over under, at the Unix time now (local time):
    // "kitchen-tower-save-2027-01-03-231005.json".
    static std::string FileName(double unixTime);

private:
    // Where a save from outside came from, in the words its messages use.
    struct Source {
        std::string notUsable; // before the problem: "The clipboard does not hold a save the game can use"
        std::string question;  // the question before it replaces the game
        std::string notTaken;  // before why the store would not take it
        std::string inPlay;    // the warning once it is in play
    };
    void Check(const std::string& text, const Source& source);
    void Take(const std::string& text, const Source& source);
};

// Adds the rows of the buttons to the settings panel, clipboard at rect and files at fileRect,
// and the refusal box under the canvas (hidden), with a SaveTransfer on "SaveTransfer":
//   <panel>/Transfer/CopySave            "Copy save"
//   <panel>/Transfer/PasteSave           "Paste save"
//   <panel>/Files/SaveFile               "Save to file"
//   <panel>/Files/OpenFile               "Open file"
//   SaveTransfer/Popup                   the refusal box's dimmed backdrop
//   SaveTransfer/Popup/Panel/Text        what is wrong with the pasted text
//   SaveTransfer/Popup/Panel/Ok          closes the box
// The question before a paste is the shared confirmation box (Notification/Confirm).
platform::GameObject* BuildSaveTransfer(platform::GameObject& canvas, platform::GameObject& panel,
                                        platform::Rect rect, platform::Rect fileRect);
