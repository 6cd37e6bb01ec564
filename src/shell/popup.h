#pragma once
// The way every popup screen opens and closes. Opening plays the sound "Popup", shows the
// screen's root and lets its animator play "Popup" (the panel grows in). Closing hides the root
// at once and, for the screens that report it, tells the tracking hook
// UI_Interaction(<screen name>, "ClosePopup").
//
// Screens stack in the order they open: opening one brings its layer (the screen's object right
// under the canvas) above every other screen, but below the layers kept on top (the message
// boxes and the waiting overlay), which themselves stay above everything.
#include <string_view>

namespace platform {
class GameObject;
}

namespace Popup {

void Open(platform::GameObject* root);
// Marks a layer right under the canvas as one that stays above every screen.
void KeepOnTop(platform::GameObject* layer);
// Brings the layer of root to the front as Open does, without showing anything.
void BringToFront(platform::GameObject* root);
// screenName empty: nothing is reported.
void Close(platform::GameObject* root, std::string_view screenName = {});
// As Close, but the panel first shrinks away ("ClosePopup") and the root hides when that ends;
// the report is made at once. Without an animator it is Close.
void CloseAnimated(platform::GameObject* root, std::string_view screenName = {});
// Open or Close by value, as the screens' Show(bool) do.
void Show(platform::GameObject* root, bool value, std::string_view screenName = {});

} // namespace Popup
