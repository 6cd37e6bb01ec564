// The welcome-back screen: what the kitchens earned while the player was away, with a big
// "Collect" and a "x2" for diamonds.
#include "economy/offline_popup.h"
#include "platform/animator.h"
#include "platform/ui.h"
#include "shell/shell_ui.h"
#include "state/data_manager.h"

using namespace platform;

// The component sits on holder while the hideable tree hangs from root, so switching root off
// leaves the object that carries the screen's logic untouched.
OfflinePopup* BuildOfflinePopup(GameObject& canvas, CoinItemPool* pool, GameObject* coinTarget) {
    using namespace ShellUi;
    GameObject* holder = Fill(canvas, "OfflinePopup");
    GameObject* root = Backdrop(*holder, "Popup");
    const float pw = 470, ph = 530;
    GameObject* panel = Panel(*root, "Panel", pw, ph, "Welcome Back!");

    Label(*panel, "Text", {30, 56, pw - 60, 70}, "While you were away, your kitchens earned",
          {26, kInk, false, false});

    // The reward on a pale plate: a coin and the amount.
    GameObject* amount = Node(*panel, "Amount", 40, 132, pw - 80, 96);
    AddImage(*amount, "rounded_rect", {1.0f, 0.96f, 0.82f, 1})->cornerRadius = 24;
    GameObject* coin = Node(*amount, "Icon", 28, 14, 68, 68);
    AddImage(*coin, "coin");
    // The text starts at 104 on a plate 390 wide and gets 390 - 124 = 266, so it ends at 370 and
    // keeps a margin of 20 on the right.
    Text* value = Label(*amount, "Value", {104, 0, pw - 80 - 124, 96}, "0",
                        {52, {1.0f, 0.80f, 0.12f, 1}, true, true, TextAlign::Left});

    // Double: the doubled reward on the face, the diamond price on a tag under it.
    const float bw = pw - 80;
    Button* twice = IconButton(*panel, "Double", {40, 258, bw, 112}, "button");
    GameObject* dbl = &twice->gameObject();
    Label(*dbl, "Times", {22, 10, 80, 60}, "x2", {40, {1, 1, 1, 1}, true, true});
    GameObject* dblCoin = Node(*dbl, "Coin", 108, 18, 44, 44);
    AddImage(*dblCoin, "coin");
    Text* doubled =
        Label(*dbl, "Reward", {158, 6, bw - 180, 66}, "0", {36, {1, 1, 1, 1}, true, true, TextAlign::Left});
    // Centred on the button: with bw at 390 the tag starts at (390 - 140) / 2 = 125.
    GameObject* tag = Node(*dbl, "Price", (bw - 140) / 2, 70, 140, 34);
    AddImage(*tag, "rounded_rect", {0.05f, 0.10f, 0.30f, 0.55f})->cornerRadius = 17;
    GameObject* gem = Node(*tag, "Icon", 14, 3, 28, 28);
    AddImage(*gem, "diamond");
    // The price text comes from the constant on OfflinePopup, so a new price needs no second edit
    // here.
    Label(*tag, "Value", {46, 0, 80, 34}, std::to_string(OfflinePopup::kDoublePrice),
          {24, {1, 1, 1, 1}, true, false, TextAlign::Left});

    Button* collect =
        TextButton(*panel, "Collect", {(pw - 300) / 2, 400, 300, 96}, "button_green", "Collect", 38);
    AddPopupAnimator(*panel, root);

    auto* screen = holder->AddComponent<OfflinePopup>();
    screen->offlineCash = value;
    screen->rewardedCash = doubled;
    screen->popup = root;
    screen->config = &GameConfiguration();
    screen->coinItemPool = pool;
    screen->targetCoinLabel = coinTarget;
    // Both button callbacks hold this Ref instead of the raw pointer and look the screen up at the
    // tap; if it yields null, the tap does nothing.
    Ref<OfflinePopup> self(screen);
    collect->AddListener(screen, [self] {
        if (OfflinePopup* s = self.get())
            s->Close(s->collectFactor);
    });
    twice->AddListener(screen, [self] {
        if (OfflinePopup* s = self.get())
            s->DoubleReward();
    });
    // Show runs last, with the labels, config, pool and target in place and the popup starting
    // from hidden.
    root->SetActive(false);
    screen->Show();
    return screen;
}
