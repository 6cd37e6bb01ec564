#pragma once
// The save on the system clipboard, from the two buttons at the foot of the settings screen.
//
// "Copy save" saves the game first, so the copy is the game as it is now, puts the save's text on
// the clipboard and says so in a warning. "Paste save" reads the clipboard and runs on it the very
// checks a stored save passes when the game loads it. A text that fails them is refused in a box
// of its own naming what is wrong; a good one is only taken after a yes to a question saying that
// the game in play will be replaced and kept as a backup. Then the game in play goes into a
// backup slot, the pasted save (stamped now) into the store, and the scene is built anew over it,
// as a start of the game would build it.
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
    // Shows the refusal box with text; nothing was replaced.
    void Refuse(const std::string& text);
    void CloseRefusal();

    // The question asked before a pasted save replaces the game.
    static const char* const kConfirmText;

private:
    void Take(const std::string& text);
};

// Adds the row of the two buttons to the settings panel at rect, and the refusal box under the
// canvas (hidden), with a SaveTransfer on "SaveTransfer":
//   <panel>/Transfer/CopySave            "Copy save"
//   <panel>/Transfer/PasteSave           "Paste save"
//   SaveTransfer/Popup                   the refusal box's dimmed backdrop
//   SaveTransfer/Popup/Panel/Text        what is wrong with the pasted text
//   SaveTransfer/Popup/Panel/Ok          closes the box
// The question before a paste is the shared confirmation box (Notification/Confirm).
platform::GameObject* BuildSaveTransfer(platform::GameObject& canvas, platform::GameObject& panel,
                                        platform::Rect rect);
