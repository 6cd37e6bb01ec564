/*
 * Opens and closes the rating invitation and reports the showing and the answer to tracking. The
 * Rating sits on the holder while opening and closing act on the dimmed root below it, so hiding
 * the screen leaves the component's own object alone. Buttons reach it through a Ref, which yields
 * null once the Rating is gone.
 */
#include "shell/rating.h"

#include "platform/animator.h"
#include "platform/browser.h"
#include "platform/ui.h"
#include "shell/popup.h"
#include "shell/shell_ui.h"
#include "shell/tracking.h"

// Show(false) hides the screen without any report, since no screen name goes to Popup::Show; Rate
// and Close report the player's answer themselves.
void Rating::Show(bool value) {
    Popup::Show(popup, value);
    if (value)
        Tracking::Rate_Show();
}

void Rating::Rate() {
    Popup::Close(popup);
    Tracking::Rate_Action("Rated");
    platform::OpenUrl(marketURL);
}

void Rating::Close() {
    Popup::Close(popup);
    Tracking::Rate_Action("Close");
}

platform::GameObject* BuildRatingPopup(platform::GameObject& canvas, const std::string& marketURL) {
    using namespace ShellUi;
    platform::GameObject* holder = Fill(canvas, "Rating");
    platform::GameObject* root = Backdrop(*holder, "Popup");
    const float pw = 480, ph = 470;
    platform::GameObject* panel = Panel(*root, "Panel", pw, ph, "Having fun?");

    // Five stars of 66 and four gaps of 10 make 370, so the row starts at (480 - 370) / 2 = 55.
    // Star i begins at i * 76; the last runs from 304 to 370.
    const float star = 66, gap = 10, sw = 5 * star + 4 * gap;
    platform::GameObject* stars = Node(*panel, "Stars", (pw - sw) / 2, 66, sw, star);
    for (int i = 0; i < 5; ++i) {
        platform::GameObject* st =
            Node(*stars, "Star" + std::to_string(i + 1), static_cast<float>(i) * (star + gap), 0, star, star);
        AddImage(*st, "star");
    }
    Label(*panel, "Text", {36, 148, pw - 72, 130},
          "Your kitchen is booming! Would you give us a rating in the store? It helps a lot.",
          {28, kInk, false, false});
    platform::Button* rate =
        TextButton(*panel, "Rate", {(pw - 300) / 2, 290, 300, 86}, "button_green", "Rate now", 34);
    platform::Button* later =
        TextButton(*panel, "Later", {(pw - 220) / 2, 384, 220, 66}, "button_grey", "Later", 28);
    platform::Button* close = IconButton(*panel, "Close", {pw - 58, 50, 46, 46}, "close_x");
    platform::AddPopupAnimator(*panel, root);

    auto* rating = holder->AddComponent<Rating>();
    rating->popup = root;
    rating->marketURL = marketURL;
    platform::Ref<Rating> self(rating);
    rate->AddListener(rating, [self] {
        if (Rating* r = self.get())
            r->Rate();
    });
    for (platform::Button* b : {later, close})
        b->AddListener(rating, [self] {
            if (Rating* r = self.get())
                r->Close();
        });
    root->SetActive(false);
    return holder;
}
